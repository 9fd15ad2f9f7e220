// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QFrame>
#include <QImage>

#include <functional>

namespace tintavo {

// A box of one colour. A control (the swatch, the custom cells, the channel tracks) tells of the
// mouse and of its keys, and a change of its colour is told to a listening screen reader; a
// container (the chart's viewport and grids) is only painted: it lets the mouse through to what
// it lies in and says nothing. Painted from the colour itself: a palette change would be handed
// down to every child.
class ColorBox : public QFrame
{
    Q_OBJECT
public:
    enum class Border { None, Sunken };
    enum class Role { Control, Container };
    explicit ColorBox(QWidget *parent, Border border = Border::None, Role role = Role::Control);

    QColor color() const { return m_color; }
    // A change of colour is also told to a listening screen reader: names of boxes say it.
    void setColor(const QColor &color);
    // Sets the colour and puts it on the screen before returning. Where the platform allows, the
    // plain part of the box (inside its border and any focus frame, less the controls lying on
    // it) is filled on the screen at once and the rest follows with the next frame; elsewhere the
    // whole box is drawn through the toolkit at once.
    void showColorNow(const QColor &color);

    // A tooltip worked out each time it is about to show, so that it can tell of the colour at
    // that moment without a cost at every change of colour; none shows toolTip().
    void setToolTipText(std::function<QString()> text) { m_toolTipText = std::move(text); }

Q_SIGNALS:
    void released(Qt::MouseButton button);
    void doubleClicked();
    // Set `handled` to keep the key from the box.
    void keyPressed(QKeyEvent *event, bool *handled);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    // What a change of colour draws again.
    QRect changedByColor() const;
    // The border as the frame draws it, over the fill, within `region`; from a picture of it kept
    // while the box's size, scale and looks stand. False where the border cannot be kept so.
    bool drawKeptBorder(QPainter &painter, const QRegion &region);

    QColor m_color = Qt::white;
    Role m_role;
    std::function<QString()> m_toolTipText;
    // The border alone on a clear picture at the device pixel ratio, and what it was drawn for.
    QImage m_border;
    QByteArray m_borderKey;
    bool m_borderOpaque = false;
};

} // namespace tintavo
