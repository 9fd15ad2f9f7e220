// SPDX-License-Identifier: MIT
#pragma once
// The drawn pictures' tests, one binary built from two files: tst_pictures.cpp (sizes and formats,
// the palette's bands, the channel bars) and tst_iconpictures.cpp (the eyedropper, the arrows, the
// tool bar icons, the window icon and the help banner).

#include <QColor>
#include <QImage>
#include <QObject>

namespace tintavo::testing {

inline QColor at(const QImage &image, int x, int y)
{
    return QColor::fromRgba(image.pixel(x, y));
}

inline const QColor kTransparent = QColor::fromRgba(0x00000000);

} // namespace tintavo::testing

class TestPictures : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sizeAndFormat_data();
    void sizeAndFormat();
    void paletteTopBand_data();
    void paletteTopBand();
    void paletteLowerBandsRed_data();
    void paletteLowerBandsRed();
    void paletteBandsLightenUpAndDarkenDown();
    void paletteHueCircleIsContinuous();
    void eyedropperTip_data();
    void eyedropperTip();
    void eyedropperBody_data();
    void eyedropperBody();
    void channelBar_data();
    void channelBar();
    void arrow_data();
    void arrow();
    void buttonIcon_data();
    void buttonIcon();
    void appIcon_data();
    void appIcon();
    void helpBannerSweepsTheRainbow();
    void drawnAtRatio_data();
    void drawnAtRatio();
    void paletteAtRatio_data();
    void paletteAtRatio();
};
