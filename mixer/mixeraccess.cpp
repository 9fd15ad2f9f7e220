// SPDX-License-Identifier: MIT
// The mixer from the keyboard and for a screen reader: the order Tab visits the controls in, the
// keys each one takes (each doing what the mouse does there), and the names that say the state.
#include "core/gridstep.h"
#include "core/packedcolor.h"
#include "mixer/csscolor.h"
#include "mixer/editing.h"
#include "mixer/mixerwindow.h"
#include "mixer/notation.h"
#include "mixer/picksession.h"
#include "platform/accessiblecontrol.h"
#include "widgets/colorbox.h"
#include "widgets/draglabel.h"
#include "widgets/focusoverlay.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QToolButton>

#include <cmath>
#include <optional>

namespace tintavo {

using platform::AccessibleFace;
using platform::setAccessibleFace;

namespace {

constexpr int kCellsPerRow = 8;

QString hexCode(const QColor &color)
{
    return u'#' + codeLabelText(Notation::HtmlHex, {color.red(), color.green(), color.blue()}).value_or(QString());
}

int channelValue(const Channels &channels, int channel)
{
    return channel == 0 ? channels.red : channel == 1 ? channels.green : channels.blue;
}

bool isEnter(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// Enter or Space: what a click does on a control that has no text to type into.
bool isActivation(const QKeyEvent *key)
{
    return isEnter(key) || key->key() == Qt::Key_Space;
}

} // namespace

void MixerWindow::describeControls()
{
    // A window with a frame and a title, which a screen reader follows while it is active.
    setAccessibleFace(this, {QAccessible::Window, {}, {}, {}, 0});

    for (int i = 0; i < 3; ++i) {
        m_channelFocus[i] = new FocusOverlay(m_channelValue[i]);
        m_channelFocus[i]->setObjectName(QStringLiteral("channelFocus%1").arg(i));
    }
    describeBars();

    for (int i = 0; i < 16; ++i) {
        m_cells[i]->setFocusPolicy(Qt::TabFocus);
        setAccessibleFace(m_cells[i],
            {QAccessible::Button,
                [this, i] { return tr("カスタム色 %1, %2").arg(i + 1).arg(hexCode(m_customCells->color(i))); },
                [this, i] { adoptCell(i); }, {}, 0});
        m_cells[i]->setAccessibleDescription(tr("Enterで選択、Shift+Enterで現在の色を記憶"));
    }

    for (DragLabel *step : {m_stepDown, m_stepUp}) {
        step->setFocusPolicy(Qt::TabFocus);
        const int amount = step == m_stepUp ? +16 : -16;
        setAccessibleFace(step,
            {QAccessible::Button, [step] { return step->toolTip(); }, [this, amount] { stepAllChannels(amount); }, {},
                0});
    }

    m_peekFocus = new FocusOverlay(m_peekLabel);
    m_peekFocus->setObjectName(QStringLiteral("peekFocus"));
    setAccessibleFace(m_peekFocus,
        {QAccessible::Button, [] { return tr("peek: 画面から色を取得"); }, [this] { startOneClickPick(); }, {}, 0});
    m_peekFocus->setAccessibleDescription(tr("Spaceで開始、矢印キーで移動、Enterで決定、Escで取り消し"));

    // Enter opens the same line a double-click does.
    m_codeLabel->setFocusPolicy(Qt::TabFocus);
    setAccessibleFace(m_codeLabel,
        {QAccessible::Button, [this] { return tr("色のコード %1: Enterで編集").arg(m_codeLabel->text()); },
            [this] { editCode(); }, {}, 0});
    m_codeLabel->setAccessibleDescription(tr("色のテキストを入力してEnterで適用、Escで取り消し"));

    m_swatch->setFocusPolicy(Qt::TabFocus);
    setAccessibleFace(m_swatch,
        {QAccessible::Button, [this] { return tr("現在の色 %1: クリックでコピー").arg(hexCode(m_color->color())); },
            [this] { swatchReleased(Qt::LeftButton); }, {}, 0});
    m_swatch->setAccessibleDescription(tr("Ctrl+Cでもコピー、右クリックで色ダイアログ"));

    // The picture buttons say in words what their icons show.
    for (QToolButton *button : {m_chartButton, m_previewButton, m_dialogButton, m_helpButton})
        button->setAccessibleName(button->toolTip());
    m_notationList->setAccessibleName(tr("出力形式"));
    m_notationList->view()->setAccessibleName(m_notationList->accessibleName());

    // Reading order: the tool bar from left to right, the three bars from the top, then the
    // bottom strip from left to right. Kept as a list of our own: the controls were made in the
    // order they lie over each other, and the toolkit's chain follows that order.
    m_tabOrder = {m_chartButton, m_previewButton, m_dialogButton, m_topBox, m_notationList, m_helpButton,
        m_channelFocus[0], m_channelFocus[1], m_channelFocus[2]};
    for (ColorBox *cell : m_cells)
        m_tabOrder.append(cell);
    // The code label stands above "peek", both left of the swatch.
    m_tabOrder << m_stepDown << m_stepUp << m_codeLabel << m_peekFocus << m_swatch;
    m_chartButton->setFocus();
}

void MixerWindow::describeBars()
{
    static const char *const kTips[3] = {QT_TR_NOOP("ドラッグで赤の値(0-255)"), QT_TR_NOOP("ドラッグで緑の値(0-255)"),
        QT_TR_NOOP("ドラッグで青の値(0-255)")};
    static const char *const kChannelNames[3] = {QT_TR_NOOP("赤 %1"), QT_TR_NOOP("緑 %1"), QT_TR_NOOP("青 %1")};
    const ColorModel model = m_color->model();
    // The bars' own menu, which shows nowhere until it is opened.
    const QString menuTip = u'\n' + tr("右クリックかAlt+Mでモデルを選択(RGB、HSV、HSL、OKLCH)");
    for (int i = 0; i < 3; ++i) {
        if (model == ColorModel::Rgb) {
            m_channelValue[i]->setToolTip(tr(kTips[i]) + menuTip);
            // The number is in the name too, as it stands next to the bar; the value is what a
            // reader's slider commands read and set.
            AccessibleFace bar {QAccessible::Slider,
                [this, i] { return tr(kChannelNames[i]).arg(m_color->captions()[i]); }, {},
                platform::AccessibleValue {}, 0};
            bar.value->current = [this, i] { return channelValue(m_color->state().channels(), i); };
            bar.value->set = [this, i](int value) { m_color->setCaption(i, QString::number(value)); };
            setAccessibleFace(m_channelFocus[i], std::move(bar));
            m_channelFocus[i]->setAccessibleDescription(tr("←→で1、PageUp/PageDownで16、Home/Endで0/255"));
            continue;
        }
        const ChannelRange &range = channelRange(model, i);
        const QString top = channelValueText(model, i, range.maximum);
        m_channelValue[i]->setToolTip(tr("ドラッグで%1の値(0-%2)").arg(barName(i), top) + menuTip);
        // The reader's slider commands count whole units, chroma in thousandths.
        const double scale = range.unit == ChannelUnit::Chroma ? 1000 : 1;
        const auto spoken = [this, i, model] {
            const double value = m_color->state().values()[size_t(i)];
            const QString number = shortDecimalText(value, channelRange(model, i).decimals);
            switch (channelRange(model, i).unit) {
            case ChannelUnit::Degrees:
                return tr("%1 %2度").arg(barName(i), number);
            case ChannelUnit::Percent:
                return tr("%1 %2パーセント").arg(barName(i), number);
            default:
                return barName(i) + u' ' + number;
            }
        };
        AccessibleFace bar {QAccessible::Slider, spoken, {},
            platform::AccessibleValue {0, int(std::lround(range.maximum * scale)), 1, {}, {}}, 0};
        bar.value->current
            = [this, i, scale] { return int(std::lround(m_color->state().values()[size_t(i)] * scale)); };
        bar.value->set = [this, i, scale](int value) { m_color->setValue(i, value / scale); };
        setAccessibleFace(m_channelFocus[i], std::move(bar));
        m_channelFocus[i]->setAccessibleDescription(
            tr("←→で%1、PageUp/PageDownで%2、Home/Endで0/%3")
                .arg(channelValueText(model, i, range.keyStep), channelValueText(model, i, range.maximum / 16), top));
    }
}

bool MixerWindow::focusNextPrevChild(bool next)
{
    const qsizetype count = m_tabOrder.size();
    // Tab from the code's editor goes on from the code label, whose place it takes.
    QWidget *from = focusWidget() == m_codeEditor ? m_codeLabel : focusWidget();
    const qsizetype at = m_tabOrder.indexOf(from);
    for (qsizetype step = 1; step <= count; ++step) {
        const qsizetype i = at < 0 ? (next ? step - 1 : count - step) : (at + (next ? step : -step) + count) % count;
        QWidget *candidate = m_tabOrder[i];
        if (candidate->isVisibleTo(this) && candidate->isEnabled()) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

void MixerWindow::announceColor()
{
    // The swatch tells of its own colour.
    for (QWidget *bar : m_channelFocus) {
        platform::accessibleNameChanged(bar);
        platform::accessibleValueChanged(bar);
    }
}

void MixerWindow::wireKeys()
{
    // Copies as a click on the swatch does, wherever the focus is in the window.
    auto *copy = new QShortcut(QKeySequence::Copy, this);
    connect(copy, &QShortcut::activated, this, [this] { swatchReleased(Qt::LeftButton); });

    for (int i = 0; i < 3; ++i) {
        connect(m_channelFocus[i], &FocusOverlay::keyPressed, this,
            [this, i](QKeyEvent *key, bool *handled) { barKey(i, key, handled); });
    }
    for (int i = 0; i < 16; ++i) {
        connect(m_cells[i], &ColorBox::keyPressed, this,
            [this, i](QKeyEvent *key, bool *handled) { cellKey(i, key, handled); });
    }
    connect(m_swatch, &ColorBox::keyPressed, this, [this](QKeyEvent *key, bool *handled) {
        if ((*handled = isActivation(key)))
            swatchReleased(Qt::LeftButton);
    });
    connect(m_stepUp, &DragLabel::keyPressed, this, [this](QKeyEvent *key, bool *handled) {
        if ((*handled = isActivation(key)))
            stepAllChannels(+16);
    });
    connect(m_codeLabel, &DragLabel::keyPressed, this, [this](QKeyEvent *key, bool *handled) {
        if ((*handled = isEnter(key)))
            editCode();
    });
    connect(m_stepDown, &DragLabel::keyPressed, this, [this](QKeyEvent *key, bool *handled) {
        if ((*handled = isActivation(key)))
            stepAllChannels(-16);
    });
    // Space starts a pick without a button held; from then on the pick has the keys (the arrows
    // nudge the pointer, Enter adopts, Esc cancels).
    connect(m_peekFocus, &FocusOverlay::keyPressed, this, [this](QKeyEvent *key, bool *handled) {
        if (*handled || isPicking() || key->key() != Qt::Key_Space)
            return;
        *handled = true;
        startOneClickPick();
    });
}

void MixerWindow::barKey(int channel, const QKeyEvent *key, bool *handled)
{
    // The menu key (or Shift+F10) opens the model menu, as on any control with a menu.
    if (key->key() == Qt::Key_Menu || (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier)) {
        *handled = true;
        const QWidget *bar = m_channelFocus[size_t(channel)];
        openModelMenu(bar->mapToGlobal(bar->rect().bottomLeft()));
        return;
    }
    if (const ColorModel model = m_color->model(); model != ColorModel::Rgb) {
        if (const auto value
            = channelKeyValue(model, channel, key->key(), m_color->state().values()[size_t(channel)])) {
            *handled = true;
            m_color->setValue(channel, *value);
        }
        return;
    }
    if (const std::optional<int> value = barKeyValue(key->key(), channelValue(m_color->state().channels(), channel))) {
        *handled = true;
        m_color->setCaption(channel, QString::number(*value));
    }
}

void MixerWindow::cellKey(int index, const QKeyEvent *key, bool *handled)
{
    *handled = true;
    // The menu key (or Shift+F10) opens the palette menu, as on any control with a menu.
    if (key->key() == Qt::Key_Menu || (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier)) {
        const ColorBox *cell = m_cells[size_t(index)];
        openPaletteMenu(cell->mapToGlobal(cell->rect().bottomLeft()));
        return;
    }
    if (isActivation(key)) {
        // Shift+Enter stores, as the right button does.
        cellReleased(index, key->modifiers() & Qt::ShiftModifier ? Qt::RightButton : Qt::LeftButton);
        return;
    }
    const std::optional<int> step = gridArrowStep(key->key(), kCellsPerRow);
    if (!step) {
        *handled = false;
        return;
    }
    const int next = index + *step;
    if (next >= 0 && next < int(m_cells.size()))
        m_cells[next]->setFocus(Qt::TabFocusReason);
}

} // namespace tintavo
