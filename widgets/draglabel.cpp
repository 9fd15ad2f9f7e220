// SPDX-License-Identifier: MIT
#include "widgets/draglabel.h"

#include "core/contrast.h"
#include "widgets/focusoverlay.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <cmath>

namespace tintavo {

DragLabel::DragLabel(const QString &text, QWidget *parent) : QLabel(text, parent) { }

void DragLabel::setBackdropPicture(const QImage &picture)
{
    m_backdropPicture = picture;
    m_rowShades.clear();
    update();
}

void DragLabel::setBackdropRows(const QList<QColor> &rows)
{
    QImage picture(1, int(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        picture.setPixelColor(0, y, rows[y]);
    setBackdropPicture(picture);
}

void DragLabel::setBackdropArea(const QRect &area)
{
    if (area == m_backdropArea)
        return;
    // Only the text takes its shades from the backdrop: what the text lies over between the old
    // area and the new one is all that changes. The rest of the label draws nothing of its own.
    const QRegion changed = QRegion(area).xored(QRegion(m_backdropArea));
    m_backdropArea = area;
    if (!text().isEmpty() && pixmap().isNull())
        update(changed & textBox());
    else
        update();
}

void DragLabel::changeText(const QString &text)
{
    if (text == this->text())
        return;
    if (!pixmap().isNull() || hasFocus() || !isVisible()) {
        setText(text);
        return;
    }
    const QRect before = textBox();
    // The label's own repaint of its whole face is held back while the text is set.
    setAttribute(Qt::WA_UpdatesDisabled, true);
    setText(text);
    setAttribute(Qt::WA_UpdatesDisabled, false);
    update(QRegion(before) | textBox());
}

QRect DragLabel::textBox()
{
    if (alignment() != m_textBoxesAlignment) {
        m_textBoxes.clear();
        m_textBoxesAlignment = alignment();
    }
    const auto known = m_textBoxes.constFind(text());
    if (known != m_textBoxes.cend())
        return *known;
    const QRect contents = contentsRect();
    const QRect laid = style()->itemTextRect(
        fontMetrics(), contents, int(QStyle::visualAlignment(layoutDirection(), alignment())), isEnabled(), text());
    // Across, glyphs reach past their advance; down, the ink stays within its tight box, which
    // keeps a value's box off the border of the track it lies over (drawn again with it otherwise).
    const QFontMetrics metrics = fontMetrics();
    const QRect ink = metrics.tightBoundingRect(text()).translated(0, laid.top() + metrics.ascent());
    const int reach = metrics.averageCharWidth();
    const QRect box = QRect(laid.left() - reach, ink.top() - 1, laid.width() + 2 * reach, ink.height() + 2) & contents;
    m_textBoxes.insert(text(), box);
    return box;
}

void DragLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange
        || event->type() == QEvent::ContentsRectChange || event->type() == QEvent::LayoutDirectionChange
        || event->type() == QEvent::EnabledChange) {
        m_textBoxes.clear();
        m_layouts.clear();
    }
    QLabel::changeEvent(event);
}

void DragLabel::resizeEvent(QResizeEvent *event)
{
    m_textBoxes.clear();
    m_layouts.clear();
    QLabel::resizeEvent(event);
}

bool DragLabel::drawsPlainText() const
{
    // What the plain label draws as its text alone, within its contents: no frame, margin or indent
    // around it, no wrapping, no mnemonic and nothing that reads as rich text.
    return pixmap().isNull() && !text().isEmpty() && frameShape() == QFrame::NoFrame && margin() == 0 && indent() <= 0
        && !wordWrap() && !text().contains(u'&')
        && (textFormat() == Qt::PlainText || (textFormat() == Qt::AutoText && !Qt::mightBeRichText(text())));
}

void DragLabel::paintEvent(QPaintEvent *event)
{
    const QRect backdrop = m_backdropArea & rect();
    if (!backdrop.isEmpty() && !m_backdropPicture.isNull() && !text().isEmpty() && pixmap().isNull()) {
        paintTextOverBackdrop(backdrop);
    } else if (!drawsPlainText()) {
        QLabel::paintEvent(event);
    } else {
        // The text in its own colour, from the glyphs kept for it: the code and the values change
        // at every move of a pick.
        QPainter painter(this);
        if (laidOutText(painter.font())) {
            drawText(painter, palette().color(foregroundRole()));
        } else {
            painter.end();
            QLabel::paintEvent(event);
        }
    }
    if (hasFocus()) {
        QPainter painter(this);
        paintFocusFrame(painter, contentsRect());
    }
}

void DragLabel::paintTextOverBackdrop(const QRect &backdrop)
{
    const qreal dpr = devicePixelRatioF();
    const QColor own = palette().color(foregroundRole());
    const int areaRows = (m_backdropArea.size() * dpr).height();
    if (m_rowShades.size() != areaRows || own != m_shadesOf) {
        m_shadesOf = own;
        m_rowShades.clear();
        // The picture's rows are alike across, so a column of it scaled is each row's colour.
        const QImage column
            = m_backdropPicture.scaled(QSize(1, areaRows), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        for (int y = 0; y < column.height(); ++y)
            m_rowShades << readableOn(own, column.pixelColor(0, y));
    }
    // The bands are worked out in device pixels, where the backdrop's rows lie: at a factor of 2 a
    // unit of the label holds two rows that may take two shades.
    const int areaTop = qRound(m_backdropArea.top() * dpr);
    const auto shadeAt = [&](int y) { return m_rowShades.value(y - areaTop, own); };
    // Only where the text's ink can lie over the backdrop takes bands: elsewhere a band would draw
    // nothing.
    const QRect box = textBox();
    const QRect over = backdrop & box;
    const int left = qRound(over.left() * dpr);
    const int right = qRound((over.right() + 1) * dpr);
    const int bottom = over.isEmpty() ? -1 : qRound((over.bottom() + 1) * dpr) - 1;
    QPainter painter(this);
    // A clip given in device pixels: set through a transform that undoes the factor, which the
    // clip keeps when the transform is put back for the text.
    const auto clipTo = [&](const QRegion &deviceRegion) {
        painter.setTransform(QTransform::fromScale(1 / dpr, 1 / dpr));
        painter.setClipRegion(deviceRegion);
        painter.setTransform(QTransform());
    };
    // Each run of rows with one shade is drawn clipped to its band; the rest of the label, as the
    // plain label draws it.
    QRegion plain(QRect(QPoint(0, 0), size() * dpr + QSize(1, 1)));
    for (int top = qRound(over.top() * dpr); top <= bottom;) {
        const QColor shade = shadeAt(top);
        int last = top;
        while (last < bottom && shadeAt(last + 1) == shade)
            ++last;
        if (shade != own) {
            const QRect band(left, top, right - left, last - top + 1);
            clipTo(band);
            drawText(painter, shade);
            plain -= band;
        }
        top = last + 1;
    }
    // The text may lie wholly in bands.
    if (plain.intersects(QRectF(QPointF(box.topLeft()) * dpr, QSizeF(box.size()) * dpr).toAlignedRect())) {
        clipTo(plain);
        drawText(painter, own);
    }
}

QTextLayout *DragLabel::laidOutText(const QFont &font)
{
    const QString &shown = text();
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    // One line, placed across and down as the style places it; anything else is left to the style.
    // Right-aligned, the style also moves the text by its spaces' width.
    if (!isEnabled() || (align & Qt::AlignJustify) || ((align & Qt::AlignRight) && shown.contains(u' '))
        || shown.contains(u'\n') || shown.contains(u'\r') || shown.contains(u'\t') || shown.contains(QChar(0x9c)))
        return nullptr;
    if (const auto known = m_layouts.constFind(shown); known != m_layouts.cend())
        return known->get();
    // A pick keeps coming back to the texts of the colours about the pointer, kept as long as the
    // font and size stand; a kept text takes a kilobyte or so, so a label that has shown more than
    // a few dozen starts over rather than keep all of a value's hundreds.
    if (m_layouts.size() >= 48)
        m_layouts.clear();
    auto layout = QSharedPointer<QTextLayout>::create(shown, font);
    QTextOption option;
    option.setTextDirection(layoutDirection());
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    if (line.isValid()) {
        line.setLineWidth(0x01000000);
        line.setPosition(QPointF(0, 0));
    }
    const bool oneLine = line.isValid() && !layout->createLine().isValid();
    layout->endLayout();
    // A line taller than the label is placed by rules of the style's own: left to it.
    if (!oneLine || line.ascent() + line.descent() > contentsRect().height())
        return nullptr;
    m_layouts.insert(shown, layout);
    return layout.get();
}

void DragLabel::drawText(QPainter &painter, const QColor &color)
{
    // The text's glyphs are found once a text and drawn at the places the style's text drawing
    // gives them, pixel for pixel: a value is drawn at every move of a pick, once a band of shades.
    const QRect r = contentsRect();
    QTextLayout *layout = laidOutText(painter.font());
    if (!layout) {
        // As the plain label draws a text without a frame.
        QPalette shaded = palette();
        shaded.setColor(foregroundRole(), color);
        style()->drawItemText(&painter, r, int(QStyle::visualAlignment(layoutDirection(), alignment())), shaded,
            isEnabled(), text(), foregroundRole());
        return;
    }
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    const QTextLine line = layout->lineAt(0);
    const qreal height = line.ascent() + line.descent();
    const qreal width = line.naturalTextWidth();
    const bool scaledOnly = painter.deviceTransform().type() <= QTransform::TxScale;
    qreal yoff = 0;
    if (align & Qt::AlignBottom) {
        yoff = r.height() - height;
    } else if (align & Qt::AlignVCenter) {
        yoff = (r.height() - height) / 2;
        if (const qreal scale = painter.deviceTransform().m22(); scaledOnly && scale != 0)
            yoff = -std::round(-yoff * scale) / scale;
    }
    qreal boundsX = 0;
    if (align & Qt::AlignRight) {
        boundsX = r.width() - width;
    } else if (align & Qt::AlignHCenter) {
        boundsX = (r.width() - width) / 2;
        if (const qreal scale = painter.deviceTransform().m11(); scaledOnly && scale != 0)
            boundsX = std::round(boundsX * scale) / scale;
    }
    const qreal advance = line.horizontalAdvance();
    qreal xoff = 0;
    if (align & Qt::AlignRight)
        xoff = r.width() - advance;
    else if (align & Qt::AlignHCenter)
        xoff = (r.width() - advance) / 2;
    const bool clipped = !QRectF(r).contains(QRectF(r.x() + boundsX, r.y() + yoff, width, height));
    if (clipped) {
        painter.save();
        painter.setClipRect(r, Qt::IntersectClip);
    }
    painter.setPen(color);
    line.draw(&painter, QPointF(r.x() + xoff, r.y() + yoff));
    if (clipped)
        painter.restore();
}

void DragLabel::mousePressEvent(QMouseEvent *event)
{
    Q_EMIT pressed(event);
}

void DragLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double-click's second press counts as a press, so quick clicks at two places both count.
    Q_EMIT pressed(event);
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked();
}

void DragLabel::mouseMoveEvent(QMouseEvent *event)
{
    Q_EMIT moved(event);
}

void DragLabel::mouseReleaseEvent(QMouseEvent *event)
{
    Q_EMIT released(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

void DragLabel::keyPressEvent(QKeyEvent *event)
{
    bool handled = false;
    Q_EMIT keyPressed(event, &handled);
    if (!handled)
        QLabel::keyPressEvent(event);
}

} // namespace tintavo
