#pragma once

#include <QColor>
#include <QFrame>
#include <QLabel>

#include <functional>

class QPainter;

namespace tintavo::platform {

// A container painted in one colour held as a packed colour (R + 256 G + 65536 B), with or
// without a sunken border.
class PictureBox : public QFrame
{
    Q_OBJECT
public:
    enum class Border { None, Sunken };
    explicit PictureBox(QWidget *parent, Border border = Border::None);

    int backColor() const { return m_backColor; }
    void setBackColor(int packed);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_backColor = 0xFFFFFF;
};

// A box of one colour that tells of the mouse: the swatch, the custom cells, the channel tracks.
// Painted from the colour itself: a palette change would be handed down to every child.
class ColorBox : public QFrame
{
    Q_OBJECT
public:
    enum class Border { None, Sunken };
    explicit ColorBox(QWidget *parent, Border border = Border::None);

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
    QColor m_color = Qt::white;
    std::function<QString()> m_toolTipText;
};

// A label that tells of every press (a double-click's second press too), move and release, and
// of the keys pressed while it has the keyboard. Pressed, it has the pointer until the last
// button is up: moves and the release keep coming here wherever the pointer goes.
class DragLabel : public QLabel
{
    Q_OBJECT
public:
    explicit DragLabel(const QString &text, QWidget *parent);

Q_SIGNALS:
    // `event` for its button, its place in the label and on the screen.
    void pressed(QMouseEvent *event);
    void moved(QMouseEvent *event);
    void released(QMouseEvent *event);
    // Set `handled` to keep the key from the label.
    void keyPressed(QKeyEvent *event, bool *handled);
    // A left press and release within the label.
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

// The frame a focused control we paint ourselves draws just inside `rect`: white dots between
// black ones, so that it shows on every colour the control may have.
void paintFocusFrame(QPainter &painter, const QRect &rect);

// Takes the keyboard focus for the control it lies over, which shows a text that changes at every
// colour change: a label that takes the focus keeps its text in a text document, laid out again
// at each change and drawn in a second frame. It draws the focus frame, tells of the keys pressed
// while it has the focus, and lets the mouse through to the control under it.
class FocusOverlay : public QWidget
{
    Q_OBJECT
public:
    // Lies over `control`, with its parent and place.
    explicit FocusOverlay(QWidget *control);

Q_SIGNALS:
    // Set `handled` to keep the key from the overlay.
    void keyPressed(QKeyEvent *event, bool *handled);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // Where the control under it draws its own focus frame: inside its border.
    QRect m_frame;
};

// Puts a control at its design place, given in twips relative to its container's client area
// (inside the container's border, as the designs count).
void placeTwips(QWidget *control, int left, int top, int width, int height);
void moveTwips(QWidget *control, int left, int top);

} // namespace tintavo::platform
