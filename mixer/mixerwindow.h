#pragma once

#include "mixer/loupe.h"
#include "mixer/notation.h"
#include "platform/colorportal.h"
#include "platform/controls.h"
#include "platform/screendc.h"

#include <QCursor>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QMenu;
class QTimer;
class QToolButton;

namespace tintavo {

namespace platform {
class SettingsStore;
}

class PreviewWindow;
class LoupeWindow;

// The mixer window. The colour state of the whole program is the text of the three channel
// labels Label3[0..2]; SetColor derives the bars, the swatch, the preview and the code from them.
class MixerWindow : public QWidget
{
    Q_OBJECT
public:
    explicit MixerWindow(platform::SettingsStore &store, QWidget *parent = nullptr);
    ~MixerWindow() override;

    // The load handler: restores position, on-top state, cells, notation and colour.
    void restoreFromSettings();

    // Derives the bars, the swatch, the preview and the code text from the three channel values.
    void showColor();
    // Makes these channel values the current colour, as a chosen colour is adopted.
    void setChannels(const Channels &channels);
    // Gives custom cell `index` (0..15) a packed colour without storing it (pictures of the window).
    void setCellColor(int index, int packed);
    // Shows notation `index` in the list and the code text without storing it.
    void setNotationIndex(int index);
    // Samples the pixel under the pointer and shows it; the code label waits for SetColor.
    void GetColor();
    void SetWinPos(int zOrder, int left, int top, int width, int height);

    // Names the preview window, loading it hidden if it is not loaded.
    PreviewWindow *preview();
    bool isPreviewLoaded() const { return !m_preview.isNull(); }

    // What the double-click on the swatch does: end the process at once, storing nothing.
    void setImmediateEnd(std::function<void()> end) { m_immediateEnd = std::move(end); }

    // The hand-over from a later copy: bring this window forward.
    void activateFromHandOver();

    // The chart and help windows are made by whoever wires the program together, so that the
    // mixer knows them only as windows: the chart is loaded on its first opening and kept until it
    // is closed; the help window is made for each opening and shown modally.
    void setChartFactory(std::function<QWidget *(MixerWindow *)> make) { m_makeChart = std::move(make); }
    void setHelpFactory(std::function<QDialog *(MixerWindow *)> make) { m_makeHelp = std::move(make); }
    QWidget *chart() const { return m_chart; }

    // Commands of the hidden menu that the tool buttons call.
    void openChart();
    void togglePreview();
    void openHelp();

    // The controls, by their design names.
    QComboBox *Combo1 = nullptr;
    QCheckBox *Check1 = nullptr;
    QToolButton *Command6 = nullptr;
    QToolButton *Command3 = nullptr;
    QToolButton *Command2 = nullptr;
    QToolButton *Command1 = nullptr;
    platform::PictureBox *Picture2 = nullptr;
    QLabel *p2 = nullptr;
    QLabel *p1 = nullptr;
    std::array<platform::PictureBox *, 3> fRGB {};
    std::array<QLabel *, 3> Label3 {};
    std::array<QLabel *, 3> CBar {};
    platform::PictureBox *Cmap = nullptr;
    platform::PictureBox *Picture1 = nullptr;
    QLabel *Label4 = nullptr;
    std::array<platform::PictureBox *, 16> cel {};
    QLabel *Image2 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Label2 = nullptr;

    // The hidden menu tree: never shown, its items serve as named commands and check marks.
    QMenu *Menu_File = nullptr;
    QAction *Menu_Reset = nullptr;
    std::array<QAction *, 3> menu_rgb {};
    QAction *Menu_Float = nullptr;
    QAction *menu_mijhon = nullptr;
    QAction *Menu_HelpForm = nullptr;
    QAction *menu_normal = nullptr;
    QAction *Menu_Exit = nullptr;
    QMenu *Menu_Disp = nullptr;
    std::array<QAction *, 2> Menu_WinPos {};
    QMenu *Menu_Color = nullptr;
    QAction *menu_cdialog = nullptr;
    std::array<QAction *, 10> Menu_SetColor {};

    // The chosen notation, 0 to 4.
    int CodeType = 0;
    // 1 while a drag on a channel bar is in progress.
    int BarDrag = 0;
    // True while a screen pick is in progress.
    bool PeekOn = false;

    platform::HWND hDesktop = 0;
    platform::HDC hDesktopDC = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void buildControls();
    void buildMenu();
    void positionFromSettings();
    // The three channel captions as whole numbers, red, green, blue.
    void setCaptions(const Channels &channels);
    void placePreview();
    void placeFromStored();
    void settlePlacement();
    void selectNotation(int index);

    // Handlers, named after control and event.
    void Form_QueryUnload();
    void Combo1_Click();
    void Check1_Click();
    void Menu_WinPos_Click(int index);
    void Picture1_DblClick();
    void Label3_MouseDown(int index, double x);
    void Label3_MouseMove(int index, double x);
    void Label3_MouseUp(int index, double x);
    void Image1_Click();
    void Image2_Click();
    void Picture1_MouseUp(Qt::MouseButton button);
    void Label4_MouseUp(Qt::MouseButton button);
    void cel_MouseUp(int index, Qt::MouseButton button);
    void Command3_Click();
    void Label2_MouseDown();
    void Label2_MouseMove();
    void Label2_MouseUp();
    // Puts the loupe beside the pointer (device pixels), showing it if it is hidden.
    void showLoupe(const QPoint &devicePointer);
    // Notes the loupe's place as one it leaves now.
    void leaveLoupePlace();
    // Samples again after that many ms if the pick still lasts.
    void readAgainAfter(qint64 milliseconds);
    void portalPick();
    std::optional<QPoint> devicePointer(const QPointF &global) const;
    bool nudgePick(int key, Qt::KeyboardModifiers modifiers);

public:
    void runColorDialog();

private:
    platform::SettingsStore &m_store;
    QPointer<PreviewWindow> m_preview;
    std::function<void()> m_immediateEnd;
    std::function<QWidget *(MixerWindow *)> m_makeChart;
    std::function<QDialog *(MixerWindow *)> m_makeHelp;
    QPointer<QWidget> m_chart;
    QPointer<QDialog> m_help;
    // Set when the mixer is closed for good: its state is stored and nothing may show it again.
    bool m_closed = false;
    // The stored position before clamping, kept until the window manager has framed the window
    // so that the clamp can be done again with the real outer size.
    QPointF m_storedPosition;
    bool m_placementSettled = false;
    // The picker's pointer picture: chosen by every sample, shown over "peek" while picking.
    QCursor m_peekIcon;
    bool m_peekIconDark = false;
    // The swatch's drawing surface, one pixel that holds the current colour between samples.
    QImage m_swatchSurface {1, 1, QImage::Format_RGB32};
    // The screen around the hot spot during a pick, and the window that shows it magnified.
    QImage m_loupeBlock {15, 15, QImage::Format_RGB32};
    std::unique_ptr<LoupeWindow> m_loupe;
    // The places the loupe has just left; a read there waits until they are drawn again.
    LoupeTrail m_loupeTrail;
    QTimer *m_redrawWait = nullptr;
    // Where the screen cannot be read, the desktop's portal picks instead.
    platform::ColorPortal *m_portal = nullptr;
};

} // namespace tintavo
