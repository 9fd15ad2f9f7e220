// SPDX-License-Identifier: MIT
#include "mixer/stillwindow.h"

#include "mixer/loupewindow.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>
#include <QWindow>

namespace tintavo {

StillWindow::StillWindow(QScreen *screen, const QImage &part)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_screen(screen), m_part(part)
{
    setObjectName(QStringLiteral("stillWindow"));
    // Every pixel is drawn by paintEvent(): nothing shows through, nothing is cleared first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setScreen(screen);
    setGeometry(screen->geometry());
    // The widgets round an event's place to whole units of the toolkit, which on a scaled screen
    // are several device pixels: the window's own events still hold the fraction that tells them
    // apart, so they are taken there.
    winId();
    windowHandle()->installEventFilter(this);
}

StillWindow::~StillWindow() = default;

LoupeWindow *StillWindow::loupe()
{
    // A child, not a window of its own: it is drawn into this window's frame, where no desktop
    // can place it anywhere else.
    if (!m_loupe) {
        m_loupe = new LoupeWindow;
        m_loupe->setParent(this, Qt::Widget);
    }
    return m_loupe;
}

bool StillWindow::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter:
        // A window put under the pointer hears where it is from here, before any move.
        Q_EMIT moved(static_cast<QEnterEvent *>(event)->position());
        break;
    case QEvent::MouseMove:
        Q_EMIT moved(static_cast<QMouseEvent *>(event)->position());
        break;
    case QEvent::MouseButtonPress:
        Q_EMIT pressed(static_cast<QMouseEvent *>(event)->position(), static_cast<QMouseEvent *>(event)->button());
        break;
    case QEvent::MouseButtonRelease:
        Q_EMIT released(static_cast<QMouseEvent *>(event)->position(), static_cast<QMouseEvent *>(event)->button());
        break;
    case QEvent::Wheel:
        Q_EMIT wheeled(static_cast<QWheelEvent *>(event)->angleDelta().y());
        break;
    default:
        break;
    }
    return false;
}

void StillWindow::keyPressEvent(QKeyEvent *event)
{
    Q_EMIT keyPressed(event);
}

void StillWindow::paintEvent(QPaintEvent *)
{
    // The part's ratio is the window's: one still pixel to one device pixel, unscaled. Only the
    // places to draw again are drawn, clipped.
    QPainter p(this);
    p.drawImage(QPointF(0, 0), m_part);
    if (!m_drawn) {
        m_drawn = true;
        Q_EMIT firstDrawn();
    }
}

} // namespace tintavo
