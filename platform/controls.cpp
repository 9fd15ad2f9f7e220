#include "platform/controls.h"

#include "app/units.h"

#include <QPaintEvent>
#include <QPainter>

namespace tintavo::platform {

QColor fromPacked(int packed)
{
    return QColor(packed & 255, (packed >> 8) & 255, (packed >> 16) & 255);
}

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
        painter.fillRect(event->rect(), fromPacked(m_backColor));
    }
    QFrame::paintEvent(event);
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
