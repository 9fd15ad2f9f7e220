// SPDX-License-Identifier: MIT
#include "mixer/loupewindow.h"

#include "mixer/loupe.h"
#include "platform/windowplacement.h"

#include <QBackingStore>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cstring>

namespace tintavo {

namespace {
constexpr int kCodeHeight = 16;
}

LoupeWindow::LoupeWindow()
    : QWidget(nullptr,
        Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
            | Qt::X11BypassWindowManagerHint)
{
    setObjectName(QStringLiteral("Loupe"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(kLoupePixels * kLoupeZoom + 2, kLoupePixels * kLoupeZoom + 2 + kCodeHeight);
}

void LoupeWindow::showBlock(const QImage &block, const QPoint &centre, const QString &code)
{
    // Copied into the image kept from the last move, so that neither this nor the reader's next
    // block takes new memory.
    if (block.format() != QImage::Format_RGB32)
        m_block = block.convertToFormat(QImage::Format_RGB32);
    else if (m_block.size() != block.size() || m_block.format() != block.format())
        m_block = block.copy();
    else
        std::memcpy(m_block.bits(), block.constBits(), size_t(block.sizeInBytes()));
    m_centre = centre;
    m_code = code;
    update();
}

void LoupeWindow::standBeside(const QPoint &devicePointer, bool now)
{
    // The toolkit lists the primary screen first. A small array on the stack: a move takes no new
    // memory for it.
    QVarLengthArray<LoupeScreen, 4> screens;
    for (QScreen *s : QGuiApplication::screens())
        screens.append({s->geometry(), s->devicePixelRatio(), s->geometry().topLeft()});
    const QPoint topLeft = loupePlace(devicePointer, size(), screens);
    if (!isVisible()) {
        moveNow(topLeft);
        show();
    } else if (now) {
        moveNow(topLeft);
    } else {
        moveWithNextPicture(topLeft);
    }
}

QRect LoupeWindow::devicePlace() const
{
    // Scaled about the top left of the screen it stands on, as the toolkit placed it.
    const QScreen *on = QGuiApplication::screenAt(m_place);
    if (!on)
        on = screen();
    return tintavo::devicePlace(QRect(m_place, size()), devicePixelRatioF(), on->geometry().topLeft());
}

void LoupeWindow::moveNow(const QPoint &topLeft)
{
    m_nextPlace.reset();
    if (m_placed && topLeft == m_place)
        return;
    if (m_placed && isVisible())
        Q_EMIT aboutToMove();
    m_place = topLeft;
    m_placed = true;
    platform::moveUnknownToToolkit(this, topLeft);
}

void LoupeWindow::moveWithNextPicture(const QPoint &topLeft)
{
    if (!isVisible() || !m_placed) {
        moveNow(topLeft);
        return;
    }
    m_nextPlace = topLeft;
    update();
}

void LoupeWindow::hideEvent(QHideEvent *event)
{
    // A move that waited for a picture is no longer asked for; the next show places the loupe.
    m_nextPlace.reset();
    QWidget::hideEvent(event);
}

bool LoupeWindow::event(QEvent *event)
{
    // The frame is about to be drawn and sent: the move goes to the server before anything of it,
    // the toolkit's wait for the server to be done with the last picture included.
    if (event->type() == QEvent::UpdateRequest && m_nextPlace)
        moveNow(*m_nextPlace);
    return QWidget::event(event);
}

namespace {

// Each pixel of `block` as a square in `view`, `edge` apart, in the view's own pixel type.
template<typename Pixel>
void fillSquares(const QImage &block, QImage &view, const std::array<int, kLoupePixels + 1> &edge)
{
    const size_t rowBytes = size_t(view.width()) * sizeof(Pixel);
    for (int sy = 0; sy < kLoupePixels; ++sy) {
        const auto *from = reinterpret_cast<const Pixel *>(block.constScanLine(sy));
        auto *first = reinterpret_cast<Pixel *>(view.scanLine(edge[size_t(sy)]));
        for (int sx = 0; sx < kLoupePixels; ++sx)
            std::fill(first + edge[size_t(sx)], first + edge[size_t(sx) + 1], from[sx]);
        for (int y = edge[size_t(sy)] + 1; y < edge[size_t(sy) + 1]; ++y)
            std::memcpy(view.scanLine(y), first, rowBytes);
    }
}

} // namespace

const QImage &LoupeWindow::magnified(qreal dpr)
{
    // Each screen pixel as a square of its own colour, its edges on the device pixels a square's
    // fill would round them to: made here row by row and drawn pixel for pixel, where a scaled
    // drawing would work out every device pixel's source again. On a 16-bit screen it is made in
    // the window's own 16-bit pixels, converted as drawing them converts them, and copied as it is.
    const auto *window = backingStore() ? dynamic_cast<const QImage *>(backingStore()->paintDevice()) : nullptr;
    const QImage::Format format
        = window && window->format() == QImage::Format_RGB16 ? QImage::Format_RGB16 : QImage::Format_RGB32;
    const int side = qRound(kLoupePixels * kLoupeZoom * dpr);
    if (m_view.width() != side || m_view.devicePixelRatio() != dpr || m_view.format() != format) {
        m_view = QImage(side, side, format);
        m_view.setDevicePixelRatio(dpr);
    }
    std::array<int, kLoupePixels + 1> edge {};
    for (int i = 0; i <= kLoupePixels; ++i)
        edge[size_t(i)] = qRound(i * kLoupeZoom * dpr);
    if (format == QImage::Format_RGB16)
        fillSquares<quint16>(m_block.convertToFormat(QImage::Format_RGB16), m_view, edge);
    else
        fillSquares<QRgb>(m_block, m_view, edge);
    return m_view;
}

void LoupeWindow::paintEvent(QPaintEvent *)
{
    // A window just put on the screen is drawn at the server's first Expose, without a frame
    // request: the move still goes before its picture.
    if (m_nextPlace)
        moveNow(*m_nextPlace);
    QPainter p(this);
    const QRect view(1, 1, kLoupePixels * kLoupeZoom, kLoupePixels * kLoupeZoom);
    // Black round the view and under the code; the view itself is covered by the block.
    p.fillRect(0, 0, width(), view.top(), Qt::black);
    p.fillRect(0, view.top(), view.left(), view.height(), Qt::black);
    p.fillRect(view.right() + 1, view.top(), width() - view.right() - 1, view.height(), Qt::black);
    p.fillRect(0, view.bottom() + 1, width(), height() - view.bottom() - 1, Qt::black);
    if (m_block.size() == QSize(kLoupePixels, kLoupePixels))
        p.drawImage(QPointF(view.topLeft()), magnified(devicePixelRatioF()));
    else if (!m_block.isNull())
        p.drawImage(view, m_block); // nearest neighbour: no smoothing is asked for
    else
        p.fillRect(view, Qt::black);
    // The sampled pixel framed in black and white, visible on any colour; a larger square the same
    // way around it. A square that reaches the view's edge (all of it at 15) is framed just inside
    // the loupe's border, over its outermost pixels, rather than off the loupe.
    const auto frame = [&p, &view](const QRect &pixels) {
        const QRect outer = pixels.adjusted(-2, -2, 2, 2) & view.adjusted(-1, -1, 1, 1);
        p.setPen(Qt::black);
        p.drawRect(outer.adjusted(0, 0, -1, -1));
        p.setPen(Qt::white);
        p.drawRect(outer.adjusted(1, 1, -2, -2));
    };
    frame(QRect(view.topLeft() + m_centre * kLoupeZoom, QSize(kLoupeZoom, kLoupeZoom)));
    if (m_square.width() > 1 || m_square.height() > 1)
        frame(QRect(view.topLeft() + m_square.topLeft() * kLoupeZoom, m_square.size() * kLoupeZoom));
    p.setPen(Qt::white);
    p.drawText(QRect(0, view.bottom() + 1, width(), kCodeHeight), Qt::AlignCenter, m_code);
}

} // namespace tintavo
