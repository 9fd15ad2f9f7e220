// SPDX-License-Identifier: MIT
#include "chart/chartwindow.h"

#include "chart/chartplacement.h"
#include "core/contrast.h"
#include "core/gridstep.h"
#include "core/units.h"
#include "platform/accessiblecontrol.h"
#include "platform/fonts.h"
#include "platform/windowplacement.h"
#include "widgets/closekey.h"
#include "widgets/twipsplace.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QWheelEvent>

#include <algorithm>
#include <optional>
#include <utility>

namespace tintavo {

namespace {

// The layout, in twips.
constexpr int kWindowWidth = 7935;
constexpr int kWindowHeight = 6015;
constexpr int kViewportHeight = 5715;
constexpr int kNamedGridHeight = 11065;
constexpr int kWebSafeGridHeight = 11370;
constexpr QSize kCellSize(1935, 315);
constexpr QSize kWebCellSize(1280, 330);
// Web-safe cells stand 2 twips apart across and overlap by 15 down.
constexpr int kWebCellPitchX = 1282;
constexpr int kWebCellPitchY = 315;
// The scroll bar's steps, in twips as the rest of the layout; the bar itself counts in pixels.
constexpr int kSmallChange = 315; // one row
constexpr int kLargeChange = 2835; // nine rows
constexpr int kNamedColumns = 4;
constexpr int kWebSafeColumns = 6;
constexpr int kWheelNotch = 120; // eighths of a degree

const char *const kSortCaptions[3] = {QT_TRANSLATE_NOOP("tintavo::ChartWindow", "HTML色名順"),
    QT_TRANSLATE_NOOP("tintavo::ChartWindow", "RGB明るさ順"), QT_TRANSLATE_NOOP("tintavo::ChartWindow", "HSB色相順")};
const char *const kSortTips[3] = {QT_TRANSLATE_NOOP("tintavo::ChartWindow", "色の名前順に表示"),
    QT_TRANSLATE_NOOP("tintavo::ChartWindow", "HSV順に表示"),
    QT_TRANSLATE_NOOP("tintavo::ChartWindow", "HSVを元に見た目も加えた順に表示")};

// The frame the window manager put around a window; none before it has framed it.
QMargins frameMargins(const QWidget *window)
{
    const QRect inner = window->geometry();
    const QRect outer = platform::outerGeometry(window);
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
        outer.bottom() - inner.bottom()};
}

} // namespace

ChartWindow::ChartWindow(Beside beside, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_beside(std::move(beside))
{
    setObjectName(QStringLiteral("ChartWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("HTML Color （クリックで色を設定、テキストをドラッグしてコピーも可）"));
    setFont(platform::fontInPoints(QStringLiteral("MS UI Gothic"), 9));
    platform::setAccessibleFace(this, {QAccessible::Window, {}, {}, {}, 0});
    // The layout's outer size, taken as the client size: the frame is the window manager's.
    setFixedSize(twips(kWindowWidth), twips(kWindowHeight));
    buildControls();
    auto *paste = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_V), this);
    paste->setContext(Qt::WindowShortcut);
    connect(paste, &QShortcut::activated, this, &ChartWindow::pasteRequested);
    if (m_beside.window)
        placeBeside(frameMargins(m_beside.window));
    buildCells();
    showOrder(SortOrder::ByName);
}

void ChartWindow::buildControls()
{
    static const int kSortLeft[3] = {0, 1945, 3870};
    static const int kSortWidth[3] = {1935, 1920, 1920};
    for (int i = 0; i < 3; ++i) {
        m_sortButtons[i] = new QPushButton(this);
        m_sortButtons[i]->setObjectName(QStringLiteral("sortButton%1").arg(i));
        m_sortButtons[i]->setToolTip(tr(kSortTips[i]));
        placeTwips(m_sortButtons[i], kSortLeft[i], 0, kSortWidth[i], 315);
        connect(m_sortButtons[i], &QPushButton::clicked, this, [this, i] { showOrder(SortOrder(i)); });
    }
    m_gridSwitch = new QPushButton(tr("216色"), this);
    m_gridSwitch->setObjectName(QStringLiteral("gridSwitch"));
    placeTwips(m_gridSwitch, 5880, 0, 1020, 315);
    connect(m_gridSwitch, &QPushButton::clicked, this, &ChartWindow::switchGrid);
    m_closeButton = new QPushButton(tr("Close"), this);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setDefault(true);
    placeTwips(m_closeButton, 6900, 0, 1020, 315);
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
    // A focused button takes Enter itself, as on the desktop; elsewhere Enter goes to Close.
    for (QPushButton *button : {m_sortButtons[0], m_sortButtons[1], m_sortButtons[2], m_gridSwitch, m_closeButton})
        button->setAutoDefault(true);

    const QColor face = palette().color(QPalette::Button);
    m_viewport = new ColorBox(this, ColorBox::Border::None, ColorBox::Role::Container);
    m_viewport->setObjectName(QStringLiteral("viewport"));
    m_viewport->setColor(face);
    // The cells' font, inherited by all 356 of them.
    m_viewport->setFont(platform::fontInPoints(QStringLiteral("Times New Roman"), 9.75));
    placeTwips(m_viewport, 0, 330, 7755, kViewportHeight);
    m_namedGrid = new ColorBox(m_viewport, ColorBox::Border::None, ColorBox::Role::Container);
    m_namedGrid->setObjectName(QStringLiteral("namedGrid"));
    m_namedGrid->setColor(face);
    placeTwips(m_namedGrid, 0, 0, 7695, kNamedGridHeight);
    m_webSafeGrid = new ColorBox(m_viewport, ColorBox::Border::None, ColorBox::Role::Container);
    m_webSafeGrid->setObjectName(QStringLiteral("webSafeGrid"));
    m_webSafeGrid->setColor(face);
    placeTwips(m_webSafeGrid, 0, 0, 7695, kWebSafeGridHeight);
    m_webSafeGrid->hide();
    // Each grid is a table to a screen reader, which tells a cell's row and column with its name.
    platform::setAccessibleFace(m_namedGrid, {QAccessible::Table, [] { return tr("140色"); }, {}, {}, kNamedColumns});
    platform::setAccessibleFace(
        m_webSafeGrid, {QAccessible::Table, [] { return tr("216色"); }, {}, {}, kWebSafeColumns});

    // The first cell of each grid is made here and the rest once the window is placed: the order
    // they are made in is the order the Tab key visits them, and the scroll bar comes after them.
    m_namedCells.reserve(NamedColorTable::kCount);
    m_namedCells.push_back(makeCell(m_namedGrid, QStringLiteral("namedCell"), 0, kCellSize));
    m_webSafeCells.reserve(kWebSafeCount);
    m_webSafeCells.push_back(makeCell(m_webSafeGrid, QStringLiteral("webSafeCell"), 0, kWebCellSize));

    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    m_scrollBar->setObjectName(QStringLiteral("scrollBar"));
    placeTwips(m_scrollBar, 7680, 300, 255, kViewportHeight);
    m_scrollBar->setRange(0, 10000);
    m_scrollBar->setSingleStep(twips(kSmallChange));
    m_scrollBar->setPageStep(twips(kLargeChange));
    // The value follows the thumb only when it is let go; while it is dragged, only the grids
    // follow it.
    m_scrollBar->setTracking(false);
    connect(m_scrollBar, &QScrollBar::valueChanged, this, &ChartWindow::scrollToValue);
    connect(m_scrollBar, &QScrollBar::sliderMoved, this, &ChartWindow::followThumb);

    m_closeButton->setFocus();
}

ChartCell *ChartWindow::makeCell(QWidget *grid, const QString &name, int index, QSize sizeTwips)
{
    const QString tip = tr("ドラッグで色名取得可");
    auto *cell = new ChartCell(grid);
    cell->setObjectName(name + QString::number(index));
    cell->setToolTip(tip);
    placeTwips(cell, 0, 0, sizeTwips.width(), sizeTwips.height());
    const bool named = grid == m_namedGrid;
    if (named)
        connect(cell, &ChartCell::clicked, this, [this, index] { adoptNamedCell(index); });
    else
        connect(cell, &ChartCell::clicked, this, [this, index] { adoptWebSafeCell(index); });
    connect(cell, &ChartCell::focused, this, [this, cell] { scrollIntoView(cell); });
    // A named cell is read as its name and code, a web-safe cell's text is its code.
    platform::setAccessibleFace(cell,
        {QAccessible::Cell,
            [cell, named] {
                return named ? cell->text() + QStringLiteral(", ") + hexColorText(cell->color()) : cell->text();
            },
            [cell] { Q_EMIT cell->clicked(); }, {}, 0});
    return cell;
}
void ChartWindow::placeBeside(const QMargins &frame)
{
    // The mixer and the shown preview stay on top of the chart, so the chart opens where they
    // leave it in view.
    if (!m_beside.window || !m_beside.framesToKeepClear)
        return;
    const QScreen *screen = m_beside.window->screen();
    if (!screen)
        return;
    const QRect placed
        = chartPlacement(size().grownBy(frame), m_beside.framesToKeepClear(), screen->availableGeometry());
    if (platform::outerGeometry(this).topLeft() != placed.topLeft())
        move(placed.topLeft());
}

bool ChartWindow::event(QEvent *e)
{
    const QEvent::Type type = e->type();
    const bool handled = QWidget::event(e);
    // Placed first with the mixer's frame for its own, which is not known before the window
    // manager has framed the window; once it is, the place is worked out again with it.
    if ((type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show) && !m_placedWithOwnFrame && isVisible()
        && frameGeometry() != geometry()) {
        m_placedWithOwnFrame = true;
        placeBeside(frameMargins(this));
    }
    return handled;
}

void ChartWindow::buildCells()
{
    moveTwips(m_namedCells[0], 0, 0);
    for (int i = 1; i < NamedColorTable::kCount; ++i) {
        m_namedCells.push_back(makeCell(m_namedGrid, QStringLiteral("namedCell"), i, kCellSize));
        moveTwips(m_namedCells[i], (i % 4) * kCellSize.width(), (i / 4) * kCellSize.height());
    }

    moveTwips(m_webSafeCells[0], 0, 0);
    for (int i = 1; i < kWebSafeCount; ++i) {
        m_webSafeCells.push_back(makeCell(m_webSafeGrid, QStringLiteral("webSafeCell"), i, kWebCellSize));
        moveTwips(m_webSafeCells[i], (i % 6) * kWebCellPitchX, (i / 6) * kWebCellPitchY);
    }
    for (int k = 0; k < kWebSafeCount; ++k) {
        const QColor color = webSafeColor(k);
        m_webSafeCells[k]->setColor(color);
        m_webSafeCells[k]->setText(webSafeCellText(k));
        // The cell's colour is its own, so its text cannot follow a dark theme's white.
        m_webSafeCells[k]->setTextColor(blackOrWhiteOn(color));
    }
    m_scrollBar->setMaximum(m_namedGrid->height() - m_viewport->height());
    setTabOrder(m_webSafeCells.back(), m_scrollBar);
}

void ChartWindow::showOrder(SortOrder order)
{
    m_table.sort(order);
    for (int k = 0; k < NamedColorTable::kCount; ++k) {
        const ColorRecord &record = m_table[k];
        const QColor color(record.red, record.green, record.blue);
        m_namedCells[k]->setColor(color);
        m_namedCells[k]->setTextColor(blackOrWhiteOn(color));
        m_namedCells[k]->setText(record.colorName);
    }
    for (int i = 0; i < 3; ++i)
        m_sortButtons[i]->setText(tr(kSortCaptions[i]));
    QPushButton *chosen = m_sortButtons[int(order)];
    chosen->setText(QStringLiteral("> ") + chosen->text() + QStringLiteral(" <"));
}

void ChartWindow::adoptNamedCell(int index)
{
    adoptColor(m_table[index].color());
}

void ChartWindow::adoptWebSafeCell(int index)
{
    adoptColor(colorOfCellText(m_webSafeCells[index]->text()));
}

void ChartWindow::adoptColor(const QColor &color)
{
    Q_EMIT colorChosen(color);
    // Input already waiting, more clicks for instance, is handled here before the handler returns.
    QCoreApplication::processEvents();
}

void ChartWindow::switchGrid()
{
    const bool named = m_namedGrid->isHidden();
    m_namedGrid->setVisible(named);
    m_webSafeGrid->setVisible(!named);
    m_scrollBar->setValue(0);
    // When the value was 0 already no value change comes, and the grid now shown may have been
    // left scrolled (a thumb drag moves both); it starts from its first row all the same.
    QWidget *shown = named ? m_namedGrid : m_webSafeGrid;
    shown->move(0, 0);
    m_scrollBar->setMaximum(shown->height() - m_viewport->height());
    m_gridSwitch->setText(named ? tr("216色") : tr("140色"));
    for (QPushButton *button : m_sortButtons)
        button->setEnabled(named);
}

void ChartWindow::scrollToValue()
{
    (m_namedGrid->isHidden() ? m_webSafeGrid : m_namedGrid)->move(0, -m_scrollBar->value());
    update();
}

void ChartWindow::followThumb()
{
    m_namedGrid->move(0, -m_scrollBar->sliderPosition());
    m_webSafeGrid->move(0, -m_scrollBar->sliderPosition());
    update();
}

void ChartWindow::scrollIntoView(const ChartCell *cell)
{
    const int top = cell->y();
    const int bottom = top + cell->height();
    const int height = m_viewport->height();
    int value = m_scrollBar->value();
    if (top < value)
        value = top;
    else if (bottom > value + height)
        value = bottom - height;
    m_scrollBar->setValue(std::clamp(value, 0, m_scrollBar->maximum()));
}

bool ChartWindow::moveFocusByArrow(int key)
{
    const bool named = !m_namedGrid->isHidden();
    const std::vector<ChartCell *> &cells = named ? m_namedCells : m_webSafeCells;
    const auto focused = std::find(cells.begin(), cells.end(), focusWidget());
    if (focused == cells.end())
        return false;
    const int columns = named ? kNamedColumns : kWebSafeColumns;
    const std::optional<int> step = gridArrowStep(key, columns);
    if (!step)
        return false;
    const int next = int(focused - cells.begin()) + *step;
    if (next >= 0 && next < int(cells.size()))
        cells[size_t(next)]->setFocus(Qt::TabFocusReason);
    return true;
}

void ChartWindow::wheelEvent(QWheelEvent *event)
{
    // Over the cells, a notch scrolls as many rows as it scrolls lines in a text box, within the
    // scroll bar's range; a finer wheel's small turns add up to notches.
    if (!m_viewport->geometry().contains(event->position().toPoint())) {
        event->ignore();
        return;
    }
    m_wheelRest += event->angleDelta().y();
    const int notches = m_wheelRest / kWheelNotch;
    m_wheelRest -= notches * kWheelNotch;
    if (notches != 0) {
        const int rows = notches * QApplication::wheelScrollLines();
        m_scrollBar->setValue(std::clamp(m_scrollBar->value() - rows * twips(kSmallChange), 0, m_scrollBar->maximum()));
    }
    event->accept();
}

void ChartWindow::keyPressEvent(QKeyEvent *event)
{
    if (moveFocusByArrow(event->key()))
        return;
    // Close is the window's default button; Esc and Ctrl+W close it as on every other window.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || isCloseKey(event))
        m_closeButton->click();
    else
        QWidget::keyPressEvent(event);
}

} // namespace tintavo
