// SPDX-License-Identifier: MIT
#include "chart/chartcell.h"

#include "widgets/focusoverlay.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tintavo {

namespace {
// The sunken edge of a text box.
constexpr int kBorder = 2;
} // namespace

ChartCell::ChartCell(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Not marked opaque, though the cell paints every pixel of itself: Qt leaves opaque children
    // out of their container's repaint, and a sort repaints the container.
}

void ChartCell::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    m_layout.reset();
    m_anchor = m_cursor = 0;
    updateInContainer();
}

void ChartCell::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    updateInContainer();
}

void ChartCell::updateInContainer()
{
    // A sort changes 140 cells at once. Marked as parts of their container they cost the repaint
    // next to nothing; as 140 dirty widgets they made it take several times the painting itself.
    if (QWidget *container = parentWidget())
        container->update(geometry());
    else
        update();
}

QColor ChartCell::textColor() const
{
    return m_textColor.isValid() ? m_textColor : palette().color(QPalette::Text);
}

void ChartCell::setTextColor(const QColor &color)
{
    if (color == m_textColor)
        return;
    m_textColor = color;
    updateInContainer();
}

QString ChartCell::selectedText() const
{
    const int start = std::min(m_anchor, m_cursor);
    return m_text.mid(start, std::abs(m_cursor - m_anchor));
}

void ChartCell::setSelection(int start, int length)
{
    m_anchor = std::clamp(start, 0, int(m_text.size()));
    m_cursor = std::clamp(start + length, 0, int(m_text.size()));
    update();
}

void ChartCell::selectAll()
{
    setSelection(0, int(m_text.size()));
}

void ChartCell::copy() const
{
    if (hasSelectedText())
        QApplication::clipboard()->setText(selectedText());
}

void ChartCell::publishSelection() const
{
    QClipboard *clipboard = QApplication::clipboard();
    if (hasSelectedText() && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

QRect ChartCell::textArea() const
{
    return rect().adjusted(kBorder, kBorder, -kBorder, -kBorder);
}

const QStaticText &ChartCell::layout() const
{
    if (!m_layout) {
        m_layout.emplace(m_text);
        m_layout->setTextFormat(Qt::PlainText);
        m_layout->prepare(QTransform(), font());
    }
    return *m_layout;
}

QPointF ChartCell::textOrigin() const
{
    const QRectF area = textArea();
    const QSizeF size = layout().size();
    return {area.left() + std::max<qreal>(0, (area.width() - size.width()) / 2),
        area.top() + (area.height() - size.height()) / 2};
}

qreal ChartCell::advanceTo(int position) const
{
    return QFontMetricsF(font()).horizontalAdvance(m_text.left(position));
}

int ChartCell::positionAt(qreal x) const
{
    const qreal offset = x - textOrigin().x();
    int best = 0;
    qreal bestDistance = std::abs(offset);
    for (int i = 1; i <= m_text.size(); ++i) {
        const qreal distance = std::abs(offset - advanceTo(i));
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void ChartCell::moveCursor(int position, bool extend)
{
    m_cursor = std::clamp(position, 0, int(m_text.size()));
    if (!extend)
        m_anchor = m_cursor;
    update();
}

void ChartCell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The sunken edge of a text box, drawn as rectangles: as lines it cost as much as the rest.
    const QPalette &pal = palette();
    const int w = width();
    const int h = height();
    p.fillRect(0, 0, w - 1, 1, pal.dark());
    p.fillRect(0, 0, 1, h - 1, pal.dark());
    p.fillRect(0, h - 1, w, 1, pal.light());
    p.fillRect(w - 1, 0, 1, h, pal.light());
    p.fillRect(1, 1, w - 3, 1, pal.shadow());
    p.fillRect(1, 1, 1, h - 3, pal.shadow());
    p.fillRect(1, h - 2, w - 2, 1, pal.midlight());
    p.fillRect(w - 2, 1, 1, h - 2, pal.midlight());

    const QRect area = textArea();
    p.fillRect(area, m_color);
    p.setClipRect(area);
    const QPointF origin = textOrigin();
    p.setPen(textColor());
    p.drawStaticText(origin, layout());
    if (hasFocus())
        paintFocusFrame(p, area);
    if (!hasSelectedText())
        return;
    const int start = std::min(m_anchor, m_cursor);
    const int end = std::max(m_anchor, m_cursor);
    const QRectF selection(origin.x() + advanceTo(start), area.top(), advanceTo(end) - advanceTo(start), area.height());
    p.setClipRect(selection.toAlignedRect() & area);
    p.fillRect(selection, pal.color(QPalette::Highlight));
    p.setPen(pal.color(QPalette::HighlightedText));
    p.drawStaticText(origin, layout());
    if (hasFocus())
        paintFocusFrame(p, area);
}

void ChartCell::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_clickPending = true;
    m_selecting = true;
    moveCursor(positionAt(event->position().x()), event->modifiers() & Qt::ShiftModifier);
}

void ChartCell::mouseMoveEvent(QMouseEvent *event)
{
    if (m_selecting)
        moveCursor(positionAt(event->position().x()), true);
}

void ChartCell::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_selecting = false;
    publishSelection();
    const bool click = m_clickPending && rect().contains(event->position().toPoint());
    m_clickPending = false;
    // Last, since the click's handler lets pending events run.
    if (click)
        Q_EMIT clicked();
}

void ChartCell::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // The first press of the pair has already clicked.
    m_clickPending = false;
    m_selecting = false;
    selectAll();
}

void ChartCell::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy))
        copy();
    else if (event->matches(QKeySequence::SelectAll))
        selectAll();
    else if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier)
        Q_EMIT clicked(); // the keyboard's click
    else if (event->matches(QKeySequence::SelectPreviousChar))
        moveCursor(m_cursor - 1, true);
    else if (event->matches(QKeySequence::SelectNextChar))
        moveCursor(m_cursor + 1, true);
    else if (event->matches(QKeySequence::MoveToStartOfLine) || event->matches(QKeySequence::SelectStartOfLine))
        moveCursor(0, event->modifiers() & Qt::ShiftModifier);
    else if (event->matches(QKeySequence::MoveToEndOfLine) || event->matches(QKeySequence::SelectEndOfLine))
        moveCursor(int(m_text.size()), event->modifiers() & Qt::ShiftModifier);
    else
        event->ignore(); // Enter and Esc go on to the window's buttons, the arrows to the next cell
}

void ChartCell::contextMenuEvent(QContextMenuEvent *event)
{
    // The read-only text box's own menu, in Qt's words for it. The context is named through a
    // constant so that our translation update leaves Qt's texts to Qt's own translations.
    static constexpr char kQtLineEdit[] = "QLineEdit";
    QMenu menu;
    QAction *copyAction = menu.addAction(QCoreApplication::translate(kQtLineEdit, "&Copy") + u'\t'
        + QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText));
    copyAction->setEnabled(hasSelectedText());
    connect(copyAction, &QAction::triggered, this, &ChartCell::copy);
    menu.addSeparator();
    QAction *selectAllAction = menu.addAction(QCoreApplication::translate(kQtLineEdit, "Select All") + u'\t'
        + QKeySequence(QKeySequence::SelectAll).toString(QKeySequence::NativeText));
    selectAllAction->setEnabled(!m_text.isEmpty() && selectedText() != m_text);
    connect(selectAllAction, &QAction::triggered, this, &ChartCell::selectAll);
    menu.exec(event->globalPos());
}

void ChartCell::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        m_layout.reset();
    QWidget::changeEvent(event);
}

void ChartCell::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    Q_EMIT focused();
}

void ChartCell::focusOutEvent(QFocusEvent *event)
{
    // As a text box: the selection goes when the focus moves on, not for the context menu or
    // while another window is active.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason) {
        m_anchor = m_cursor;
        update();
    }
    QWidget::focusOutEvent(event);
}

} // namespace tintavo
