// SPDX-License-Identifier: MIT
// A pointer of our own on the Wayland compositor, for the end-to-end scripts: the compositor
// takes it for one more mouse of the seat, so every client sees its motion and buttons as a
// user's. Debian has no tool that moves a Wayland pointer.
//   e2e_wlpointer WIDTH HEIGHT
// WIDTH x HEIGHT is the size of the output layout. The pointer stays plugged in while the
// program runs, as a mouse does: a seat whose last pointer goes away tells every client that
// the pointer left, which ends what a real pointer's leaving ends (a tooltip, a hover). Prints
// "ready"; then reads lines of steps from standard input, takes them and prints "done" after
// each line, until the end of the input. The steps of a line run in order:
//   move X Y          the pointer to X, Y of the layout
//   press BUTTON      BUTTON (left, middle or right) goes down
//   release BUTTON    and up
//   click BUTTON      down and up
//   wait MS           nothing for MS milliseconds
// The compositor has received each step before the next is sent, and the clients have had 30 ms
// to answer it. Errors go to stderr with status 1.

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <linux/input-event-codes.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include <wayland-client.h>

namespace {

[[noreturn]] void fail(const std::string &message)
{
    std::fprintf(stderr, "e2e_wlpointer: %s\n", message.c_str());
    std::exit(1);
}

struct Globals
{
    wl_seat *seat = nullptr;
    zwlr_virtual_pointer_manager_v1 *manager = nullptr;
};

void announced(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t)
{
    auto *globals = static_cast<Globals *>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !globals->seat)
        globals->seat = static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        globals->manager = static_cast<zwlr_virtual_pointer_manager_v1 *>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}

void withdrawn(void *, wl_registry *, uint32_t) { }

const wl_registry_listener kRegistryListener = {announced, withdrawn};

uint32_t nowMs()
{
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

uint32_t number(const char *text, const char *what)
{
    char *end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (!*text || *end || value > 100000)
        fail(std::string("not a number for ") + what + ": " + text);
    return uint32_t(value);
}

uint32_t buttonCode(const std::string &name)
{
    if (name == "left")
        return BTN_LEFT;
    if (name == "middle")
        return BTN_MIDDLE;
    if (name == "right")
        return BTN_RIGHT;
    fail("no button " + name + " (left, middle or right)");
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3)
        fail("usage: e2e_wlpointer WIDTH HEIGHT, then lines of steps (move X Y, press|release|click BUTTON, wait MS)");
    const uint32_t width = number(argv[1], "the width");
    const uint32_t height = number(argv[2], "the height");

    wl_display *display = wl_display_connect(nullptr);
    if (!display)
        fail("cannot connect to the Wayland display (WAYLAND_DISPLAY)");
    Globals globals;
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &globals);
    wl_display_roundtrip(display);
    if (!globals.manager)
        fail("the compositor offers no zwlr_virtual_pointer_manager_v1");
    zwlr_virtual_pointer_v1 *pointer
        = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.manager, globals.seat);

    const auto settle = [display](int ms) {
        if (wl_display_roundtrip(display) < 0)
            fail("the compositor closed the connection");
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    };
    const auto button = [pointer](uint32_t code, wl_pointer_button_state state) {
        zwlr_virtual_pointer_v1_button(pointer, nowMs(), code, state);
        zwlr_virtual_pointer_v1_frame(pointer);
    };
    const auto take = [&](const std::vector<std::string> &steps) {
        for (size_t i = 0; i < steps.size(); ++i) {
            const std::string &step = steps[i];
            const auto argument = [&](size_t more) {
                if (i + more >= steps.size())
                    fail(step + " needs " + std::to_string(more) + " argument(s)");
                return steps[i + more].c_str();
            };
            if (step == "move") {
                const uint32_t x = number(argument(1), "x");
                const uint32_t y = number(argument(2), "y");
                if (x >= width || y >= height)
                    fail("move " + std::to_string(x) + " " + std::to_string(y) + " lies outside the layout");
                // At the middle of the pixel: at its corner, the compositor's arithmetic may land a
                // hair short of it, which a client that truncates takes for the pixel before.
                zwlr_virtual_pointer_v1_motion_absolute(pointer, nowMs(), 2 * x + 1, 2 * y + 1, 2 * width, 2 * height);
                zwlr_virtual_pointer_v1_frame(pointer);
                i += 2;
            } else if (step == "press" || step == "release") {
                button(buttonCode(argument(1)),
                    step == "press" ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
                i += 1;
            } else if (step == "click") {
                const uint32_t code = buttonCode(argument(1));
                button(code, WL_POINTER_BUTTON_STATE_PRESSED);
                settle(30);
                button(code, WL_POINTER_BUTTON_STATE_RELEASED);
                i += 1;
            } else if (step == "wait") {
                settle(int(number(argument(1), "wait")));
                i += 1;
                continue;
            } else {
                fail("no step " + step);
            }
            settle(30);
        }
    };

    settle(0);
    std::printf("ready\n");
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::vector<std::string> steps;
        for (std::string word; words >> word;)
            steps.push_back(word);
        take(steps);
        std::printf("done\n");
        std::fflush(stdout);
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    zwlr_virtual_pointer_manager_v1_destroy(globals.manager);
    if (globals.seat)
        wl_seat_destroy(globals.seat);
    wl_registry_destroy(registry);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
