// SPDX-License-Identifier: MIT
#pragma once

#include "core/colorhistory.h"
#include "platform/settingsstore.h"

#include <QColor>
#include <QList>
#include <QObject>

#include <optional>

namespace tintavo {

// The history of adopted and copied colours as the program keeps it: restored from the settings
// file's [History] section and stored there, in one line, with the colour at the close. Not at
// each change: the first click of the double-click that ends the program at once, storing
// nothing, copies.
class HistoryModel : public QObject
{
    Q_OBJECT
public:
    explicit HistoryModel(platform::SettingsStore &store, QObject *parent = nullptr);

    void restore();
    // Puts `color` first.
    void remember(const QColor &color);
    // The line to store at the close; none when the history is as it was restored.
    std::optional<platform::SettingsStore::Change> changeToStore() const;
    const QList<QColor> &colors() const { return m_history.colors(); }

Q_SIGNALS:
    void changed();

private:
    ColorHistory m_history;
    bool m_changed = false;
    platform::SettingsStore &m_store;
};

} // namespace tintavo
