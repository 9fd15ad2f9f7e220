// SPDX-License-Identifier: MIT
#include "mixer/stillpick.h"

#include "mixer/loupe.h"
#include "mixer/loupewindow.h"
#include "mixer/picker.h"
#include "mixer/stillplace.h"
#include "mixer/stillwindow.h"
#include "platform/screenshotportal.h"
#include "platform/stillscreenreader.h"
#include "resources/pictures.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QScreen>
#include <QVarLengthArray>

namespace tintavo {

namespace {
// QT_LOGGING_RULES="tintavo.still.info=true" tells how long each still took to show.
Q_LOGGING_CATEGORY(lcStill, "tintavo.still", QtWarningMsg)

QCursor pointerPictureOf(const QPixmap &picture)
{
    return QCursor(picture, pictures::eyedropperHotSpot().x(), pictures::eyedropperHotSpot().y());
}

// The screen's part of the still at the screen's own device pixels. A still taken at another
// scale than the screen's is scaled to it pixel by pixel, never smoothed.
QImage partOf(const QImage &still, const QRect &desktop, const QScreen *screen)
{
    const QRect source = stillSourceRect(still.size(), desktop, screen->geometry());
    if (source.isEmpty())
        return {};
    const QSize device = devicePlace(screen->geometry(), screen->devicePixelRatio()).size();
    QImage part = still.copy(source);
    if (part.size() != device)
        part = part.scaled(device, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    part = part.convertToFormat(QImage::Format_RGB32);
    part.setDevicePixelRatio(screen->devicePixelRatio());
    return part;
}
} // namespace

StillPick::StillPick(const QPixmap &overLight, const QPixmap &overDark, PickSession::Mixer mixer, QObject *parent)
    : QObject(parent)
    , m_overLight(overLight)
    , m_overDark(overDark)
    , m_mixer(std::move(mixer))
    , m_portal(new platform::ScreenshotPortal(this))
{
    connect(m_portal, &platform::ScreenshotPortal::taken, this, &StillPick::show);
    connect(m_portal, &platform::ScreenshotPortal::refused, this, &StillPick::refused);
}

StillPick::~StillPick() = default;

bool StillPick::running() const
{
    return m_portal->isTaking() || !m_windows.empty();
}

void StillPick::end()
{
    disconnect(m_portal, nullptr, this, nullptr);
    finish(false);
}

void StillPick::start()
{
    if (running())
        return;
    m_sinceStart.start();
    m_shownLogged = false;
    m_portal->take();
}

void StillPick::show(const QImage &still)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    QRect desktop;
    for (const QScreen *screen : screens)
        desktop |= screen->geometry();
    std::vector<platform::StillScreenReader::Part> parts;
    for (QScreen *screen : screens) {
        const QImage part = partOf(still, desktop, screen);
        if (part.isNull())
            continue;
        parts.push_back({devicePlace(screen->geometry(), screen->devicePixelRatio()), part});
        auto window = std::make_unique<StillWindow>(screen, part);
        StillWindow *w = window.get();
        connect(w, &StillWindow::moved, this, [this, w](const QPointF &local) { pointerAt(w, local); });
        connect(w, &StillWindow::pressed, this,
            [this, w](const QPointF &local, Qt::MouseButton button) { pressed(w, local, button); });
        connect(w, &StillWindow::released, this,
            [this, w](const QPointF &local, Qt::MouseButton button) { released(w, local, button); });
        connect(w, &StillWindow::keyPressed, this, &StillPick::keyPressed);
        connect(w, &StillWindow::wheeled, this, [this](int angleDelta) {
            if (const int notches = m_wheel.add(angleDelta))
                stepSampleSize(notches);
        });
        connect(w, &StillWindow::firstDrawn, this, [this, size = still.size()] {
            if (!m_shownLogged)
                qCInfo(lcStill, "still of %dx%d drawn %lld ms after the press", size.width(), size.height(),
                    qlonglong(m_sinceStart.elapsed()));
            m_shownLogged = true;
        });
        m_windows.push_back(std::move(window));
    }
    if (m_windows.empty()) {
        Q_EMIT refused();
        return;
    }
    m_reader = std::make_unique<platform::StillScreenReader>(std::move(parts));
    m_before = m_mixer.currentColor();
    m_pointerKnown = false;
    m_leftHeld = false;
    m_pointerOverDark = false;
    for (const auto &window : m_windows) {
        window->setCursor(pointerPictureOf(m_overLight));
        window->showFullScreen();
    }
    // The keys go to the still: Esc, Enter and the arrows.
    m_windows.front()->activateWindow();
    m_windows.front()->setFocus();
    Q_EMIT started();
}

void StillPick::pointerAt(StillWindow *window, const QPointF &local)
{
    // While a button is held, the window it was pressed in gets the moves wherever they go, over
    // the other screens' windows too.
    const QPointF global = QPointF(window->stillScreen()->geometry().topLeft()) + local;
    QScreen *screen = window->stillScreen();
    for (const auto &other : m_windows) {
        if (QRectF(other->stillScreen()->geometry()).contains(global))
            screen = other->stillScreen();
    }
    m_reader->trackPointer(stillDevicePoint(
        global - QPointF(screen->geometry().topLeft()), screen->geometry(), screen->devicePixelRatio()));
    if (!m_pointerKnown)
        m_origin = m_reader->pointerPosition();
    m_pointerKnown = true;
    sample();
}

void StillPick::pressed(StillWindow *window, const QPointF &local, Qt::MouseButton button)
{
    if (button != Qt::LeftButton) {
        finish(false);
        return;
    }
    m_leftHeld = true;
    pointerAt(window, local);
}

void StillPick::released(StillWindow *window, const QPointF &local, Qt::MouseButton button)
{
    // Only a press on the still counts: the release of the press that asked for it is not a pick.
    if (button != Qt::LeftButton || !m_leftHeld)
        return;
    pointerAt(window, local);
    finish(true);
}

void StillPick::keyPressed(const QKeyEvent *key)
{
    if (key->key() == Qt::Key_Escape) {
        finish(false);
        return;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        if (m_pointerKnown)
            finish(true);
        return;
    }
    if (const std::optional<int> step = sampleSizeKeyStep(key->key())) {
        stepSampleSize(*step);
        return;
    }
    if (!m_pointerKnown)
        return;
    std::optional<QPoint> delta = pointerStep(key->key(), key->modifiers());
    // Home: back where the pick began, as over the screen.
    if (!delta && key->key() == Qt::Key_Home)
        delta = m_origin - m_reader->pointerPosition();
    if (delta) {
        m_reader->nudgePointer(*delta);
        sample();
    }
}

void StillPick::stepSampleSize(int steps)
{
    const int side = steppedSampleSize(sampleSize(), steps);
    if (side == sampleSize() || !m_mixer.chooseSampleSize)
        return;
    m_mixer.chooseSampleSize(side);
    if (m_pointerKnown)
        sample();
}

void StillPick::sample()
{
    const QPoint hotSpot = m_reader->pointerPosition();
    const platform::StillScreenReader::Part *part = m_reader->partAt(hotSpot);
    if (!part)
        return;
    const LoupeBlock block = loupeBlock(hotSpot, part->deviceRect);
    const std::optional<QImage> pixels = m_reader->block(block.rect);
    if (!pixels)
        return;
    // The square, cut to this screen's part, lies in the block, as over the screen.
    const QRect square = sampleSquare(hotSpot, sampleSize(), part->deviceRect).translated(-block.rect.topLeft());
    const QColor color = averageColor(*pixels, square);
    const bool dark = isDarkSample(color);
    if (dark != m_pointerOverDark) {
        m_pointerOverDark = dark;
        for (const auto &window : m_windows)
            window->setCursor(pointerPictureOf(dark ? m_overDark : m_overLight));
    }
    Q_EMIT sampled(color);

    // The loupe stands inside the window of the screen the hot spot is on, beside it; the others
    // hide theirs.
    QVarLengthArray<LoupeScreen, 4> screens;
    // The still's device pixels scale the whole desktop about its corner.
    for (const auto &window : m_windows) {
        const QScreen *screen = window->stillScreen();
        screens.append({screen->geometry(), screen->devicePixelRatio(),
            devicePlace(screen->geometry(), screen->devicePixelRatio()).topLeft()});
    }
    for (const auto &window : m_windows) {
        const QScreen *screen = window->stillScreen();
        if (devicePlace(screen->geometry(), screen->devicePixelRatio()) != part->deviceRect) {
            if (window->hasLoupe())
                window->loupe()->hide();
            continue;
        }
        LoupeWindow *loupe = window->loupe();
        const QPoint place = loupePlace(hotSpot, loupe->size(), screens) - screen->geometry().topLeft();
        // As the loupe over the screen shows it: HTML hex unless the mixer shows Basic hex.
        const Notation notation = m_mixer.notation() == Notation::BasicHex ? Notation::BasicHex : Notation::HtmlHex;
        loupe->setSampleSquare(square);
        loupe->showBlock(*pixels, block.centre, *codeLabelText(notation, {color.red(), color.green(), color.blue()}));
        loupe->move(place);
        loupe->show();
    }
}

void StillPick::finish(bool adopt)
{
    if (m_windows.empty())
        return;
    // Deleted later: the event that ends the pick is still being delivered to one of them.
    // Nothing they still deliver reaches the pick.
    for (auto &window : m_windows) {
        window->disconnect(this);
        window->hide();
        window.release()->deleteLater();
    }
    m_windows.clear();
    m_reader.reset();
    if (adopt)
        Q_EMIT ended();
    else
        Q_EMIT cancelled(m_before);
}

} // namespace tintavo
