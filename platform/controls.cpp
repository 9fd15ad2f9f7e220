#include "platform/controls.h"

#include "core/packedcolor.h"
#include "core/units.h"
#include "platform/accessiblecontrol.h"
#include "platform/screenfill.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

namespace tintavo::platform {

PictureBox::PictureBox(QWidget *parent, Border border) : QFrame(parent)
{
    if (border == Border::Sunken)
        setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
}

void PictureBox::setBackColor(int packed)
{
    // Painted from the colour itself: a palette change would be handed down to every child.
    if (packed == m_backColor)
        return;
    m_backColor = packed;
    update();
}

void PictureBox::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), colorFromPacked(m_backColor));
    }
    QFrame::paintEvent(event);
}

ColorBox::ColorBox(QWidget *parent, Border border) : QFrame(parent)
{
    // The fill covers every pixel the box is asked to draw, so what lies under it is not drawn
    // first: the swatch is drawn at every move of a pick.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (border == Border::Sunken)
        setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
}

void ColorBox::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    accessibleNameChanged(this);
    update();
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
    if (!fillAhead(this, plain, color))
        repaint();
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
    QFrame::paintEvent(event);
    if (hasFocus()) {
        QPainter painter(this);
        paintFocusFrame(painter, contentsRect());
    }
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
    // Taken here, so that a press on a box never reaches the box it lies in.
    event->accept();
}

void ColorBox::mouseReleaseEvent(QMouseEvent *event)
{
    Q_EMIT released(event->button());
}

void ColorBox::mouseDoubleClickEvent(QMouseEvent *)
{
    Q_EMIT doubleClicked();
}

DragLabel::DragLabel(const QString &text, QWidget *parent) : QLabel(text, parent) { }

void DragLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (hasFocus()) {
        QPainter painter(this);
        paintFocusFrame(painter, contentsRect());
    }
}

void DragLabel::mousePressEvent(QMouseEvent *event)
{
    Q_EMIT pressed(event);
}

void DragLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double-click's second press counts as a press, so quick clicks at two places both count.
    Q_EMIT pressed(event);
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

FocusOverlay::FocusOverlay(QWidget *control) : QWidget(control->parentWidget()), m_frame(control->contentsRect())
{
    setGeometry(control->geometry());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::TabFocus);
    // Just above its control and under whatever lies over the control, as the hue strip covers
    // "peek" while a pick lasts: a sibling's place in the list is its place in the stack.
    const QObjectList &siblings = parentWidget()->children();
    for (qsizetype i = siblings.indexOf(control) + 1; i < siblings.size(); ++i) {
        if (auto *above = qobject_cast<QWidget *>(siblings[i]); above && above != this) {
            stackUnder(above);
            return;
        }
    }
}

void FocusOverlay::paintEvent(QPaintEvent *)
{
    if (hasFocus()) {
        QPainter painter(this);
        paintFocusFrame(painter, m_frame);
    }
}

void FocusOverlay::keyPressEvent(QKeyEvent *event)
{
    bool handled = false;
    Q_EMIT keyPressed(event, &handled);
    if (!handled)
        QWidget::keyPressEvent(event);
}

void FocusOverlay::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void FocusOverlay::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void paintFocusFrame(QPainter &painter, const QRect &rect)
{
    const QRect frame = rect.adjusted(0, 0, -1, -1);
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(frame);
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.drawRect(frame);
    painter.restore();
}

namespace {
QPoint clientOrigin(const QWidget *control)
{
    const QWidget *container = control->parentWidget();
    if (!container || control->isWindow())
        return {};
    return container->contentsRect().topLeft();
}
} // namespace

void placeTwips(QWidget *control, int left, int top, int width, int height)
{
    control->setGeometry(
        QRect(clientOrigin(control) + QPoint(twips(left), twips(top)), QSize(twips(width), twips(height))));
}

void moveTwips(QWidget *control, int left, int top)
{
    control->move(clientOrigin(control) + QPoint(twips(left), twips(top)));
}

} // namespace tintavo::platform
