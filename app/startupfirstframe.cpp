// SPDX-License-Identifier: MIT
#include "app/startupfirstframe.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace tintavo {

namespace {

// Watches the whole application, as the paints go to the window's controls and a press may come
// to any of them; it goes with the work's run, or with the window.
class FirstFrameWatch : public QObject
{
public:
    FirstFrameWatch(QWidget &window, std::function<void()> work)
        : QObject(&window), m_window(&window), m_work(std::move(work))
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            run();
            break;
        case QEvent::Paint:
            if (watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == m_window)
                painted();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void painted()
    {
        const QWindow *handle = m_window->windowHandle();
        if (!handle || !handle->isExposed())
            return;
        if (m_window->isActiveWindow()) {
            // Run once this frame has been painted and flushed: the paint of its first control
            // stands before the rest of it.
            if (!m_runQueued) {
                m_runQueued = true;
                QTimer::singleShot(0, this, &FirstFrameWatch::run);
            }
        } else if (!m_waiting) {
            m_waiting = true;
            QTimer::singleShot(kInactiveFirstFrameWait, this, &FirstFrameWatch::run);
        }
    }

    void run()
    {
        if (!m_work)
            return;
        qApp->removeEventFilter(this);
        std::exchange(m_work, {})();
        deleteLater();
    }

    QWidget *m_window;
    std::function<void()> m_work;
    bool m_runQueued = false;
    bool m_waiting = false;
};

} // namespace

void afterFirstFrame(QWidget &window, std::function<void()> work)
{
    new FirstFrameWatch(window, std::move(work));
}

} // namespace tintavo
