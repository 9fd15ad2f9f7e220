// SPDX-License-Identifier: MIT
#include "mixer/customcells.h"

#include "core/packedcolor.h"
#include "core/settingkeys.h"
#include "platform/colordialog.h"
#include "platform/settingsstore.h"

namespace tintavo {

// Keeps the cell colours in memory and mirrors them to the settings store, one key a cell, as the
// decimal text of a packed colour. The constructor fills the cells with white and emits nothing;
// from then on each assignment goes through set(), which announces the cell by its index.
// restore() brings in the stored values, and the dialog's result comes back through the same path.
CustomCells::CustomCells(platform::SettingsStore &store, QObject *parent) : QObject(parent), m_store(store)
{
    m_colors.fill(colorFromPacked(kWhite));
}

void CustomCells::restore()
{
    for (int i = 0; i < kCount; ++i) {
        const SettingKey key = cellKey(i);
        set(i, colorFromPacked(int(*readSetting(key, m_store.value(key)))));
    }
}

void CustomCells::show(int index, const QColor &color)
{
    if (index >= 0 && index < kCount)
        set(index, color);
}

void CustomCells::store(int index, const QColor &color)
{
    set(index, color);
    m_store.write(cellKey(index), QString::number(packedFromColor(color)));
}

platform::SettingsStore::WriteResult CustomCells::storeAll(const QList<QColor> &colors)
{
    // A list shorter than the cells leaves the remaining cells and their keys as they were;
    // entries past the last cell are ignored.
    QList<platform::SettingsStore::Change> changes;
    for (int i = 0; i < kCount && i < colors.size(); ++i) {
        const int packed = packedFromColor(colors.at(i));
        set(i, colorFromPacked(packed));
        changes.append({cellKey(i), QString::number(packed)});
    }
    return m_store.write(changes);
}

void CustomCells::runDialog(QWidget *owner, const QColor &start, const std::function<void(const QColor &)> &adopt)
{
    platform::ColorDialog::CustomColors custom;
    for (int i = 0; i < kCount; ++i)
        custom[i] = m_colors[size_t(i)];
    const platform::ColorDialog::Outcome outcome = platform::ColorDialog::run(owner, start, custom);
    // `adopt` runs before the cells take the dialog's colours, so a callback that reads colors()
    // still sees the earlier ones.
    if (outcome.chosen)
        adopt(*outcome.chosen);
    // Stored as the cells show them: opaque, whatever the dialog made of a colour; all sixteen in
    // one rewrite.
    QList<platform::SettingsStore::Change> changes;
    for (int i = 0; i < kCount; ++i) {
        const int packed = packedFromColor(outcome.custom[i]);
        set(i, colorFromPacked(packed));
        changes.append({cellKey(i), QString::number(packed)});
    }
    m_store.write(changes);
}

void CustomCells::set(int index, const QColor &color)
{
    // The colour is in place before the signal, so a slot that asks for color(index) gets the new
    // one. The index must already be within the array; show() checks it first.
    m_colors[size_t(index)] = color;
    Q_EMIT changed(index);
}

} // namespace tintavo
