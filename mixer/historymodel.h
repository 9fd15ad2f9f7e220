// SPDX-License-Identifier: MIT
#pragma once

#include "core/colorhistory.h"

#include <QColor>
#include <QList>
#include <QObject>

namespace tintavo {

namespace platform {
class SettingsStore;
} // namespace platform

// The history of adopted and copied colours as the program keeps it: restored from the settings
// file's [History] section and stored there at every change, in one line.
class HistoryModel : public QObject
{
    Q_OBJECT
public:
    explicit HistoryModel(platform::SettingsStore &store, QObject *parent = nullptr);

    void restore();
    // Puts `color` first and stores the history when that changed it.
    void remember(const QColor &color);
    const QList<QColor> &colors() const { return m_history.colors(); }

Q_SIGNALS:
    void changed();

private:
    ColorHistory m_history;
    platform::SettingsStore &m_store;
};

} // namespace tintavo
