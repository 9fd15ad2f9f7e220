// SPDX-License-Identifier: MIT
#include "history/historywindow.h"

#include "core/gridstep.h"
#include "core/units.h"
#include "platform/fonts.h"
#include "widgets/closekey.h"
#include "widgets/twipsplace.h"

#include <QKeyEvent>
#include <QPushButton>

namespace tintavo {

namespace {

// The layout, in twips: the cells in rows under the palette button.
constexpr int kMargin = 90;
constexpr int kCellSide = 360;
constexpr int kCellPitch = 390;
constexpr int kButtonHeight = 345;
// With the margins and the button this comes to 90 + 345 + 90 = 525 twips, so moving the button
// row moves the whole grid.
constexpr int kGridTop = kMargin + kButtonHeight + kMargin;
// The pitch includes the gap after a cell, so the last cell's gap is taken off again: 180 + 8 *
// 390 - 30 = 3270 twips.
constexpr int kWindowWidth = 2 * kMargin + HistoryWindow::kColumns * kCellPitch - (kCellPitch - kCellSide);
constexpr int kWindowHeight = kGridTop + HistoryWindow::kRows * kCellPitch - (kCellPitch - kCellSide) + kMargin;

} // namespace

HistoryWindow::HistoryWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("HistoryWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("履歴 （クリックで色を設定、右クリックでカスタム色に保存）"));
    setFont(platform::fontInPoints(QStringLiteral("MS UI Gothic"), 9));
    setFixedSize(twips(kWindowWidth), twips(kWindowHeight));

    m_paletteButton = new QPushButton(tr("パレット..."), this);
    m_paletteButton->setObjectName(QStringLiteral("paletteButton"));
    m_paletteButton->setToolTip(tr("カスタム色と履歴を書き出す、またはファイルからカスタム色に読み込む"));
    placeTwips(m_paletteButton, kMargin, kMargin, 2400, kButtonHeight);
    connect(m_paletteButton, &QPushButton::clicked, this,
        [this] { Q_EMIT paletteMenuRequested(m_paletteButton->mapToGlobal(m_paletteButton->rect().bottomLeft())); });

    // Cells are numbered along the rows: cell 10 lies in column 2 of row 1, at 90 + 2 * 390 = 870
    // across and 525 + 390 = 915 down, in twips.
    for (int i = 0; i < int(m_cells.size()); ++i) {
        auto *cell = new ColorBox(this, ColorBox::Border::Sunken);
        cell->setObjectName(QStringLiteral("historyCell%1").arg(i));
        placeTwips(
            cell, kMargin + (i % kColumns) * kCellPitch, kGridTop + (i / kColumns) * kCellPitch, kCellSide, kCellSide);
        cell->setFocusPolicy(Qt::StrongFocus);
        connect(cell, &ColorBox::released, this, [this, i](Qt::MouseButton b) { cellReleased(i, b); });
        // `handled` points at the sender's variable, so the slot has to run within the emit for
        // its answer to arrive.
        connect(
            cell, &ColorBox::keyPressed, this, [this, i](QKeyEvent *key, bool *handled) { cellKey(i, key, handled); });
        m_cells[size_t(i)] = cell;
    }
    // Must follow the loop, because setColors reaches through every pointer in m_cells.
    setColors({});
}

void HistoryWindow::setColors(const QList<QColor> &colors)
{
    // Cut to the 48 cells, so any index valid in m_colors is valid in m_cells too. A shorter list
    // is taken whole.
    m_colors = colors.mid(0, qsizetype(m_cells.size()));
    const QColor empty = palette().color(QPalette::Window);
    for (int i = 0; i < int(m_cells.size()); ++i) {
        const bool filled = i < m_colors.size();
        m_cells[size_t(i)]->setColor(filled ? m_colors.at(i) : empty);
        m_cells[size_t(i)]->setToolTip(filled ? m_colors.at(i).name(QColor::HexRgb).toUpper() : QString());
        // A disabled cell gets neither clicks nor keys, and it cannot take the focus.
        m_cells[size_t(i)]->setEnabled(filled);
    }
}

void HistoryWindow::cellReleased(int index, Qt::MouseButton button)
{
    if (index >= m_colors.size())
        return;
    // A copy, so the colour stays valid if a slot answers the signal by calling setColors.
    const QColor color = m_colors.at(index);
    if (button == Qt::LeftButton)
        Q_EMIT colorChosen(color);
    else if (button == Qt::RightButton)
        Q_EMIT storeRequested(color, QCursor::pos());
}

void HistoryWindow::cellKey(int index, const QKeyEvent *key, bool *handled)
{
    *handled = true;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space) {
        // Shift+Enter stores, as the right button does.
        if (index < m_colors.size()) {
            const ColorBox *cell = m_cells[size_t(index)];
            if (key->modifiers() & Qt::ShiftModifier)
                Q_EMIT storeRequested(m_colors.at(index), cell->mapToGlobal(cell->rect().center()));
            else
                Q_EMIT colorChosen(m_colors.at(index));
        }
        // Enter or Space counts as handled even on a cell without a colour, where nothing is
        // emitted.
        return;
    }
    const std::optional<int> step = gridArrowStep(key->key(), kColumns);
    if (!step) {
        *handled = false;
        return;
    }
    // The step is added to the running index, so a step of 1 from cell 7 leads to cell 8, the
    // first of the next row.
    const int next = index + *step;
    // The limit is the number of colours, not of cells, so the focus never goes to a disabled
    // cell. With 10 colours, a step of 8 from cell 1 reaches cell 9, but from cell 2 it stays put.
    if (next >= 0 && next < m_colors.size())
        m_cells[size_t(next)]->setFocus(Qt::TabFocusReason);
}

void HistoryWindow::keyPressEvent(QKeyEvent *event)
{
    if (isCloseKey(event)) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tintavo
