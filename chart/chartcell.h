// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QStaticText>
#include <QWidget>

#include <optional>

namespace tintavo {

// A read-only single-line text cell of the chart: its colour, its text centred, and what a user
// does with a read-only text box (drag or double-click to select, Ctrl+C or the context menu to
// copy, and on X11 the selection for middle-click pasting). A line edit per cell made opening the
// chart's 356 cells take longer than a frame; this one paints itself and costs a plain widget.
class ChartCell : public QWidget
{
    Q_OBJECT
public:
    explicit ChartCell(QWidget *parent);

    QString text() const { return m_text; }
    void setText(const QString &text);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    // Until a text colour is set, the cell uses the palette's, as a text box does.
    QColor textColor() const;
    void setTextColor(const QColor &color);

    QString selectedText() const;
    bool hasSelectedText() const { return m_anchor != m_cursor; }
    void setSelection(int start, int length);
    void selectAll();
    void copy() const;

Q_SIGNALS:
    // The left button went down and up on the cell; a double-click counts once.
    void clicked();
    // The cell has taken the keyboard focus.
    void focused();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateInContainer();
    QRect textArea() const;
    // The text laid out once for every repaint; shaping it anew each time was most of a
    // repaint's cost.
    const QStaticText &layout() const;
    // Top left of the text: centred, or from the left edge when it is too wide.
    QPointF textOrigin() const;
    qreal advanceTo(int position) const;
    int positionAt(qreal x) const;
    void moveCursor(int position, bool extend);
    void publishSelection() const;

    QString m_text;
    mutable std::optional<QStaticText> m_layout;
    QColor m_color = Qt::white;
    QColor m_textColor;
    int m_anchor = 0;
    int m_cursor = 0;
    bool m_selecting = false;
    bool m_clickPending = false;
};

} // namespace tintavo
