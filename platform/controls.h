#pragma once

#include <QFrame>

namespace tintavo::platform {

// A picture box: a container with a background colour held as a packed colour
// (R + 256 G + 65536 B), with or without the sunken border of the window designs.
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

// Puts a control at its design place, given in twips relative to its container's client area
// (inside the container's border, as the designs count).
void placeTwips(QWidget *control, int left, int top, int width, int height);
void moveTwips(QWidget *control, int left, int top);

QColor fromPacked(int packed);

} // namespace tintavo::platform
