#include "platform/controls.h"

#include "app/units.h"

namespace tintavo::platform {

QColor fromPacked(int packed)
{
    return QColor(packed & 255, (packed >> 8) & 255, (packed >> 16) & 255);
}

PictureBox::PictureBox(QWidget *parent, Border border) : QFrame(parent)
{
    if (border == Border::Sunken)
        setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setAutoFillBackground(true);
    setBackColor(m_backColor);
}

void PictureBox::setBackColor(int packed)
{
    if (packed == m_backColor && autoFillBackground() && palette().color(QPalette::Window) == fromPacked(packed))
        return;
    m_backColor = packed;
    QPalette p = palette();
    p.setColor(QPalette::Window, fromPacked(packed));
    setPalette(p);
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
