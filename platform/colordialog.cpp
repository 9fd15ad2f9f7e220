#include "platform/colordialog.h"

#include "platform/controls.h"

#include <QColorDialog>

namespace tintavo::platform {

namespace {
constexpr int kCustomColours = 16;

quint32 toPacked(const QColor &c)
{
    return quint32(c.red()) | quint32(c.green()) << 8 | quint32(c.blue()) << 16;
}
} // namespace

int ChooseColorA(CHOOSECOLOR *cc)
{
    if (!cc || !cc->lpCustColors)
        return 0;
    // The toolkit's own dialog, never the desktop's: the desktop choosers ignore the custom
    // colours, which must really pass in and out here.
    for (int i = 0; i < kCustomColours; ++i)
        QColorDialog::setCustomColor(dialogCustomIndex(i), fromPacked(int(cc->lpCustColors[i] & 0xFFFFFF)));
    QColorDialog dialog(cc->hwndOwner);
    dialog.setObjectName(QStringLiteral("ColorDialog"));
    dialog.setOptions(QColorDialog::DontUseNativeDialog);
    if (cc->Flags & CC_RGBINIT)
        dialog.setCurrentColor(fromPacked(int(cc->rgbResult & 0xFFFFFF)));
    const bool ok = dialog.exec() == QDialog::Accepted;
    for (int i = 0; i < kCustomColours; ++i)
        cc->lpCustColors[i] = toPacked(QColorDialog::customColor(dialogCustomIndex(i)));
    if (ok)
        cc->rgbResult = toPacked(dialog.selectedColor());
    return ok ? 1 : 0;
}

} // namespace tintavo::platform
