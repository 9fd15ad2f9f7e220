// SPDX-License-Identifier: MIT
#pragma once

#include "mixer/loupe.h"
#include "mixer/notation.h"
#include "mixer/picker.h"

#include <QColor>
#include <QCursor>
#include <QObject>
#include <QPixmap>
#include <QPoint>

#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;
class QLabel;
class QTimer;

namespace tintavo {

class DragLabel;
class LoupeWindow;
class ScreenLeaveWatch;
class StillPick;

// What a pick is doing. A one-click pick first takes the pointer, then waits for the click; the
// press that ends it keeps the pointer taken until its release, which ends nothing else.
enum class PickMode {
    Idle,
    // A button is held on "peek": the next release ends the pick.
    Held,
    OneClickTakingPointer,
    OneClick,
    // A one-click pick ended at a press whose release is still to come.
    OneClickReleasePending,
};

// The modes in which the pointer samples, the loupe shows and the arrow keys nudge.
inline bool showsPick(PickMode mode)
{
    return mode == PickMode::Held || mode == PickMode::OneClickTakingPointer || mode == PickMode::OneClick;
}

namespace platform {
class ColorPortal;
class ScreenReader;
} // namespace platform

// A pick of a colour from the screen with a button held on the "peek" label: every move samples
// the pixel under the pointer, the loupe shows the screen around it, the arrow keys nudge the
// pointer, and every release ends the pick where it is. Where the screen cannot be read, a press
// asks the desktop's portal instead. A one-click pick needs no button held: the pointer and the
// keyboard are taken until a click, and the left button adopts while any other or Esc cancels.
class PickSession : public QObject
{
    Q_OBJECT
public:
    // What the pick reads from the mixer: the colour it holds now, which a failed read keeps and
    // a cancelled one-click pick puts back, and the notation whose code the loupe shows.
    struct Mixer
    {
        std::function<QColor()> currentColor;
        std::function<Notation()> notation;
        // The side of the square a sample averages (kSampleSizes), which the mixer keeps, and the
        // side the user chose with + and - or the wheel while picking. Without them, one pixel.
        std::function<int()> sampleSize;
        std::function<void(int)> chooseSampleSize;
    };
    // `peek` is the label the pick is pressed on; the two pictures are the pointer over light and
    // over dark pixels.
    PickSession(QLabel *peek, const QPixmap &overLight, const QPixmap &overDark, Mixer mixer);
    ~PickSession() override;
    // The pointer pictures drawn again for another device pixel ratio; a pick under way shows
    // them at once.
    void setPointerPictures(const QPixmap &overLight, const QPixmap &overDark);

    PickMode mode() const { return m_mode; }
    // The pointer samples, the loupe shows and the arrow keys nudge.
    bool active() const { return showsPick(m_mode); }

    // The mouse on "peek", with the event's place on the screen in the toolkit's units.
    void press(const QPointF &globalPosition, Qt::MouseButton button = Qt::LeftButton);
    void move(const QPointF &globalPosition);
    void release(const QPointF &globalPosition);
    // An arrow key while picking moves the pointer one device pixel (ten with Shift, fifty with
    // Ctrl), and Home back to where the pick began; true when the key was one of those.
    bool nudge(const QKeyEvent *key);
    // A key on "peek": Esc ends a one-click pick and leaves the colour as it was, Enter ends it
    // adopting the pixel under the pointer as its left click does, the arrows nudge. True when the
    // key was one of those.
    bool keyPressed(const QKeyEvent *key);

    // Starts a one-click pick (asked for on the command line, or by a later copy): the loupe
    // follows the pointer over the whole screen without a button held. Nothing happens while a
    // pick lasts. A pick that cannot take the pointer within kGrabWaitMs, or whose window leaves
    // the screen, ends as a cancel; one that has taken it waits for the user however long.
    void startOneClick();
    static constexpr int kGrabWaitMs = 1500;
    bool oneClickActive() const { return m_mode == PickMode::OneClickTakingPointer || m_mode == PickMode::OneClick; }

    // Samples the pixel under the pointer and tells it through sampled().
    void sample();
    // While picking: the sample's square a step larger (+1) or smaller (-1), `steps` of them.
    void stepSampleSize(int steps);

    // The mixer closes: the screen is not read again, and a copy still waiting for the focus is
    // not made (the mixer makes it first, with copyWaitingNow()).
    void close();
    // A pick's copy that waits for the focus (adoptedByClickOnceFocused()) is made now: as the
    // mixer closes, before it stores the history and hands the clipboard over.
    void copyWaitingNow();

Q_SIGNALS:
    void started();
    // Every sample: the colour to show in the swatch, the bars and the captions (the code label
    // waits for the end).
    void sampled(const QColor &color);
    // A release has sampled for the last time.
    void ended();
    // The portal's answer, adopted as the release of a pick adopts a colour.
    void portalPicked(const QColor &color);
    // The desktop's picker ended without a colour: `why` says what went wrong, empty for Esc.
    void portalGaveNoColor(const QString &why);
    // A one-click pick's left click, after ended(): the colour is adopted and is to be copied.
    void clickAdopted();
    // A one-click pick ended without adopting: `before` is the colour the swatch had at its start.
    void cancelled(const QColor &before);

protected:
    // The wheel while picking, taken at the mixer's window, where the server sends it during the
    // pick wherever the pointer is, before a control under the pointer would scroll.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::optional<QPoint> devicePointer(const QPointF &global) const;
    int sampleSize() const { return m_mixer.sampleSize ? m_mixer.sampleSize() : 1; }
    // Every change of mode, and what leaving one mode and entering the next ask of the label,
    // the grabs and the loupe.
    void changeMode(PickMode next);
    // The loupe, made at its first showing, beside the pointer (see LoupeWindow::standBeside()).
    void showLoupe(const QPoint &devicePointer, bool now);
    void leaveLoupePlace();
    // Where the screen cannot be read, a still of it is picked from with the loupe; where no
    // still can be taken, the portal's own picker picks. `oneClick`: the pixel adopted is copied,
    // as a one-click pick's click copies.
    void pickFromStill(bool oneClick = false);
    void waitAtPeek();
    bool canRead() const;
    // The portal's way, where the screen cannot be read: the label's tooltip says how the
    // desktop's picker is used (or why there is none), a pick asks it, and what went wrong is
    // shown at the label. `oneClick`: the answer is copied as a one-click pick's click copies.
    void preparePortal();
    void askPortal(bool oneClick);
    void portalAnswered();
    void showPortalTooltip();
    void showAtPeek(const QString &message);
    bool readsAtFirstPick();
    static QString noPortalText();
    static QString portalFailureText(bool onWlroots);
    // Where the desktop would refuse the copy of a pick's code.
    static QString readyToCopyText();
    // How long a message stays at the label.
    static constexpr int kMessageMs = 8000;
    // The end of a pick in `next`: the loupe goes, the pixel under the pointer is sampled a last
    // time and ended() is raised. False when the mixer closed meanwhile.
    bool endWithLastSample(PickMode next);
    // Takes the pointer and the keyboard for a one-click pick, trying again while the mixer is
    // not yet on the screen.
    void grabForOneClick();
    // A one-click pick ends without adopting, in `next`.
    void cancelOneClick(PickMode next);
    // clickAdopted() for a pick on the portal's way, once the mixer has the focus back from the
    // still or the desktop's picker, or after kFocusWaitMs.
    void adoptedByClickOnceFocused();
    static constexpr int kFocusWaitMs = 1000;
    // The loupe of the last pick, made again when another program has destroyed its window.
    void renewLostLoupe();

    QLabel *m_peek;
    QPixmap m_overLight;
    QPixmap m_overDark;
    Mixer m_mixer;
    std::unique_ptr<platform::ScreenReader> m_reader;
    PickMode m_mode = PickMode::Idle;
    // The one-click pick's grab of the keyboard holds, as the server said. It is taken beside the
    // pointer's, before or after it, and the pick goes on without it: no mode of its own. Whether
    // the mixer has been on the screen is the watch's, learnt apart from either grab.
    bool m_keyboardHeld = false;
    // Milliseconds of the monotonic clock, as the grab's deadline and the loupe's trail count them.
    static qint64 monotonicMs();
    // When a one-click pick that has not taken the pointer by then gives up, monotonic ms.
    qint64 m_grabDeadline = 0;
    QColor m_colorBeforeOneClick;
    // Where the pointer was when the pick began, in device pixels.
    QPoint m_pickOrigin;
    // The pointer picture: chosen by every sample, shown over "peek" while picking.
    QCursor m_pointerPicture;
    bool m_pointerOverDark = false;
    std::unique_ptr<LoupeWindow> m_loupe;
    // The block read at the last move, kept so that the next read writes into the same memory.
    QImage m_blockPixels;
    WheelNotches m_wheel;
    // The places the loupe has just left; a read there waits until they are drawn again.
    LoupeTrail m_loupeTrail;
    // Reads the loupe's block again once the windows it has just left are drawn again.
    QTimer *m_redrawWait;
    // A one-click pick ends when the mixer leaves the screen.
    ScreenLeaveWatch *m_mixerLeaving;
    platform::ColorPortal *m_portal = nullptr;
    StillPick *m_still = nullptr;
    bool m_stillOneClick = false;
    // The reader said it could read, but a read at the press failed (an X server whose root
    // cannot be read): the portal's way from then on.
    bool m_readsFail = false;
    bool m_readChecked = false;
    bool m_portalOneClick = false;
    // A copy of the colour adopted waits for the focus.
    bool m_copyWaiting = false;
    // The press that asked the portal is not released yet; a message waits for the release.
    bool m_portalPressHeld = false;
    QString m_heldMessage;
};

// Any button on `peek` starts a pick; its moves and release keep coming there wherever the
// pointer goes, over other programs too, and its keys steer the pick.
void takePickInputFrom(DragLabel *peek, PickSession *pick);

} // namespace tintavo
