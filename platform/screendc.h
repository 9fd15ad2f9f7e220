#pragma once

#include <QImage>
#include <QPoint>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace tintavo::platform {

// A handle to the whole desktop: the root window of the X screen the program runs on (the screen
// its display name names, ":0.1" is screen 1), or 0 where there is none.
using HWND = quintptr;

// How an X screen stores one pixel in the images it sends: the pixel's size, the byte order and,
// for a TrueColor visual, where each channel's bits lie. Other visuals keep an index into a colour
// map in each pixel instead of its colour, and are not read.
struct PixelLayout
{
    bool trueColor = false;
    int bitsPerPixel = 0;
    bool mostSignificantByteFirst = false;
    quint32 redMask = 0;
    quint32 greenMask = 0;
    quint32 blueMask = 0;
};

// Whether pixels in this layout can be read: TrueColor, 8, 16, 24 or 32 bits a pixel, each
// channel's mask set.
bool readableLayout(const PixelLayout &layout);

// The colour of one stored pixel value, each channel scaled from its own width to 0..255 with
// rounding, so that a full channel reads 255 and an empty one 0 (5 bits v read round(v * 255 / 31)).
QRgb colourOfPixel(quint32 value, const PixelLayout &layout);

// Converts cx x cy pixels of a screen image in `layout`, rows `stride` bytes apart, into `dest` at
// (x, y). Returns false, leaving `dest` as it was, when the layout cannot be read or `length`
// bytes hold fewer pixels.
bool convertScreenPixels(const uchar *data, qsizetype length, qsizetype stride, int cx, int cy,
    const PixelLayout &layout, QImage *dest, int x, int y);

// The desktop's device context: what screen pixels are read through. On X11 it holds the
// application's own connection and the root window of the X screen the program runs on, with its
// pixel layout, found once.
struct DesktopDC
{
    void *connection = nullptr;
    quint32 root = 0;
    bool x11 = false;
    PixelLayout pixels;
    int width = 0; // of the whole X screen, in device pixels
    int height = 0;
};
using HDC = DesktopDC *;

HWND GetDesktopWindow();
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);

struct POINT
{
    int x = 0;
    int y = 0;
};

inline constexpr quint32 SRCCOPY = 0x00CC0020;

// While a button is held on one of our controls the pointer is ours: every movement reaches us as
// an event, so the latest event's place is where the system has the pointer, and asking the server
// again would cost a round trip per sample. The windows tell the latest place here (in device
// pixels), or nullopt when the pointer is no longer theirs.
void trackPointer(std::optional<QPoint> devicePosition);

// The pointer's position in the screen's own pixels (device pixels on a scaled display, across
// all screens of the desktop), as BitBlt reads them.
bool GetCursorPos(POINT *point);

// Copies cx x cy screen pixels at (sx, sy) into `dest` at (x, y). Returns false, leaving `dest`
// as it was, when the screen cannot be read there (a Wayland session, a point off every screen).
bool BitBlt(QImage *dest, int x, int y, int cx, int cy, HDC src, int sx, int sy, quint32 rop);

// The packed colour (R + 256 G + 65536 B) of one pixel of a surface of ours.
int GetPixel(const QImage &surface, int x, int y);

// Whether screen pixels can be read through this context at all: on an X screen whose pixels we can
// convert, or through the toolkit on desktops that allow it; not in a Wayland session, where only
// the desktop's portal may pick, nor on an X screen of another visual class.
bool screenReadable(HDC dc);

// Moves the pointer by dx, dy of the screen's own pixels (one device pixel at a time on a scaled
// display). Returns false where the desktop does not let programs move it.
bool nudgePointer(int dx, int dy);

// Tests that cannot make a screen pixel real give the pointer and the screen here; an empty
// function puts the real one back. A pixel function returning nullopt stands for a failed read.
void setFakeScreen(std::function<QPoint()> cursor, std::function<std::optional<int>(QPoint)> pixel);

} // namespace tintavo::platform
