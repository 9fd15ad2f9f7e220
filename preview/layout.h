// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>

namespace tintavo {

// Where the preview window's eighteen sample labels go for a window of a given outer size.
// Places and steps are in twips relative to the client area, the font size in points.
struct PreviewLayout
{
    int fontSize = 0;
    int columnStep = 0;
    int rowStep = 0;
    int leftMargin = 0;
    int topMargin = 0;

    // Label i (0 to 17): three columns of six, filled column by column.
    QPoint labelPlace(int index) const;
};

// The layout for the window's outer width and height in twips (frame and caption included):
// font size W / 180, column step W * 0.9 / 3, row step H * 0.9 / 6, margins W * 0.1 / 2 and
// H * 0.1 / 2, each rounded down.
PreviewLayout previewLayout(int outerWidth, int outerHeight);

} // namespace tintavo
