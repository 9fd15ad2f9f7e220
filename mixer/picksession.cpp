// SPDX-License-Identifier: MIT
#include "mixer/picksession.h"

#include "core/devicepixels.h"
#include "mixer/loupewindow.h"
#include "mixer/oneclickgrab.h"
#include "mixer/picker.h"
#include "mixer/stillpick.h"
#include "platform/colorportal.h"
#include "platform/screenreader.h"
#include "platform/windowplacement.h"
#include "resources/pictures.h"
#include "widgets/draglabel.h"

#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>
#include <QWindow>

#include <utility>

namespace tintavo {

qint64 PickSession::monotonicMs()
{
    return QDeadlineTimer::current().deadline();
}

namespace {

QCursor pointerPictureOf(const QPixmap &picture)
{
    return QCursor(picture, pictures::eyedropperHotSpot().x(), pictures::eyedropperHotSpot().y());
}

// The modes in which "peek" keeps the pointer and follows it without a button held.
bool holdsPointer(PickMode mode)
{
    return mode == PickMode::OneClickTakingPointer || mode == PickMode::OneClick
        || mode == PickMode::OneClickReleasePending;
}

} // namespace

void PickSession::setPointerPictures(const QPixmap &overLight, const QPixmap &overDark)
{
    m_overLight = overLight;
    m_overDark = overDark;
    m_pointerPicture = pointerPictureOf(m_pointerOverDark ? m_overDark : m_overLight);
    if (active())
        m_peek->setCursor(m_pointerPicture);
}

PickSession::PickSession(QLabel *peek, const QPixmap &overLight, const QPixmap &overDark, Mixer mixer)
    : QObject(peek)
    , m_peek(peek)
    , m_overLight(overLight)
    , m_overDark(overDark)
    , m_mixer(std::move(mixer))
    , m_reader(platform::createScreenReader())
    , m_pointerPicture(pointerPictureOf(overLight))
    , m_redrawWait(new QTimer(this))
    , m_mixerLeaving(new ScreenLeaveWatch(this))
{
    if (!canRead())
        preparePortal();
    m_redrawWait->setSingleShot(true);
    m_redrawWait->setTimerType(Qt::PreciseTimer);
    connect(m_redrawWait, &QTimer::timeout, this, [this] {
        if (active())
            sample();
    });
    // The mixer unmapped loses the grab with it: the pick ends then, instead of a loupe that no
    // pointer moves and a pick that keeps later ones out.
    connect(m_mixerLeaving, &ScreenLeaveWatch::leftScreen, this, [this] {
        if (oneClickActive())
            cancelOneClick(PickMode::Idle);
    });
}

PickSession::~PickSession() = default;

bool PickSession::canRead() const
{
    return m_reader && m_reader->canRead() && !m_readsFail;
}

bool PickSession::readsAtFirstPick()
{
    // Asked once: an X server may take the reads and refuse every one (the root of a rootless
    // Xwayland answers with an error), which a reader learns only by reading.
    if (m_readChecked || !canRead())
        return canRead();
    m_readChecked = true;
    if (!m_reader->pixelAt(m_reader->pointerPosition())) {
        m_readsFail = true;
        preparePortal();
    }
    return canRead();
}

void PickSession::close()
{
    // A one-click pick stops taking the pointer again and no longer ends when the mixer leaves the
    // screen; without the reader, no release ends it either. Its grabs go with the window.
    if (oneClickActive())
        m_mode = PickMode::Held;
    m_copyWaiting = false;
    m_reader.reset();
    // A still on the screen would outlast the mixer and keep the program running.
    if (m_still)
        m_still->end();
}

void PickSession::changeMode(PickMode next)
{
    const PickMode was = m_mode;
    m_mode = next;
    // Home brings the pointer back here.
    if (!showsPick(was) && showsPick(next) && m_reader)
        m_pickOrigin = m_reader->pointerPosition();
    if (holdsPointer(was) && !holdsPointer(next)) {
        m_peek->releaseMouse();
        m_peek->setMouseTracking(false);
        m_mixerLeaving->stop();
    }
    QWindow *mixerWindow = m_peek->window()->windowHandle();
    if (!showsPick(was) && showsPick(next) && mixerWindow)
        mixerWindow->installEventFilter(this);
    // The pick stops taking the keys and showing the loupe and its pointer, however it ends.
    if (showsPick(was) && !showsPick(next)) {
        if (mixerWindow)
            mixerWindow->removeEventFilter(this);
        m_peek->releaseKeyboard();
        if (m_loupe && m_loupe->isVisible()) {
            leaveLoupePlace();
            m_loupe->hide();
        }
        m_peek->unsetCursor();
    }
    if (next == PickMode::Held) {
        m_peek->setCursor(m_pointerPicture);
        // The arrow keys nudge the pointer while the button is held, whichever window has the focus.
        m_peek->grabKeyboard();
    }
    if (next == PickMode::OneClickTakingPointer) {
        // Moves without a button held come to "peek" only while it tracks the mouse.
        m_peek->setMouseTracking(true);
        m_peek->setCursor(m_pointerPicture);
        m_mixerLeaving->watch(m_peek->window()->windowHandle());
    }
}

std::optional<QPoint> PickSession::devicePointer(const QPointF &global) const
{
    // The event's place is the pointer's own pixel scaled by the toolkit, unrounded: scaled back
    // on the screen that holds it, it is that pixel at any factor, and no round trip asks for it.
    const QScreen *screen = QGuiApplication::screenAt(global.toPoint());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    return devicePixelAt(global, screen->geometry().topLeft(), screen->devicePixelRatio());
}

void PickSession::press(const QPointF &globalPosition, Qt::MouseButton button)
{
    if (m_reader)
        m_reader->trackPointer(devicePointer(globalPosition));
    if (oneClickActive()) {
        // The pointer stays taken until the button's release, which then comes here too.
        if (button != Qt::LeftButton) {
            cancelOneClick(PickMode::OneClickReleasePending);
            return;
        }
        if (endWithLastSample(PickMode::OneClickReleasePending))
            Q_EMIT clickAdopted();
        return;
    }
    if (m_mode == PickMode::OneClickReleasePending)
        changeMode(PickMode::Idle);
    if (!readsAtFirstPick()) {
        m_portalPressHeld = true;
        pickFromStill();
        return;
    }
    renewLostLoupe();
    changeMode(PickMode::Held);
    Q_EMIT started();
    sample();
}

void PickSession::move(const QPointF &globalPosition)
{
    if (m_reader)
        m_reader->trackPointer(devicePointer(globalPosition));
    if (active())
        sample();
}

void PickSession::release(const QPointF &globalPosition)
{
    if (m_mode == PickMode::OneClickReleasePending) {
        changeMode(PickMode::Idle);
        return;
    }
    if (oneClickActive())
        return;
    if (m_reader)
        m_reader->trackPointer(devicePointer(globalPosition));
    if (!canRead()) {
        if (m_reader)
            m_reader->trackPointer(std::nullopt);
        // The portal's pick, which ends in the portal's answer; a message that came while the
        // button was held is shown now, as the release would hide it.
        m_portalPressHeld = false;
        if (!m_heldMessage.isEmpty())
            showAtPeek(std::exchange(m_heldMessage, QString()));
        return;
    }
    endWithLastSample(PickMode::Idle);
}

bool PickSession::endWithLastSample(PickMode next)
{
    // Every release ends a pick, as every press starts one: with two buttons held, the second
    // release samples and adopts again where it is.
    changeMode(next);
    const QPoint pointer = m_reader->pointerPosition();
    // Released where the loupe has just been, the windows there get the time to draw again before
    // the last sample, so that the colour adopted is theirs and not the loupe's. The user's input
    // waits meanwhile: a click that follows finds the pick ended. The whole square of a larger
    // sample waits so, not only its middle pixel.
    const std::optional<QRect> screen = m_reader->screenRect();
    const QRect read = screen ? sampleSquare(pointer, sampleSize(), *screen) : QRect(pointer, QSize(1, 1));
    if (const qint64 wait = m_loupeTrail.waitBeforeReading(read, monotonicMs())) {
        QEventLoop redrawn;
        QTimer::singleShot(int(wait), Qt::PreciseTimer, &redrawn, &QEventLoop::quit);
        redrawn.exec(QEventLoop::ExcludeUserInputEvents);
        if (!m_reader)
            return false; // the mixer has closed meanwhile
    }
    sample();
    m_reader->trackPointer(std::nullopt);
    Q_EMIT ended();
    return true;
}

void PickSession::sample()
{
    if (!m_reader)
        return;
    const QPoint pointer = m_reader->pointerPosition();
    // A read that fails keeps the swatch's colour.
    QColor color = m_mixer.currentColor();
    const std::optional<QRect> screen = m_reader->screenRect();
    bool readBlock = false;
    std::optional<LoupeBlock> block;
    const int size = sampleSize();
    QRect square;
    if (active() && screen) {
        // While picking, the loupe's block is read in the same single request as the sample:
        // the sample is its middle pixel or the square around it. A flick can bring the pointer onto
        // the place where the loupe stands, so there the loupe goes beside the new place first: the
        // server carries out our requests in order, and the read sees the screen without it.
        // Anywhere else it moves after the swatch has been drawn.
        block = loupeBlock(pointer, *screen);
        if (m_loupe && m_loupe->isVisible() && m_loupe->devicePlace().intersects(block->rect))
            showLoupe(pointer, true);
        readBlock = m_reader->readBlock(block->rect, &m_blockPixels);
        // The sample's square, clipped to the screen, always lies in the block: no further read.
        square = sampleSquare(pointer, size, *screen).translated(-block->rect.topLeft());
        if (readBlock)
            color = averageColor(m_blockPixels, square);
    } else if (size > 1 && screen) {
        // The last sample of a larger square: the square alone, in one request.
        if (const std::optional<QImage> pixels = m_reader->block(sampleSquare(pointer, size, *screen)))
            color = averageColor(*pixels, pixels->rect());
    } else if (const std::optional<QColor> pixel = m_reader->pixelAt(pointer)) {
        color = *pixel;
    }

    const bool dark = isDarkSample(color);
    if (dark != m_pointerOverDark) {
        m_pointerOverDark = dark;
        m_pointerPicture = pointerPictureOf(dark ? m_overDark : m_overLight);
        if (active())
            m_peek->setCursor(m_pointerPicture);
    }
    // The swatch is what the user watches: the mixer draws it at once, and the loupe follows.
    Q_EMIT sampled(color);

    if (!block)
        return;
    // As before the read: a loupe on the screen follows the pointer, whether the read held or not.
    // Its move goes with its new picture, so that it keeps nothing waiting that follows the swatch.
    if (readBlock || (m_loupe && m_loupe->isVisible()))
        showLoupe(pointer, false);
    if (readBlock) {
        const Notation loupeNotation
            = m_mixer.notation() == Notation::BasicHex ? Notation::BasicHex : Notation::HtmlHex;
        m_loupe->setSampleSquare(square);
        m_loupe->showBlock(m_blockPixels, block->centre,
            *codeLabelText(loupeNotation, Channels {color.red(), color.green(), color.blue()}));
    }
    // Where the loupe has just left a window that its program draws, the block may still hold
    // the loupe's pixels until that program has drawn again: it is read again after that.
    if (const qint64 wait = m_loupeTrail.waitBeforeReading(block->rect, monotonicMs()))
        m_redrawWait->start(int(wait));
}

void PickSession::stepSampleSize(int steps)
{
    const int side = steppedSampleSize(sampleSize(), steps);
    if (!active() || !m_reader || side == sampleSize() || !m_mixer.chooseSampleSize)
        return;
    m_mixer.chooseSampleSize(side);
    sample();
}

bool PickSession::eventFilter(QObject *, QEvent *event)
{
    if (event->type() != QEvent::Wheel || !active())
        return false;
    if (const int notches = m_wheel.add(static_cast<QWheelEvent *>(event)->angleDelta().y()))
        stepSampleSize(notches);
    return true;
}

void PickSession::showLoupe(const QPoint &devicePointer, bool now)
{
    if (!m_loupe) {
        m_loupe = std::make_unique<LoupeWindow>();
        platform::keepWithOwner(m_loupe.get(), m_peek->window());
        connect(m_loupe.get(), &LoupeWindow::aboutToMove, this, &PickSession::leaveLoupePlace);
    }
    m_loupe->standBeside(devicePointer, now);
}

void PickSession::leaveLoupePlace()
{
    m_loupeTrail.left(m_loupe->devicePlace(), monotonicMs());
}

void takePickInputFrom(DragLabel *peek, PickSession *pick)
{
    QObject::connect(
        peek, &DragLabel::pressed, pick, [pick](QMouseEvent *e) { pick->press(e->globalPosition(), e->button()); });
    QObject::connect(peek, &DragLabel::moved, pick, [pick](QMouseEvent *e) { pick->move(e->globalPosition()); });
    QObject::connect(peek, &DragLabel::released, pick, [pick](QMouseEvent *e) { pick->release(e->globalPosition()); });
    QObject::connect(peek, &DragLabel::keyPressed, pick,
        [pick](QKeyEvent *key, bool *handled) { *handled = pick->keyPressed(key); });
}

} // namespace tintavo
