// SPDX-License-Identifier: MIT
#include "platform/qtscreenreader.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace tintavo::platform {

bool QtScreenReader::canRead() const
{
    const QString platform = QGuiApplication::platformName();
    return !platform.startsWith(QLatin1String("wayland")) && platform != QLatin1String("offscreen");
}

std::optional<QImage> QtScreenReader::block(const QRect &deviceRect)
{
    // The toolkit reads the screen in its own units; where the desktop does not let programs read
    // it, nothing comes back.
    if (deviceRect.isEmpty())
        return std::nullopt;
    QScreen *screen = QGuiApplication::screenAt(deviceRect.topLeft());
    if (!screen)
        return std::nullopt;
    const QPoint origin = screen->geometry().topLeft();
    const QImage grabbed = screen
                               ->grabWindow(0, deviceRect.x() - origin.x(), deviceRect.y() - origin.y(),
                                   deviceRect.width(), deviceRect.height())
                               .toImage();
    if (grabbed.isNull() || grabbed.width() < deviceRect.width() || grabbed.height() < deviceRect.height())
        return std::nullopt;
    return grabbed.copy(0, 0, deviceRect.width(), deviceRect.height()).convertToFormat(QImage::Format_RGB32);
}

QPoint QtScreenReader::pointerPosition()
{
    return m_tracked ? *m_tracked : QCursor::pos();
}

bool QtScreenReader::nudgePointer(const QPoint &delta)
{
    // Moved by us, the pointer is somewhere no event has told of yet.
    m_tracked.reset();
    QCursor::setPos(QCursor::pos() + delta);
    return true;
}

} // namespace tintavo::platform
