// SPDX-License-Identifier: MIT
#include "mixer/historymodel.h"

#include "core/settingkeys.h"
#include "platform/settingsstore.h"

namespace tintavo {

HistoryModel::HistoryModel(platform::SettingsStore &store, QObject *parent) : QObject(parent), m_store(store) { }

void HistoryModel::restore()
{
    m_history = ColorHistory::fromStoredText(m_store.value(keys::history).value_or(QString()));
    Q_EMIT changed();
}

void HistoryModel::remember(const QColor &color)
{
    if (!m_history.remember(color))
        return;
    m_store.write(keys::history, m_history.storedText());
    Q_EMIT changed();
}

} // namespace tintavo
