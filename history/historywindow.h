// SPDX-License-Identifier: MIT
#pragma once

#include "widgets/colorbox.h"

#include <QColor>
#include <QList>
#include <QWidget>

#include <array>

class QPushButton;

namespace tintavo {

// The history window: the colours adopted and copied, newest first, in a grid of cells. A click
// on a cell (or Enter in it) hands out its colour (colorChosen); a right click (or Shift+Enter)
// asks for it to be stored in a custom cell (storeRequested). The palette button asks for the
// palette menu (paletteMenuRequested). The window deletes itself when closed.
class HistoryWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kColumns = 8;
    static constexpr int kRows = 6;

    explicit HistoryWindow(QWidget *parent = nullptr);

    // Shows `colors` from the first cell; cells beyond them are empty and take no click.
    void setColors(const QList<QColor> &colors);

Q_SIGNALS:
    void colorChosen(const QColor &color);
    // `global` is where a menu for the choice opens.
    void storeRequested(const QColor &color, const QPoint &global);
    void paletteMenuRequested(const QPoint &global);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void cellReleased(int index, Qt::MouseButton button);
    void cellKey(int index, const QKeyEvent *key, bool *handled);

    std::array<ColorBox *, kColumns * kRows> m_cells {};
    QList<QColor> m_colors;
    QPushButton *m_paletteButton = nullptr;
};

} // namespace tintavo
