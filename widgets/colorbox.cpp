// SPDX-License-Identifier: MIT
#include "widgets/colorbox.h"

#include "platform/accessiblecontrol.h"
#include "platform/screenfill.h"
#include "widgets/focusoverlay.h"

#include <QDataStream>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionFrame>
#include <QToolTip>

namespace tintavo {

using platform::accessibleNameChanged;
using platform::fillAhead;

ColorBox::ColorBox(QWidget *parent, Border border, Role role) : QFrame(parent), m_role(role)
{
    // The fill covers every pixel the box is asked to draw, so what lies under it is not drawn
    // first: the swatch is drawn at every move of a pick.
    if (role == Role::Control)
        setAttribute(Qt::WA_OpaquePaintEvent);
    if (border == Border::Sunken)
        setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    // A frame, as the toolkit would call it, is a window's role to a screen reader, which then
    // drops everything in it as lying in a window that is not active. A box that is made a
    // control is given the control's face.
    platform::setAccessibleFace(this, {QAccessible::Grouping, {}, {}, {}, 0});
}

void ColorBox::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    if (m_role == Role::Control)
        accessibleNameChanged(this);
    update(changedByColor());
}

QRect ColorBox::changedByColor() const
{
    // The border is drawn in the palette's colours, whatever the box's: at a factor of 1 its lines
    // cover every pixel of it, and only what it holds changes. At any other factor the fill shows
    // between its one-pixel lines.
    return devicePixelRatioF() == 1 ? contentsRect() : rect();
}

void ColorBox::showColorNow(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    accessibleNameChanged(this);
    // What paintEvent() draws in nothing but the colour.
    QRegion plain = hasFocus() ? contentsRect().adjusted(1, 1, -1, -1) : contentsRect();
    for (const QObject *child : children()) {
        if (const auto *control = qobject_cast<const QWidget *>(child); control && control->isVisible())
            plain -= control->geometry();
    }
    if (fillAhead(this, plain, color))
        update(changedByColor());
    else
        repaint(changedByColor());
}

bool ColorBox::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && m_toolTipText) {
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), m_toolTipText(), this);
        return true;
    }
    return QFrame::event(event);
}

void ColorBox::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), m_color);
    }
    // The border lies outside the contents: a repaint within them (a channel's value over its track)
    // has none of it to draw.
    if (!contentsRect().contains(event->rect()) && frameShape() != QFrame::NoFrame) {
        // At a factor other than 1 the fill shows between the border's lines, and a change of
        // colour draws the border again: from the picture kept of it rather than line by line.
        bool drawn = false;
        if (devicePixelRatioF() != 1) {
            QPainter painter(this);
            drawn = drawKeptBorder(painter, event->region() - contentsRect());
        }
        if (!drawn)
            QFrame::paintEvent(event);
    }
    if (hasFocus()) {
        QPainter painter(this);
        paintFocusFrame(painter, contentsRect());
    }
}

bool ColorBox::drawKeptBorder(QPainter &painter, const QRegion &region)
{
    const qreal dpr = devicePixelRatioF();
    QStyleOptionFrame option;
    initStyleOption(&option);
    // What the style draws the border from.
    QByteArray key;
    {
        QDataStream out(&key, QIODevice::WriteOnly);
        out << dpr << option.rect << int(option.state) << option.lineWidth << option.midLineWidth
            << int(option.frameShape) << int(option.features) << palette().cacheKey()
            << int(option.palette.currentColorGroup()) << frameStyle() << style()->name();
    }
    if (key != m_borderKey) {
        m_borderKey = key;
        m_border = QImage(size() * dpr, QImage::Format_ARGB32_Premultiplied);
        m_border.setDevicePixelRatio(dpr);
        m_border.fill(Qt::transparent);
        {
            QPainter border(&m_border);
            drawFrame(&border);
        }
        // Laid over the fill, a pixel of the picture gives the same as the border drawn there only
        // where it is wholly clear or wholly opaque.
        m_borderOpaque = true;
        for (int y = 0; y < m_border.height() && m_borderOpaque; ++y) {
            const QRgb *row = reinterpret_cast<const QRgb *>(m_border.constScanLine(y));
            for (int x = 0; x < m_border.width(); ++x) {
                if (const int alpha = qAlpha(row[x]); alpha != 0 && alpha != 255) {
                    m_borderOpaque = false;
                    break;
                }
            }
        }
    }
    if (!m_borderOpaque)
        return false;
    painter.setClipRegion(region);
    painter.drawImage(QPointF(0, 0), m_border);
    return true;
}

void ColorBox::keyPressEvent(QKeyEvent *event)
{
    bool handled = false;
    Q_EMIT keyPressed(event, &handled);
    if (!handled)
        QFrame::keyPressEvent(event);
}

void ColorBox::mousePressEvent(QMouseEvent *event)
{
    // Taken here, so that a press on a control never reaches the box it lies in; a container
    // hands it on to what it lies in.
    if (m_role == Role::Container)
        QFrame::mousePressEvent(event);
    else
        event->accept();
}

void ColorBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_role == Role::Container)
        QFrame::mouseReleaseEvent(event);
    else
        Q_EMIT released(event->button());
}

void ColorBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_role == Role::Container)
        QFrame::mouseDoubleClickEvent(event);
    else
        Q_EMIT doubleClicked();
}

} // namespace tintavo
