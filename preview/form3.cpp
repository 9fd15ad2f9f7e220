/*
 * A small tool window that shows one packed colour as its whole background, which reaches the
 * screen through the palette's window role.
 */
#include "preview/form3.h"

#include "app/units.h"
#include "platform/controls.h"

namespace tintavo {

Form3::Form3(QWidget *parent) : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("Form3"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("ドラッグで広がります"));
    resize(twips(1755), twips(1755));
    setAutoFillBackground(true);
    setBackColor(m_backColor);
}

Form3::~Form3()
{
    // Emitted mid-destruction: a receiver may forget its pointer, but must not use the window.
    Q_EMIT unloaded();
}

void Form3::setBackColor(int packed)
{
    m_backColor = packed;
    QPalette p = palette();
    p.setColor(QPalette::Window, platform::fromPacked(packed));
    setPalette(p);
}

} // namespace tintavo
