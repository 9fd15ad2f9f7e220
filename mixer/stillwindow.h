// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QWidget>

class QScreen;

namespace tintavo {

class LoupeWindow;

// A full-screen window of ours over one screen, showing that screen's part of a still of the
// desktop pixel for pixel at the screen's device pixels, so that a pick can point at any of them.
// It takes the pointer's and the keys' events itself, as any window under the pointer gets them,
// and hands them on; the loupe stands inside it.
class StillWindow : public QWidget
{
    Q_OBJECT
public:
    // `part` has the screen's device pixels and its device pixel ratio.
    StillWindow(QScreen *screen, const QImage &part);
    ~StillWindow() override;

    QScreen *stillScreen() const { return m_screen; }
    // The loupe over this screen, made at its first showing.
    LoupeWindow *loupe();
    bool hasLoupe() const { return m_loupe != nullptr; }

Q_SIGNALS:
    // Places in the window, in the toolkit's units.
    void moved(const QPointF &local);
    void pressed(const QPointF &local, Qt::MouseButton button);
    void released(const QPointF &local, Qt::MouseButton button);
    void keyPressed(QKeyEvent *key);
    // The wheel turned, up positive, in the units of QWheelEvent::angleDelta().
    void wheeled(int angleDelta);
    // The still is drawn for the first time.
    void firstDrawn();

protected:
    // The pointer's events as the window gets them, ahead of the widgets (see the constructor).
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QScreen *m_screen;
    QImage m_part;
    LoupeWindow *m_loupe = nullptr;
    bool m_drawn = false;
};

} // namespace tintavo
