// SPDX-License-Identifier: MIT
#include "mixer/stillwindow.h"

#include "mixer/loupewindow.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace tintavo {

StillWindow::StillWindow(QScreen *screen, const QImage &part)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_screen(screen), m_part(part)
{
    setObjectName(QStringLiteral("stillWindow"));
    setWindowTitle(QStringLiteral("Tintavo"));
    // Every pixel is drawn by paintEvent(): nothing shows through, nothing is cleared first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setScreen(screen);
    setGeometry(screen->geometry());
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

void StillWindow::enterEvent(QEnterEvent *event)
{
    // A window put under the pointer hears where it is from here, before any move.
    Q_EMIT moved(event->position());
    QWidget::enterEvent(event);
}

void StillWindow::mouseMoveEvent(QMouseEvent *event)
{
    Q_EMIT moved(event->position());
}

void StillWindow::mousePressEvent(QMouseEvent *event)
{
    Q_EMIT pressed(event->position(), event->button());
}

void StillWindow::mouseReleaseEvent(QMouseEvent *event)
{
    Q_EMIT released(event->position(), event->button());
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
