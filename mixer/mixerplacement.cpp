// SPDX-License-Identifier: MIT
#include "mixer/mixerplacement.h"

#include "core/numtext.h"
#include "core/placement.h"
#include "core/settingkeys.h"
#include "platform/settingsstore.h"
#include "platform/windowplacement.h"

#include <QWidget>

namespace tintavo {

MixerPlacement::MixerPlacement(QWidget *window, platform::SettingsStore &store) : m_window(window), m_store(store) { }

void MixerPlacement::restore()
{
    m_storedLeft = readSetting(keys::windowLeft, m_store.value(keys::windowLeft));
    m_storedTop = *readSetting(keys::windowTop, m_store.value(keys::windowTop));
    placeFromStored();
    setOnTop(true);
    settle();
}

void MixerPlacement::placeFromStored()
{
    // The stored place kept on the primary screen with the window's outer size as it is known now,
    // all in device pixels. The window's left and top are the outer frame's; the primary screen
    // may not start at 0, 0.
    const QRect screen = platform::primaryScreenDeviceGeometry(m_window);
    const QRect outer = platform::outerDeviceGeometry(m_window);
    const QPoint want = screen.topLeft()
        + placeOnScreen(m_storedLeft, m_storedTop, outer.size(), screen.size(), m_window->devicePixelRatioF());
    if (outer.topLeft() != want)
        platform::moveOuterToDevice(m_window, want);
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
    const QRect outer = platform::outerDeviceGeometry(m_window);
    const double ratio = m_window->devicePixelRatioF();
    return {{keys::windowLeft, singleText(devicePixelsToTwips(outer.x(), ratio))},
        {keys::windowTop, singleText(devicePixelsToTwips(outer.y(), ratio))}};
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
