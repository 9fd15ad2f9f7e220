// SPDX-License-Identifier: MIT
#include "core/contrast.h"
#include "core/packedcolor.h"
#include "core/settingkeys.h"
#include "core/units.h"
#include "mixer/csscolor.h"
#include "mixer/editing.h"
#include "mixer/mixerwindow.h"
#include "mixer/picksession.h"
#include "platform/clipboard.h"
#include "platform/fonts.h"
#include "platform/settingsstore.h"
#include "platform/windowplacement.h"
#include "widgets/channelbar.h"
#include "widgets/colorbox.h"
#include "widgets/draglabel.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>

namespace tintavo {

// The close and the mouse on the bars, the swatch and the cells.

// A close that came in during the restore ends it; the start's show() that follows must not bring
// the window back.
void MixerWindow::setVisible(bool visible)
{
    if (visible && m_closed)
        return;
    QWidget::setVisible(visible);
}

void MixerWindow::closeEvent(QCloseEvent *event)
{
    if (m_restoring) {
        m_closeAfterRestore = true;
        event->ignore();
        return;
    }
    m_closed = true;
    storeOnClose();
    event->accept();
}

void MixerWindow::storeStartValues()
{
    if (!m_startValues.isEmpty())
        m_store.write(std::exchange(m_startValues, {}));
}

void MixerWindow::storeOnClose()
{
    // A pick's copy still waiting for the focus goes into the history stored here and onto the
    // clipboard handed over at the end, not after them.
    m_pick->copyWaitingNow();
    storeStartValues();
    // One rewrite for the colour, the place and the history; a lock held by another copy does not
    // hold up the close.
    QList<platform::SettingsStore::Change> changes {{keys::color, QString::number(packedFromColor(m_color->color()))}};
    changes += m_placement.positionToStore();
    if (const auto history = m_history->changeToStore())
        changes.append(*history);
    m_store.write(changes);
    m_pick->close();
    // The other windows go in this order; a window that is not made yet is passed over.
    if (m_help)
        m_help->reject();
    delete m_preview.data();
    delete m_chart.data();
    delete m_historyWindow.data();
    QCoreApplication::processEvents();
}

void MixerWindow::barPressed(int channel, const QMouseEvent *event)
{
    const double x = event->position().x();
    // Any button drags; the right one's click without a move opens the model menu instead.
    if (event->button() == Qt::RightButton && !m_barDrag) {
        m_menuPress = {channel, x};
        return;
    }
    m_barDrag = channel;
    barMoved(channel, x);
}

void MixerWindow::barMoved(int channel, double x)
{
    if (m_menuPress && x != m_menuPress->second)
        m_barDrag = std::exchange(m_menuPress, std::nullopt)->first;
    if (!m_barDrag)
        return;
    if (m_color->model() == ColorModel::Rgb)
        m_color->setCaption(channel, barValueText(x));
    else
        m_color->setValue(channel, channelValueAtOffset(m_color->model(), channel, x));
}

void MixerWindow::barReleased(int channel, const QMouseEvent *event)
{
    if (m_menuPress && event->position().x() == m_menuPress->second) {
        m_menuPress.reset();
        openModelMenu(event->globalPosition().toPoint());
        return;
    }
    barMoved(channel, event->position().x());
    m_barDrag.reset();
}

void MixerWindow::stepAllChannels(int step)
{
    if (m_color->model() == ColorModel::Rgb)
        m_color->setCaptions(steppedCaptions(m_color->captions(), step));
    else
        m_color->setValues(steppedModelValues(m_color->model(), m_color->state().values(), step));
}

void MixerWindow::swatchReleased(Qt::MouseButton button)
{
    m_listOpenedSinceSwatchClick = false;
    if (button == Qt::LeftButton)
        copyColor();
    else
        runColorDialog();
}

void MixerWindow::copyColor()
{
    // The new text replaces every format the clipboard held: emptied and filled in one step. A
    // separate emptying first gave the selection away and took it back, and a clipboard manager
    // asking for the text in between was refused.
    if (const auto text = clipboardText(m_notation, m_color->state(), m_customTemplate))
        platform::setClipboardText(*text);
    else
        platform::clearClipboard();
    platform::beep();
    remember(m_color->color());
}

void MixerWindow::cellReleased(int index, Qt::MouseButton button)
{
    if (button == Qt::LeftButton)
        adoptCell(index);
    else if (button == Qt::RightButton)
        storeCell(index);
    else if (button == Qt::MiddleButton)
        openPaletteMenu(QCursor::pos());
}

void MixerWindow::adoptCell(int index)
{
    m_color->setColor(m_customCells->color(index));
    QCoreApplication::processEvents();
}

void MixerWindow::storeCell(int index)
{
    m_customCells->store(index, m_color->color());
}

void MixerWindow::runColorDialog()
{
    m_customCells->runDialog(this, m_color->color(), [this](const QColor &chosen) {
        m_color->setColor(chosen);
        QCoreApplication::processEvents();
    });
}

} // namespace tintavo
