#pragma once

#include "mixer/loupe.h"
#include "mixer/notation.h"

#include <QColor>
#include <QCursor>
#include <QObject>
#include <QPixmap>

#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;
class QLabel;
class QTimer;

namespace tintavo {

class LoupeWindow;

namespace platform {
class ColorPortal;
class ScreenReader;
} // namespace platform

// A pick of a colour from the screen with a button held on the "peek" label: every move samples
// the pixel under the pointer, the loupe shows the screen around it, the arrow keys nudge the
// pointer, and every release ends the pick where it is. Where the screen cannot be read, a press
// asks the desktop's portal instead.
class PickSession : public QObject
{
    Q_OBJECT
public:
    // What the pick reads from the mixer: the colour a failed read keeps, and the notation whose
    // code the loupe shows.
    struct Mixer
    {
        std::function<QColor()> swatchColor;
        std::function<Notation()> notation;
    };
    // `peek` is the label the pick is pressed on; the two pictures are the pointer over light and
    // over dark pixels.
    PickSession(QLabel *peek, const QPixmap &overLight, const QPixmap &overDark, Mixer mixer);
    ~PickSession() override;

    bool active() const { return m_active; }

    // The mouse on "peek", with the event's place on the screen in the toolkit's units.
    void press(const QPointF &globalPosition);
    void move(const QPointF &globalPosition);
    void release(const QPointF &globalPosition);
    // An arrow key while picking moves the pointer one device pixel (ten with Shift); true when
    // the key was one of those.
    bool nudge(const QKeyEvent *key);

    // Samples the pixel under the pointer and tells it through sampled().
    void sample();

    // The mixer closes: the screen is not read again.
    void close();

Q_SIGNALS:
    void started();
    // Every sample: the colour to show in the swatch, the bars and the captions (the code label
    // waits for the end).
    void sampled(const QColor &color);
    // A release has sampled for the last time.
    void ended();
    // The portal's answer, adopted as the release of a pick adopts a colour.
    void portalPicked(const Channels &channels);

private:
    std::optional<QPoint> devicePointer(const QPointF &global) const;
    void showLoupe(const QPoint &devicePointer);
    void leaveLoupePlace();
    void readAgainAfter(qint64 milliseconds);
    void askPortal();
    bool canRead() const;

    QLabel *m_peek;
    QPixmap m_overLight;
    QPixmap m_overDark;
    Mixer m_mixer;
    std::unique_ptr<platform::ScreenReader> m_reader;
    bool m_active = false;
    // The pointer picture: chosen by every sample, shown over "peek" while picking.
    QCursor m_pointerPicture;
    bool m_pointerOverDark = false;
    std::unique_ptr<LoupeWindow> m_loupe;
    // The places the loupe has just left; a read there waits until they are drawn again.
    LoupeTrail m_loupeTrail;
    QTimer *m_redrawWait = nullptr;
    platform::ColorPortal *m_portal = nullptr;
};

} // namespace tintavo
