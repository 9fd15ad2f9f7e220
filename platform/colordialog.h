#pragma once

#include <QtGlobal>

#include <functional>

class QWidget;

namespace tintavo::platform {

inline constexpr quint32 CC_RGBINIT = 0x1;

// What the colour dialog is given and gives back: the starting and chosen colour, and the sixteen
// custom colours, all packed (R + 256 G + 65536 B). The dialog reads and may change the custom
// colours in place.
struct CHOOSECOLOR
{
    quint32 lStructSize = sizeof(CHOOSECOLOR);
    QWidget *hwndOwner = nullptr;
    quintptr hInstance = 0;
    quint32 rgbResult = 0;
    quint32 *lpCustColors = nullptr;
    quint32 Flags = 0;
    quintptr lCustData = 0;
};

// The dialog's number for custom colour `cell` (0 to 15). The dialog shows its sixteen custom
// colours in two rows of eight, as the mixer shows its cells, but numbers them down the columns
// (0 and 1 in its first column), where the cells run along the rows (0 to 7 the upper row).
constexpr int dialogCustomIndex(int cell)
{
    return cell % 8 * 2 + cell / 8;
}

// Runs the colour dialog modal to its owner. Returns non-zero when the user chose OK; zero when
// the dialog was cancelled (or could not be shown). The custom colours pass in and out both ways,
// each shown in the dialog at the place of its cell.
int ChooseColorA(CHOOSECOLOR *cc);

} // namespace tintavo::platform
