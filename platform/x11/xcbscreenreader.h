// SPDX-License-Identifier: MIT
#pragma once

#include "platform/pixellayout.h"
#include "platform/screenreader.h"

#include <memory>

// Declared rather than included, so that the code choosing a reader needs no xcb header.
struct xcb_connection_t;

namespace tintavo::platform::x11 {

// The screen read straight from the X server: raw get-image requests on the root window of the
// X screen the program runs on, through the toolkit's own connection, one round trip a block.
// Kept by hand rather than through the toolkit's grab, which costs a pixmap and a copy a sample.
class XcbScreenReader final : public ScreenReader
{
public:
    // nullptr where the program has no X connection or its screen is not found.
    static std::unique_ptr<XcbScreenReader> create();

    // False also where the X server takes reads of the root and refuses them all (a rootless
    // Xwayland's root answers every read with an error), or where the session says it is a Wayland
    // one, whose compositor keeps the screen from its X clients: the portal picks there.
    bool canRead() const override { return m_rootReadable && readableLayout(m_layout); }
    std::optional<QRect> screenRect() const override { return QRect(0, 0, m_width, m_height); }
    std::optional<QImage> block(const QRect &deviceRect) override;
    bool readBlock(const QRect &deviceRect, QImage *pixels) override;
    QPoint pointerPosition() override;
    bool nudgePointer(const QPoint &delta) override;

    // For the benchmark, which times the same requests beside ours.
    xcb_connection_t *connection() const { return m_connection; }
    quint32 root() const { return m_root; }

private:
    XcbScreenReader(xcb_connection_t *connection, quint32 root, const PixelLayout &layout, int width, int height);

    xcb_connection_t *m_connection; // the toolkit's, which it closes itself
    quint32 m_root;
    PixelLayout m_layout;
    bool m_rootReadable = true;
    int m_width;
    int m_height;
    // The image the next block is converted into; the caller's last one takes its place.
    QImage m_spare;
};

} // namespace tintavo::platform::x11
