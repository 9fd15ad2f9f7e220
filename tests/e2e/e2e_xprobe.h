// SPDX-License-Identifier: MIT
#pragma once
// What the parts of e2e_xprobe share: the connection to the server $DISPLAY names, replies freed
// with their owner, numbers from the command line, and the lines it prints and fails with.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <xcb/xcb.h>

namespace xprobe {

template<typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template<typename T> Reply<T> reply(T *raw)
{
    return Reply<T>(raw, &std::free);
}

[[noreturn]] inline void fail(const std::string &message)
{
    std::fprintf(stderr, "e2e_xprobe: %s\n", message.c_str());
    std::exit(1);
}

inline std::optional<long> parseNumber(const char *text)
{
    if (!text || !*text)
        return std::nullopt;
    char *end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 0);
    if (errno != 0 || *end != '\0')
        return std::nullopt;
    return value;
}

struct Server
{
    xcb_connection_t *connection = nullptr;
    xcb_screen_t *screen = nullptr;

    Server()
    {
        int screenNumber = 0;
        connection = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(connection)) {
            const char *display = std::getenv("DISPLAY");
            fail(std::string("cannot connect to the X server at DISPLAY=") + (display ? display : "(unset)"));
        }
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int i = 0; i < screenNumber && it.rem; ++i)
            xcb_screen_next(&it);
        if (!it.rem)
            fail("the X server reports no screen " + std::to_string(screenNumber));
        screen = it.data;
    }
    ~Server() { xcb_disconnect(connection); }
    Server(const Server &) = delete;
    Server &operator=(const Server &) = delete;
};

inline void say(const std::string &line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// The clipboard manager stand-ins (e2e_clipmanager.cpp): save or stall, and flood or grab.
int clipManager(const std::string &mode);
int misbehavingClipManager(const std::string &mode);

} // namespace xprobe
