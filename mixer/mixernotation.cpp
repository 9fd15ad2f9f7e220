// SPDX-License-Identifier: MIT
// The notation the user writes, the last item of the notation list: its template restored from
// the settings file, shown as the item's text, and edited in a small dialog opened from the
// list's context menu or with F2 on the list.
#include "core/settingkeys.h"
#include "mixer/mixerwindow.h"
#include "mixer/notationdialog.h"
#include "platform/settingsstore.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QMenu>
#include <QPointer>
#include <QShortcut>

namespace tintavo {

void MixerWindow::wireCustomNotation()
{
    m_notationList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_notationList, &QComboBox::customContextMenuRequested, this,
        [this](const QPoint &at) { openNotationMenu(m_notationList->mapToGlobal(at)); });
    // On the list: F2 edits, as it renames in a file manager, in its open popup too; the menu key
    // (or Shift+F10) opens the menu, as on any control with one.
    const auto bind = [this](QWidget *on, const QKeySequence &key, auto run) {
        auto *shortcut = new QShortcut(key, on);
        shortcut->setContext(Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this, run);
    };
    bind(m_notationList, QKeySequence(Qt::Key_F2), [this] { editCustomNotation(); });
    bind(m_notationList->view(), QKeySequence(Qt::Key_F2), [this] {
        m_notationList->hidePopup();
        // Once the key press that closed the popup is done with.
        QMetaObject::invokeMethod(this, &MixerWindow::editCustomNotation, Qt::QueuedConnection);
    });
    const auto menuBelow
        = [this] { openNotationMenu(m_notationList->mapToGlobal(m_notationList->rect().bottomLeft())); };
    bind(m_notationList, QKeySequence(Qt::Key_Menu), menuBelow);
    bind(m_notationList, QKeySequence(Qt::SHIFT | Qt::Key_F10), menuBelow);
    // Before the key that opens the list is added to what a screen reader is told of it.
    m_notationList->setAccessibleDescription(tr("F2で自作の形式を編集"));
}

void MixerWindow::openNotationMenu(const QPoint &global)
{
    QMenu menu(this);
    QAction *edit = menu.addAction(tr("自作の形式を編集..."));
    edit->setObjectName(QStringLiteral("editCustomNotation"));
    edit->setShortcut(QKeySequence(Qt::Key_F2));
    // The dialog opens once the menu is gone, not from within its event loop.
    if (menu.exec(global) == edit)
        editCustomNotation();
}

void MixerWindow::restoreCustomNotation()
{
    m_customTemplate = notationTemplateFromStored(m_store.value(keys::notationTemplate));
    showCustomNotationItem();
}

void MixerWindow::showCustomNotationItem()
{
    const int item = int(Notation::Custom);
    m_notationList->setItemText(item, m_customTemplate);
    // A screen reader says what the item is before reading out the braces.
    m_notationList->setItemData(item, tr("自作の形式 %1").arg(m_customTemplate), Qt::AccessibleTextRole);
    m_notationList->setItemData(item, tr("自作の形式: 右クリックかF2で編集"), Qt::ToolTipRole);
}

void MixerWindow::editCustomNotation()
{
    if (isPicking())
        return;
    // As for the help window: an always-on-top mixer leaves the top while the dialog is open.
    m_placement.leaveTop();
    QPointer<NotationDialog> dialog = new NotationDialog(m_customTemplate, m_color->state().channels(), this);
    endFromModal(dialog);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    const QString written = dialog ? dialog->notationTemplate() : QString();
    delete dialog.data();
    // A shutdown that came while the dialog was open has closed the mixer; nothing more is stored.
    if (m_closed)
        return;
    m_placement.returnToTop();
    if (!accepted)
        return;
    m_customTemplate = written;
    m_store.write(keys::notationTemplate, storedNotationTemplate(m_customTemplate));
    showCustomNotationItem();
    // A template written is one to copy with: the list turns to it, as a choice of the user's.
    selectNotation(int(Notation::Custom));
}

} // namespace tintavo
