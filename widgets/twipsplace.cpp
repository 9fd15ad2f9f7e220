// SPDX-License-Identifier: MIT
#include "widgets/twipsplace.h"

#include "core/units.h"

#include <QWidget>

namespace tintavo {

namespace {
// A window is not positioned inside its parent, so windows and parentless controls get (0, 0);
// with contents margins of 2 pixels, other controls start from (2, 2).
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

// Leaves the size alone; the origin is read at each call, so a later margin change needs another
// call.
void moveTwips(QWidget *control, int left, int top)
{
    control->move(clientOrigin(control) + QPoint(twips(left), twips(top)));
}

} // namespace tintavo
