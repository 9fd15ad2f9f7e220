#include "mixer/loupewindow.h"

#include "mixer/loupe.h"

#include <QPainter>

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
    m_block = block;
    m_centre = centre;
    m_code = code;
    update();
}

void LoupeWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    const QRect view(1, 1, kLoupePixels * kLoupeZoom, kLoupePixels * kLoupeZoom);
    if (!m_block.isNull())
        p.drawImage(view, m_block); // nearest neighbour: no smoothing is asked for
    // The sampled pixel framed in black and white, visible on any colour.
    const QRect sample(view.topLeft() + m_centre * kLoupeZoom, QSize(kLoupeZoom, kLoupeZoom));
    p.setPen(Qt::black);
    p.drawRect(sample.adjusted(-2, -2, 1, 1));
    p.setPen(Qt::white);
    p.drawRect(sample.adjusted(-1, -1, 0, 0));
    p.setPen(Qt::white);
    p.drawText(QRect(0, view.bottom() + 1, width(), kCodeHeight), Qt::AlignCenter, m_code);
}

} // namespace tintavo
