// SPDX-License-Identifier: MIT
#pragma once

#include "platform/settingsstore.h"

#include <QColor>
#include <QList>
#include <QObject>

#include <array>
#include <functional>

class QWidget;

namespace tintavo {

namespace platform {
class SettingsStore;
} // namespace platform

// The sixteen custom colours below the channel bars, which the mixer's cells render: what the
// settings file keeps of them ("00" to "15"), and their round trip through the colour dialog.
class CustomCells : public QObject
{
    Q_OBJECT
public:
    static constexpr int kCount = 16;
    explicit CustomCells(platform::SettingsStore &store, QObject *parent = nullptr);

    // Takes the stored colours; a cell never stored is white.
    void restore();
    QColor color(int index) const { return m_colors[size_t(index)]; }
    // Sets a cell's colour without storing it (pictures of the window); an index outside the
    // sixteen is passed over.
    void show(int index, const QColor &color);
    // Sets a cell's colour and stores it under the cell's key.
    void store(int index, const QColor &color);
    // Sets and stores all sixteen, in one rewrite of the settings file; the store's answer.
    platform::SettingsStore::WriteResult storeAll(const QList<QColor> &colors);
    QList<QColor> colors() const { return QList<QColor>(m_colors.begin(), m_colors.end()); }
    // Runs the colour dialog from `start` with the cells as its custom colours; on OK `adopt` is
    // given the choice. Then, OK or not, the cells and all sixteen keys take the dialog's custom
    // colours.
    void runDialog(QWidget *owner, const QColor &start, const std::function<void(const QColor &)> &adopt);

Q_SIGNALS:
    void changed(int index);

private:
    void set(int index, const QColor &color);

    std::array<QColor, kCount> m_colors;
    platform::SettingsStore &m_store;
};

} // namespace tintavo
