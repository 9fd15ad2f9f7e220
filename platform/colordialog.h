// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>

#include <array>
#include <optional>

class QWidget;

namespace tintavo::platform {

// The dialog's number for custom colour `cell` (0 to 15). The dialog shows its sixteen custom
// colours in two rows of eight, as the mixer shows its cells, but numbers them down the columns
// (0 and 1 in its first column), where the cells run along the rows (0 to 7 the upper row).
constexpr int dialogCustomIndex(int cell)
{
    return cell % 8 * 2 + cell / 8;
}

// The toolkit's colour dialog with sixteen custom colours that pass in and out, each shown at the
// place of its cell.
class ColorDialog
{
public:
    using CustomColors = std::array<QColor, 16>;
    struct Outcome
    {
        std::optional<QColor> chosen; // nullopt when the dialog was cancelled
        CustomColors custom; // as the user left them, OK or cancel
    };

    // Runs the dialog modal to `owner`, starting at `start`.
    static Outcome run(QWidget *owner, const QColor &start, const CustomColors &custom);
};

} // namespace tintavo::platform
