#pragma once

#include <QColor>

#include <array>
#include <functional>

class QWidget;

namespace tintavo {

namespace platform {
class ColorBox;
class SettingsStore;
} // namespace platform

// The sixteen custom colour cells below the channel bars: what they show and what the settings
// file keeps of them ("00" to "15"), and their round trip through the colour dialog.
class CustomCells
{
public:
    using Boxes = std::array<platform::ColorBox *, 16>;
    CustomCells(const Boxes &boxes, platform::SettingsStore &store);

    // Shows the stored colours; a cell never stored is white.
    void restore();
    QColor color(int index) const;
    // Shows a colour in a cell without storing it (pictures of the window).
    void show(int index, const QColor &color);
    // Shows a colour in a cell and stores it under the cell's key.
    void store(int index, const QColor &color);
    // Runs the colour dialog from `start` with the cells as its custom colours; on OK `adopt` is
    // given the choice. Then, OK or not, the cells and all sixteen keys take the dialog's custom
    // colours.
    void runDialog(QWidget *owner, const QColor &start, const std::function<void(const QColor &)> &adopt);

private:
    const Boxes &m_boxes;
    platform::SettingsStore &m_store;
};

} // namespace tintavo
