#pragma once

#include <QDialog>

#include <array>

class QLabel;
class QPushButton;
class QTimer;

namespace tintavo {

// The help window: a picture of the mixer window whose parts explain themselves in tooltips, the
// picker's palette and an eyedropper gliding between the two. Made for each opening, shown
// modally and destroyed when closed; its animation runs only while it is open.
class HelpWindow : public QDialog
{
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *parent);

    // Where the eyedropper picture stands now, in twips of the client area.
    QPoint image3Place() const { return m_image3Place; }

    void setVisible(bool visible) override;
    void done(int result) override;

    // The controls, by their design names. The arrays have gaps: Label1 holds only 7 and 11,
    // Tip has no 7 and 8.
    QLabel *Image5 = nullptr;
    std::array<QLabel *, 12> Label1 {};
    std::array<QLabel *, 15> Tip {};
    QLabel *Image1 = nullptr;
    QLabel *Image2 = nullptr;
    QLabel *Image3 = nullptr;
    QPushButton *Command1 = nullptr;
    QTimer *Timer1 = nullptr;

    // How far Image3 moves per tick, in twips; its sign gives the direction.
    int BounceStep = 0;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Form_Load();
    void Form_QueryUnload();
    void Timer1_Timer();
    void Command1_Click();
    QPoint centredPosition() const;
    QSize outerSize() const;

    bool m_loaded = false;
    bool m_frameSettled = false;
    QPoint m_image3Place;
};

} // namespace tintavo
