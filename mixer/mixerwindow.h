// SPDX-License-Identifier: MIT
#pragma once

#include "mixer/colormodel.h"
#include "mixer/customcells.h"
#include "mixer/historymodel.h"
#include "mixer/mixercolor.h"
#include "mixer/mixerplacement.h"
#include "mixer/notation.h"

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QDragEnterEvent;
class QDropEvent;
class QComboBox;
class QDialog;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QScreen;
class QToolButton;

namespace tintavo {

namespace platform {
class SettingsStore;
} // namespace platform

class ChannelBar;
class ColorBox;
class GradientBar;
class DragLabel;
class FocusOverlay;

class PickSession;
struct ColorTextReading;

// The mixer window: it renders the colour it holds (its MixerColor) on the bars, the values, the
// swatch and the code label, and turns the user's edits into sets of that colour.
class MixerWindow : public QWidget
{
    Q_OBJECT
public:
    explicit MixerWindow(platform::SettingsStore &store, QWidget *parent = nullptr);
    ~MixerWindow() override;

    // What the start does after constructing: restores position, on-top state, cells, notation
    // and colour.
    void restoreFromSettings();
    // Whether the values every start stores have been written (or refused) since the restore.
    bool startValuesStored() const { return m_startValues.isEmpty(); }

    // The colour the mixer holds: a set shows it on the mixer, in the preview and to a screen
    // reader, and it is what the close stores.
    MixerColor *colorModel() const { return m_color; }
    // Shows notation `index` in the list and the code text without storing it.
    void setNotationIndex(int index);

    // How a picture of the mixer looks: the colour on the bars, the custom cells filled from the
    // first (the others white), the notation chosen.
    struct Look
    {
        QColor color;
        QList<QColor> cells;
        int notationIndex = 0;
    };
    // The client area of a mixer showing `look`, drawn by a mixer made for the picture alone: it
    // reads and writes no setting, holds no screen reader and loads no preview. Drawn at the
    // device pixel ratio of `screen`, or of the screen a new window would take.
    static QPixmap picture(const Look &look, QScreen *screen = nullptr);
    Notation notation() const { return m_notation; }
    // The template of the last notation of the list, the user's own, and the dialog that edits
    // it (from the list's context menu, or F2 on the list): OK stores the template and chooses
    // that notation, Esc or Cancel changes nothing.
    QString customNotationTemplate() const { return m_customTemplate; }
    void editCustomNotation();

    // Samples the pixel under the pointer and shows it, as each move of a pick does; the code
    // label waits for the end of the pick.
    void sampleUnderPointer();
    bool isPicking() const;
    // A pick from the screen without a button held: the next left click adopts the pixel under the
    // pointer and copies its code; Esc or another button leaves the colour as it was.
    // `token`: a later copy's activation token, for a mixer that must come forward first.
    void startOneClickPick(const QByteArray &token = {});
    bool isDraggingBar() const { return m_barDrag.has_value(); }

    bool isOnTop() const { return m_placement.isOnTop(); }

    // Names the preview window, making it hidden if there is none yet; none without a preview
    // factory.
    QWidget *preview();
    bool hasPreview() const { return !m_preview.isNull(); }
    // Whether the preview is meant to be shown: set by the preview button, cleared when the
    // preview is hidden or not made yet.
    bool isPreviewShown() const { return m_previewShown; }

    // What the double-click on the swatch does: end the process at once, storing nothing.
    void setImmediateEnd(std::function<void()> end) { m_immediateEnd = std::move(end); }

    // The hand-over from a later copy: bring this window forward, with the later copy's
    // activation token where it had one.
    void activateFromHandOver(const QByteArray &token = {});

    // Closed for good: its state is stored and nothing shows it again.
    bool isClosed() const { return m_closed; }
    void setVisible(bool visible) override;

    // The chart, preview and help windows are made by whoever wires the program together, so that
    // the mixer knows them only as windows: the chart is made at its first opening and kept until
    // it is closed; the preview is made hidden by the first colour shown and kept until it is
    // closed, showing the colour the model holds; the help window is made for each opening and shown
    // modally.
    void setChartFactory(std::function<QWidget *(MixerWindow *)> make) { m_makeChart = std::move(make); }
    void setPreviewFactory(std::function<QWidget *(MixerWindow *)> make) { m_makePreview = std::move(make); }
    void setHelpFactory(std::function<QDialog *(MixerWindow *)> make) { m_makeHelp = std::move(make); }
    // Shown without a frame, the preview was placed by its client width; once the window manager
    // has framed it, its maker calls this and it is placed again with its real outer width.
    void placeFramedPreview();
    QWidget *chart() const { return m_chart; }
    // The outer frames a window opened beside the mixer keeps clear of, as both stay on top: the
    // mixer's, then the preview's while it is shown.
    QList<QRect> framesToKeepClear() const;

    // The history of adopted and copied colours. Every adopted pick, copy and chart adoption
    // comes here, and so may anything else that sets a colour the user chose.
    HistoryModel *history() const { return m_history; }
    void remember(const QColor &color);
    // The history window is made by whoever wires the program together, at its first opening,
    // and kept until it is closed.
    void setHistoryFactory(std::function<QWidget *(MixerWindow *)> make) { m_makeHistory = std::move(make); }
    void openHistory();
    QWidget *historyWindow() const { return m_historyWindow; }
    CustomCells *customCells() const { return m_customCells; }
    // The palette: the sixteen cells and the history written to a file of the format its name
    // gives, or a file's colours read into the cells. Each gives the reason it failed, empty when
    // done; a refused file changes nothing.
    QString exportPaletteTo(const QString &path) const;
    QString importPaletteFrom(const QString &path);
    // The menu of palette commands, opened at `global`; each asks for its file in a file dialog.
    void openPaletteMenu(const QPoint &global);
    // A menu of the sixteen cells at `global`: the one chosen stores `color`.
    void offerCellsFor(const QColor &color, const QPoint &global);
    // Sets the colour from a typed, pasted or dropped colour text, or leaves it as it was where the
    // text is no colour; either way a short line by the code label says what became of it. Ctrl+V
    // pastes the clipboard's text.
    void adoptColorText(const QString &text);
    void pasteColor();
    // The code label becomes a line holding the colour's clipboard text: Enter takes what it then
    // holds, Esc or leaving it keeps the colour as it was.
    void editCode();
    void closeCodeEditor();
    // The pictures drawn again at the window's device pixel ratio, which a move to a screen of
    // another ratio changes.
    void drawPictures();

    // The model the bars edit in: the colour stays exactly as it is, its values in the new model
    // worked out from it. A choice is stored at once.
    void chooseModel(ColorModel model);
    // The bars' menu of models at `global`, which the right button's click on a bar, the menu
    // key on a focused one and Alt+M open.
    void openModelMenu(const QPoint &global);

    // The commands of the tool buttons.
    void openChart();
    void togglePreview();
    void openHelp();
    void runColorDialog();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // What a mixer is made for: the program's window, or one picture of it.
    enum class Use { Window, Picture };
    MixerWindow(platform::SettingsStore &store, Use use, QWidget *parent);

    void buildControls();
    void buildBottomStrip();
    void buildToolBar();
    void wireControls();
    // The keyboard's way to every control, and what a screen reader is told of each.
    void wireKeys();
    void describeControls();
    // The keys that reach a control or a window from anywhere in the mixer.
    void wireShortcuts();
    // Ctrl+Q in a modal window of the mixer's ends the program as it does everywhere else.
    void endFromModal(QWidget *modal);
    void announceColor();
    // The line shown after a colour text: why it is no colour, or what was dropped or mapped on the
    // way in; empty for a text taken as it stands.
    static QString colorTextMessage(const ColorTextReading &reading);

    // Shows the colour held on the bars, the values, the swatch and the code label (which a pick's
    // samples leave until the pick ends), loading the preview with the first.
    void showColor();
    // The swatch's tooltip: what a click does, and the nearest named colour.
    QString swatchToolTip() const;

    void storeOnClose();
    // The TOP box where the desktop cannot keep a window on top: disabled, saying why. True when
    // it is so.
    bool limitTopBox();
    // The values every start stores, written a moment after the first frame is on the screen (or
    // at a close that comes first), so that no rewrite of the file stands between the start and
    // the frame.
    void storeStartValues();
    void placePreview();
    void selectNotation(int index);
    void notationChosen(int index);
    void wireCustomNotation();
    void openNotationMenu(const QPoint &global);
    void restoreCustomNotation();
    void showCustomNotationItem();
    void endImmediately();
    void barPressed(int channel, const QMouseEvent *event);
    void barMoved(int channel, double x);
    void barReleased(int channel, const QMouseEvent *event);
    // The bars outside RGB: each track its gradient at the colour held and the value's mark, each
    // value its channel's name and text.
    void showModelBars();
    // The bars' texts and what a screen reader is told of them, for the model shown.
    void describeBars();
    QString barName(int channel) const;
    void barKey(int channel, const QKeyEvent *key, bool *handled);
    void cellKey(int index, const QKeyEvent *key, bool *handled);
    void stepAllChannels(int step);
    void copyColor();
    void swatchReleased(Qt::MouseButton button);
    void cellReleased(int index, Qt::MouseButton button);
    void adoptCell(int index);
    void storeCell(int index);

    // The grey "copy" is designed in, shaded to read on the colour the swatch shows.
    static inline const QColor kCopyLabelColor {0x80, 0x80, 0x80};

    platform::SettingsStore &m_store;

    std::array<ColorBox *, 3> m_channelTrack {};
    std::array<ChannelBar *, 3> m_channelBar {};
    // Shown in place of the bars outside RGB.
    std::array<GradientBar *, 3> m_channelGradient {};
    std::array<DragLabel *, 3> m_channelValue {};
    // What takes the keyboard focus for each bar, over its value.
    std::array<FocusOverlay *, 3> m_channelFocus {};
    QLabel *m_dropperLight = nullptr; // the black-ringed pointer picture, used over light pixels
    QLabel *m_dropperDark = nullptr;
    ColorBox *m_bottomStrip = nullptr;
    DragLabel *m_peekLabel = nullptr;
    FocusOverlay *m_peekFocus = nullptr;
    DragLabel *m_stepUp = nullptr;
    DragLabel *m_stepDown = nullptr;
    DragLabel *m_codeLabel = nullptr;
    // The code label's text edited in place, made at the first double-click.
    QLineEdit *m_codeEditor = nullptr;
    // What had the focus when the editor opened, given it back when Enter or Esc closes it.
    QPointer<QWidget> m_focusBeforeEditing;
    std::array<ColorBox *, 16> m_cells {};
    ColorBox *m_swatch = nullptr;
    DragLabel *m_copyLabel = nullptr;
    ColorBox *m_hueStrip = nullptr;
    QToolButton *m_chartButton = nullptr;
    QToolButton *m_previewButton = nullptr;
    QToolButton *m_dialogButton = nullptr;
    QToolButton *m_helpButton = nullptr;
    QCheckBox *m_topBox = nullptr;
    QComboBox *m_notationList = nullptr;
    // Alt+F opened the list after the swatch's last click: the next press there starts anew.
    bool m_listOpenedSinceSwatchClick = false;
    // The order Tab visits the controls in.
    QList<QWidget *> m_tabOrder;
    qreal m_picturesRatio = 1.0;

    Notation m_notation = Notation::HtmlHex;
    QString m_customTemplate = defaultNotationTemplate();
    // The side of the square a pick averages, stored at once when the user changes it.
    int m_sampleSize = 1;
    // The colour as the last pick found it, which a cancelled pick puts back.
    ColorState m_stateAtPickStart;
    // The channel whose bar is being dragged, or none.
    std::optional<int> m_barDrag;
    // A right press on a bar, at that offset: a click opens the model menu, a move makes it a drag.
    std::optional<std::pair<int, double>> m_menuPress;
    bool m_previewShown = false;
    // Set when the mixer is closed for good: its state is stored and nothing may show it again.
    bool m_closed = false;
    // The restore lets pending events run; a close that comes in then waits for its end, so that
    // what is stored on closing is the restored state, not the half-restored one.
    bool m_restoring = false;
    bool m_closeAfterRestore = false;
    QList<platform::SettingsStore::Change> m_startValues;
    bool m_startTimerSet = false;

    MixerColor *m_color;
    CustomCells *m_customCells;
    HistoryModel *m_history;
    MixerPlacement m_placement;
    PickSession *m_pick = nullptr;
    QPointer<QWidget> m_preview;
    std::function<void()> m_immediateEnd;
    std::function<QWidget *(MixerWindow *)> m_makeChart;
    std::function<QWidget *(MixerWindow *)> m_makePreview;
    std::function<QDialog *(MixerWindow *)> m_makeHelp;
    std::function<QWidget *(MixerWindow *)> m_makeHistory;
    QPointer<QWidget> m_historyWindow;
    QPointer<QWidget> m_chart;
    QPointer<QDialog> m_help;
};

} // namespace tintavo
