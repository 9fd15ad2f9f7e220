#pragma once

#include <QtGlobal>

namespace tintavo::platform {

// A handle to the whole desktop: the root window of the X screen, or 0 where there is none.
using HWND = quintptr;

// The desktop's device context: what the picker reads screen pixels through.
struct DesktopDC
{
    void *connection = nullptr; // the application's own X connection, when it runs on X11
    quint32 root = 0;
    bool x11 = false;
};
using HDC = DesktopDC *;

HWND GetDesktopWindow();
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);

} // namespace tintavo::platform
