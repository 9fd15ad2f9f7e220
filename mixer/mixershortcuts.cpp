// SPDX-License-Identifier: MIT
// The mixer's shortcuts: a key for each tool button and for "peek", F1 for the help window and
// Ctrl+Q to end the program, each said in its control's tooltip and in what a screen reader is
// told of it.
#include "mixer/mixerwindow.h"
#include "widgets/draglabel.h"
#include "widgets/focusoverlay.h"

#include <QCheckBox>
#include <QComboBox>
#include <QShortcut>
#include <QToolButton>

#include <algorithm>

namespace tintavo {

namespace {

// "Show HTML and web colours (Alt+H)" in the tooltip of `tipped`, the key after the description
// of `described` (the control a screen reader is told of, where another one shows the tooltip).
void sayKey(QWidget *tipped, QWidget *described, const QKeySequence &key)
{
    const QString text = key.toString(QKeySequence::NativeText);
    tipped->setToolTip(tipped->toolTip() + QStringLiteral(" (") + text + u')');
    const QString description = described->accessibleDescription();
    described->setAccessibleDescription(description.isEmpty() ? text : description + QStringLiteral(", ") + text);
}

} // namespace

void MixerWindow::wireShortcuts()
{
    const auto bind = [this](const QKeySequence &key, Qt::ShortcutContext context, auto run) {
        auto *shortcut = new QShortcut(key, this);
        shortcut->setContext(context);
        connect(shortcut, &QShortcut::activated, this, run);
    };
    // Wherever the program's focus is, the chart or the preview too.
    bind(QKeySequence(Qt::Key_F1), Qt::ApplicationShortcut, [this] { openHelp(); });
    sayKey(m_helpButton, m_helpButton, QKeySequence(Qt::Key_F1));
    bind(QKeySequence(Qt::CTRL | Qt::Key_Q), Qt::ApplicationShortcut, [this] { close(); });
    bind(QKeySequence(Qt::CTRL | Qt::Key_V), Qt::WindowShortcut, [this] {
        if (!isPicking())
            pasteColor();
    });

    // Latin letters, which a Japanese keyboard has as an English one does: the letters of what the
    // controls show or say in both languages ("HTML", "TOP", "peek"), else of their English words.
    // A pick in progress keeps the keys to itself.
    const auto bindLetter = [&](Qt::Key letter, QWidget *tipped, QWidget *described, auto run) {
        const QKeySequence key(Qt::ALT | letter);
        bind(key, Qt::WindowShortcut, [this, run] {
            if (!isPicking())
                run();
        });
        sayKey(tipped, described, key);
    };
    bindLetter(Qt::Key_H, m_chartButton, m_chartButton, [this] { m_chartButton->click(); });
    bindLetter(Qt::Key_V, m_previewButton, m_previewButton, [this] { m_previewButton->click(); });
    bindLetter(Qt::Key_D, m_dialogButton, m_dialogButton, [this] { m_dialogButton->click(); });
    bindLetter(Qt::Key_T, m_topBox, m_topBox, [this] { m_topBox->click(); });
    bindLetter(Qt::Key_F, m_notationList, m_notationList, [this] {
        m_notationList->setFocus(Qt::ShortcutFocusReason);
        m_listOpenedSinceSwatchClick = true;
        m_notationList->showPopup();
    });
    // As Space on "peek": the keyboard pick, its keys said in its description.
    m_peekFocus->setAccessibleDescription(
        m_peekFocus->accessibleDescription() + tr("、Ctrl+矢印キーで50ピクセル、Homeで開始位置へ"));
    bindLetter(Qt::Key_P, m_peekLabel, m_peekFocus, [this] {
        m_peekFocus->setFocus(Qt::ShortcutFocusReason);
        startOneClickPick();
    });
    // "Model": the bars' menu of models, under the bar that has the focus or the first.
    bind(QKeySequence(Qt::ALT | Qt::Key_M), Qt::WindowShortcut, [this] {
        if (isPicking())
            return;
        const auto focused = std::find(m_channelFocus.cbegin(), m_channelFocus.cend(), focusWidget());
        const QWidget *bar = focused != m_channelFocus.cend() ? *focused : m_channelFocus[0];
        openModelMenu(bar->mapToGlobal(bar->rect().bottomLeft()));
    });
    // "Recent": the history window, which has no button of its own on the mixer.
    bind(QKeySequence(Qt::ALT | Qt::Key_R), Qt::WindowShortcut, [this] {
        if (!isPicking())
            openHistory();
    });
}

void MixerWindow::endFromModal(QWidget *modal)
{
    // The help window, modal, holds the program's shortcuts off while it is open: it takes Ctrl+Q
    // itself, and the mixer's close closes it first.
    auto *end = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), modal);
    connect(end, &QShortcut::activated, this, [this] { close(); });
}

} // namespace tintavo
