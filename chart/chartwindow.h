#pragma once

#include "chart/chartcell.h"
#include "chart/colortable.h"
#include "platform/controls.h"

#include <QWidget>

#include <array>
#include <vector>

class QPushButton;
class QScrollBar;

namespace tintavo {

class MixerWindow;

// The colour chart: the 140 named colours in name, brightness or hue order, and the 216 web-safe
// colours in their place when switched to. A click on a cell makes its colour the mixer's. The
// window builds everything when it is made and deletes itself when closed.
class ChartWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ChartWindow(MixerWindow *mixer, QWidget *parent = nullptr);

    // The named colours in the order the cells show them: cell cs[k] shows record k.
    const ColorTable &colorTable() const { return m_table; }

    // The controls, by their design names.
    std::array<QPushButton *, 3> SortColor {};
    QPushButton *Command2 = nullptr;
    QPushButton *Command1 = nullptr;
    platform::PictureBox *Picture1 = nullptr;
    platform::PictureBox *cont = nullptr;
    platform::PictureBox *cont2 = nullptr;
    std::vector<ChartCell *> cs;
    std::vector<ChartCell *> cs2;
    QScrollBar *VScroll1 = nullptr;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildControls();
    ChartCell *makeCell(
        QWidget *container, const QString &name, int index, QSize sizeTwips, void (ChartWindow::*click)(int));
    // Opens beside the mixer, given the frame the window manager puts around the chart.
    void placeBesideMixer(const QMargins &frame);

    // Handlers, named after control and event.
    void Form_Load();
    void SortColor_Click(int index);
    void cs_Click(int index);
    void cs2_Click(int index);
    void Command1_Click();
    void Command2_Click();
    void VScroll1_Change();
    void VScroll1_Scroll();

    void adoptColor(int red, int green, int blue);

    MixerWindow *m_mixer;
    ColorTable m_table;
    bool m_placedWithOwnFrame = false;
};

} // namespace tintavo
