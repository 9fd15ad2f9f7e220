// SPDX-License-Identifier: MIT
#include "platform/colordialog.h"

#include <QColorDialog>

namespace tintavo::platform {

ColorDialog::Outcome ColorDialog::run(QWidget *owner, const QColor &start, const CustomColors &custom)
{
    // The toolkit's own dialog, never the desktop's: the desktop choosers ignore the custom
    // colours, which must really pass in and out here.
    for (int i = 0; i < int(custom.size()); ++i)
        QColorDialog::setCustomColor(dialogCustomIndex(i), custom[i]);
    QColorDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("ColorDialog"));
    dialog.setOptions(QColorDialog::DontUseNativeDialog);
    dialog.setCurrentColor(start);
    Outcome outcome;
    if (dialog.exec() == QDialog::Accepted)
        outcome.chosen = dialog.selectedColor();
    for (int i = 0; i < int(custom.size()); ++i)
        outcome.custom[i] = QColorDialog::customColor(dialogCustomIndex(i));
    return outcome;
}

} // namespace tintavo::platform
