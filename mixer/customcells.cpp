#include "mixer/customcells.h"

#include "core/packedcolor.h"
#include "core/settingkeys.h"
#include "platform/colordialog.h"
#include "platform/controls.h"
#include "platform/settingsstore.h"

namespace tintavo {

CustomCells::CustomCells(const Boxes &boxes, platform::SettingsStore &store) : m_boxes(boxes), m_store(store) { }

void CustomCells::restore()
{
    for (int i = 0; i < int(m_boxes.size()); ++i) {
        const SettingKey key = cellKey(i);
        m_boxes[i]->setColor(colorFromPacked(int(*readSetting(key, m_store.value(key)))));
    }
}

QColor CustomCells::color(int index) const
{
    return m_boxes[index]->color();
}

void CustomCells::show(int index, const QColor &color)
{
    if (index >= 0 && index < int(m_boxes.size()))
        m_boxes[index]->setColor(color);
}

void CustomCells::store(int index, const QColor &color)
{
    m_boxes[index]->setColor(color);
    m_store.write(cellKey(index), QString::number(packedFromColor(color)));
}

void CustomCells::runDialog(QWidget *owner, const QColor &start, const std::function<void(const QColor &)> &adopt)
{
    platform::ColorDialog::CustomColors custom;
    for (int i = 0; i < int(m_boxes.size()); ++i)
        custom[i] = m_boxes[i]->color();
    const platform::ColorDialog::Outcome outcome = platform::ColorDialog::run(owner, start, custom);
    if (outcome.chosen)
        adopt(*outcome.chosen);
    // Stored as the cells show them: opaque, whatever the dialog made of a colour; all sixteen in
    // one rewrite.
    QList<platform::SettingsStore::Change> changes;
    for (int i = 0; i < int(m_boxes.size()); ++i) {
        const int packed = packedFromColor(outcome.custom[i]);
        m_boxes[i]->setColor(colorFromPacked(packed));
        changes.append({cellKey(i), QString::number(packed)});
    }
    m_store.write(changes);
}

} // namespace tintavo
