// SPDX-License-Identifier: MIT
#include "mixer/mixerplacement.h"

#include "core/numtext.h"
#include "core/placement.h"
#include "core/settingkeys.h"
#include "core/units.h"
#include "platform/settingsstore.h"
#include "platform/windowplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace tintavo {

MixerPlacement::MixerPlacement(QWidget *window, platform::SettingsStore &store) : m_window(window), m_store(store) { }

void MixerPlacement::restore()
{
    const TwipsRect outer = toTwips(platform::outerGeometry(m_window));
    const float screenWidth = float(QGuiApplication::primaryScreen()->geometry().width() * kTwipsPerPixel);
    const double left
        = *readSetting(keys::windowLeft, m_store.value(keys::windowLeft), screenWidth - float(outer.width));
    const double top = *readSetting(keys::windowTop, m_store.value(keys::windowTop));
    m_storedPosition = QPointF(left, top);
    placeFromStored();
    setOnTop(true);
    settle();
}

void MixerPlacement::placeFromStored()
{
    // The stored place kept on the primary screen with the window's outer size as it is known now.
    // The window's left and top are the outer frame's; the primary screen may not start at 0, 0.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const TwipsRect screenTwips = toTwips(QRect(QPoint(), screen.size()));
    const TwipsRect outer = toTwips(platform::outerGeometry(m_window));
    const QPointF placed = clampToScreen(float(m_storedPosition.x()), float(m_storedPosition.y()), float(outer.width),
        float(outer.height), float(screenTwips.width), float(screenTwips.height));
    const QPoint want = screen.topLeft() + QPoint(twipsToPixels(placed.x()), twipsToPixels(placed.y()));
    if (platform::outerGeometry(m_window).topLeft() != want)
        m_window->move(want);
}

void MixerPlacement::settle()
{
    if (m_settled || !m_window->isVisible() || m_window->frameGeometry() == m_window->geometry())
        return;
    m_settled = true;
    placeFromStored();
}

QList<platform::SettingsStore::Change> MixerPlacement::positionToStore() const
{
    // Where the place is not known (Wayland) the stored one stays: the last place an X session
    // knew, for the next one, rather than the 0, 0 that the toolkit reports there.
    if (!platform::windowLimits().placeKnown)
        return {};
    const TwipsRect outer = toTwips(platform::outerGeometry(m_window));
    return {{keys::windowLeft, singleText(float(outer.left))}, {keys::windowTop, singleText(float(outer.top))}};
}

void MixerPlacement::setOnTop(bool onTop)
{
    m_onTop = onTop;
    platform::place(m_window, onTop, platform::outerGeometry(m_window));
}

void MixerPlacement::chooseOnTop(bool onTop)
{
    setOnTop(onTop);
    m_store.write(keys::onTop, QString::number(onTop ? 1 : 0));
}

std::optional<bool> MixerPlacement::storedChoice() const
{
    if (const auto stored = readSetting(keys::onTop, m_store.value(keys::onTop)))
        return *stored == 1;
    return std::nullopt;
}

void MixerPlacement::leaveTop()
{
    if (m_onTop)
        platform::place(m_window, false, platform::outerGeometry(m_window));
}

void MixerPlacement::returnToTop()
{
    if (m_onTop)
        platform::place(m_window, true, platform::outerGeometry(m_window));
}

} // namespace tintavo
