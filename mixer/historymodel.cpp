// SPDX-License-Identifier: MIT
#include "mixer/historymodel.h"

#include "core/settingkeys.h"

namespace tintavo {

// Pairs the colour history with a flag that restore() clears and remember() sets when the history
// reports a change, so that changeToStore() offers a line only then; writing it is left to the
// caller.
HistoryModel::HistoryModel(platform::SettingsStore &store, QObject *parent) : QObject(parent), m_store(store) { }

void HistoryModel::restore()
{
    m_history = ColorHistory::fromStoredText(m_store.value(keys::history).value_or(QString()));
    m_changed = false;
    Q_EMIT changed();
}

void HistoryModel::remember(const QColor &color)
{
    if (!m_history.remember(color))
        return;
    m_changed = true;
    Q_EMIT changed();
}

std::optional<platform::SettingsStore::Change> HistoryModel::changeToStore() const
{
    if (!m_changed)
        return std::nullopt;
    return platform::SettingsStore::Change {keys::history, m_history.storedText()};
}

} // namespace tintavo
