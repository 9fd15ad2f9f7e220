#pragma once

#include <QWidget>

namespace tintavo {

// The preview window: the current colour as a background. Loaded hidden by the first colour
// assignment and kept loaded until it is closed.
class Form3 : public QWidget
{
    Q_OBJECT
public:
    explicit Form3(QWidget *parent = nullptr);
    ~Form3() override;

    int backColor() const { return m_backColor; }
    void setBackColor(int packed);

Q_SIGNALS:
    // Raised when the window is unloaded (its close box, or the mixer's close).
    void unloaded();

private:
    int m_backColor = 0x0040C0; // (192,64,0), replaced by the assignment that loads the window
};

} // namespace tintavo
