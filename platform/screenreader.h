// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>

namespace tintavo::platform {

// What the picker needs from the desktop: the screen's pixels and the pointer, both in the
// screen's own (device) pixels across all screens of the desktop. One implementation is chosen
// once at start (XCB on X11, the toolkit's screen grab elsewhere); tests put a fake in its place.
class ScreenReader
{
public:
    virtual ~ScreenReader() = default;

    // Whether screen pixels can be read at all: not in a Wayland session, where only the
    // desktop's portal may pick, nor on an X screen whose pixels we cannot convert.
    virtual bool canRead() const = 0;

    // The whole screen in device pixels where it is known, so that a block can be kept on it.
    virtual std::optional<QRect> screenRect() const = 0;

    // The screen pixels of `deviceRect`, or nullopt where they cannot be read there (a point off
    // every screen, a desktop that refuses). One request for the whole block.
    virtual std::optional<QImage> block(const QRect &deviceRect) = 0;

    // The same pixels written into `pixels`, whose memory is used again where it already has the
    // size: the picker reads a block at every move. False, leaving `pixels` as it was, where
    // block() would give nullopt.
    virtual bool readBlock(const QRect &deviceRect, QImage *pixels);

    // The pointer's position; (0, 0) when it cannot be asked.
    virtual QPoint pointerPosition() = 0;

    // Moves the pointer by `delta` device pixels. Returns false where the desktop does not let
    // programs move it.
    virtual bool nudgePointer(const QPoint &delta) = 0;

    // The colour of one pixel, or nullopt when it cannot be read.
    std::optional<QColor> pixelAt(const QPoint &devicePoint);

    // While a button is held on one of our controls the pointer is ours: every movement reaches us
    // as an event, so the latest event's place is where the system has the pointer, and asking
    // again would cost a round trip per sample. The picker tells the latest place here, or
    // nullopt when the pointer is no longer ours.
    void trackPointer(std::optional<QPoint> devicePosition) { m_tracked = devicePosition; }

protected:
    std::optional<QPoint> m_tracked;
};

// The reader for the desktop the program runs on.
std::unique_ptr<ScreenReader> createSystemScreenReader();

// The reader a window asks for: the system's, or what a test or the benchmark put in its place.
std::unique_ptr<ScreenReader> createScreenReader();

// Makes createScreenReader() call `make` instead; an empty function puts the system's back.
void setScreenReaderFactory(std::function<std::unique_ptr<ScreenReader>()> make);

} // namespace tintavo::platform
