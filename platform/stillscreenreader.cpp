// SPDX-License-Identifier: MIT
#include "platform/stillscreenreader.h"

#include <algorithm>

namespace tintavo::platform {

StillScreenReader::StillScreenReader(std::vector<Part> parts) : m_parts(std::move(parts)) { }

std::optional<QRect> StillScreenReader::screenRect() const
{
    if (m_parts.empty())
        return std::nullopt;
    QRect all;
    // Uniting with a null rectangle gives the other one; the result is a bounding box and may
    // cover gaps between screens.
    for (const Part &part : m_parts)
        all |= part.deviceRect;
    return all;
}

const StillScreenReader::Part *StillScreenReader::partAt(const QPoint &devicePoint) const
{
    for (const Part &part : m_parts) {
        if (part.deviceRect.contains(devicePoint))
            return &part;
    }
    return nullptr;
}

std::optional<QImage> StillScreenReader::block(const QRect &deviceRect)
{
    const Part *part = partAt(deviceRect.topLeft());
    if (!part || deviceRect.isEmpty() || !part->deviceRect.contains(deviceRect))
        return std::nullopt;
    // The copy is in the part's own coordinates: with a part at x 1920, a block at x 1930 starts
    // at column 10.
    QImage pixels = part->pixels.copy(deviceRect.translated(-part->deviceRect.topLeft()));
    pixels.setDevicePixelRatio(1.0);
    return pixels;
}

QPoint StillScreenReader::pointerPosition()
{
    if (m_tracked && m_tracked != m_lastTracked)
        m_hotSpot = *m_tracked;
    m_lastTracked = m_tracked;
    return m_hotSpot;
}

// The latest event is taken in before the step, or the next pointerPosition() would put its place
// over the nudge.
bool StillScreenReader::nudgePointer(const QPoint &delta)
{
    // The hot spot stays on the screen it is on.
    pointerPosition();
    const QPoint next = m_hotSpot + delta;
    if (const Part *part = partAt(m_hotSpot)) {
        const QRect r = part->deviceRect;
        // QRect's right() and bottom() are the last pixels inside: for x 0 and width 1920, 1919 +
        // 1 stays 1919.
        m_hotSpot = QPoint(std::clamp(next.x(), r.left(), r.right()), std::clamp(next.y(), r.top(), r.bottom()));
    } else {
        m_hotSpot = next;
    }
    return true;
}

} // namespace tintavo::platform
