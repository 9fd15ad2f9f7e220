// SPDX-License-Identifier: MIT
// Starts a program and measures the time from its exec to its window being viewable on the screen.
//   bench_launch [--keep] [--any-owner] [--content] [--log FILE] TITLE TIMEOUT_MS PROGRAM [ARGUMENTS...]
// Prints "MICROSECONDS PID WINDOW" once the program's top-level window titled TITLE is mapped
// and viewable (framed by the window manager, the frame mapped too). With --content the time is
// to the first frame with content instead: the window's pixels are read again and again from the
// map on until they have kept still for half a second, and the time is that of the first reading
// equal to the settled picture from which on every reading was; the line then ends with the
// time to the map, "MICROSECONDS PID WINDOW MAPPED_MICROSECONDS". Without --keep the program
// is then ended (TERM, KILL after 3 s) and this returns once its window is gone, so that the next
// start finds a quiet desktop; with --keep it runs on and this returns when it ends, so that a
// script can look at it and end it by its pid. The window must carry the started process's pid
// (_NET_WM_PID) unless --any-owner is given, for a program started under a profiler or tracer.
//
// The watcher holds its own X connection, set up before the fork, so nothing of its own start
// falls inside the measured time. The child reads the monotonic clock immediately before the exec
// and passes the reading back through a close-on-exec pipe; the end is the moment the MapNotify
// that makes the window viewable is read, checked with one round trip after the clock is read.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <set>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace {

int64_t nowNs()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

[[noreturn]] void fail(const std::string &message)
{
    std::fprintf(stderr, "bench_launch: %s\n", message.c_str());
    std::exit(1);
}

xcb_atom_t internAtom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply
        = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

std::string textProperty(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    xcb_get_property_reply_t *reply
        = xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 1024), nullptr);
    std::string text;
    if (reply && reply->format == 8)
        text.assign(
            static_cast<const char *>(xcb_get_property_value(reply)), size_t(xcb_get_property_value_length(reply)));
    std::free(reply);
    return text;
}

// The _NET_WM_PID of a window, 0 when it has none.
uint32_t windowPid(xcb_connection_t *c, xcb_window_t window, xcb_atom_t netWmPid)
{
    xcb_get_property_reply_t *reply
        = xcb_get_property_reply(c, xcb_get_property(c, 0, window, netWmPid, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    uint32_t pid = 0;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        std::memcpy(&pid, xcb_get_property_value(reply), 4);
    std::free(reply);
    return pid;
}

bool viewable(xcb_connection_t *c, xcb_window_t window)
{
    xcb_get_window_attributes_reply_t *reply
        = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    const bool result = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(reply);
    return result;
}

bool running(pid_t pid, int *status)
{
    return waitpid(pid, status, WNOHANG) == 0;
}

// The client area's pixels as the server holds them; empty when the window cannot be read.
std::string windowPixels(xcb_connection_t *c, xcb_window_t window)
{
    xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    std::string pixels;
    if (geometry) {
        xcb_get_image_reply_t *image = xcb_get_image_reply(c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, geometry->width, geometry->height, ~0u), nullptr);
        if (image)
            pixels.assign(
                reinterpret_cast<const char *>(xcb_get_image_data(image)), size_t(xcb_get_image_data_length(image)));
        std::free(image);
    }
    std::free(geometry);
    return pixels;
}

// The moment of the first frame with content: the window read until its pixels have kept still
// for `stillNs`; the first reading equal to the last from which on all were equal.
int64_t contentShown(xcb_connection_t *c, xcb_window_t window, int64_t until, int64_t stillNs)
{
    std::string settled = windowPixels(c, window);
    int64_t since = nowNs();
    while (nowNs() < until) {
        const int64_t read = nowNs();
        std::string now = windowPixels(c, window);
        if (now != settled) {
            settled = std::move(now);
            since = read;
        } else if (read - since >= stillNs) {
            return since;
        }
    }
    return since;
}

struct Options
{
    bool keep = false;
    bool anyOwner = false;
    bool content = false;
    const char *log = "/dev/null";
    std::string title;
    int timeoutMs = 0;
    std::vector<char *> command;
};

Options parse(int argc, char **argv)
{
    Options o;
    int i = 1;
    for (; i < argc; ++i) {
        if (std::strcmp(argv[i], "--keep") == 0)
            o.keep = true;
        else if (std::strcmp(argv[i], "--any-owner") == 0)
            o.anyOwner = true;
        else if (std::strcmp(argv[i], "--content") == 0)
            o.content = true;
        else if (std::strcmp(argv[i], "--log") == 0 && i + 1 < argc)
            o.log = argv[++i];
        else
            break;
    }
    if (argc - i < 3)
        fail("usage: bench_launch [--keep] [--any-owner] [--content] [--log FILE] TITLE TIMEOUT_MS PROGRAM "
             "[ARGUMENTS...]");
    o.title = argv[i++];
    o.timeoutMs = std::atoi(argv[i++]);
    for (; i < argc; ++i)
        o.command.push_back(argv[i]);
    o.command.push_back(nullptr);
    return o;
}

} // namespace

int main(int argc, char **argv)
{
    const Options options = parse(argc, argv);

    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        fail("cannot connect to the X server (DISPLAY is unset or wrong)");
    const int fd = xcb_get_file_descriptor(c);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t netWmName = internAtom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8String = internAtom(c, "UTF8_STRING");
    const xcb_atom_t netWmPid = internAtom(c, "_NET_WM_PID");

    // Every new top-level window is reported here; each then gets a selection of its own, since
    // once the window manager has put it into a frame its MapNotify no longer reaches the root.
    const uint32_t rootMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &rootMask);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); // the selection is in force

    int clockPipe[2];
    if (pipe2(clockPipe, O_CLOEXEC) != 0)
        fail(std::string("pipe: ") + std::strerror(errno));
    const pid_t pid = fork();
    if (pid < 0)
        fail(std::string("fork: ") + std::strerror(errno));
    if (pid == 0) {
        close(clockPipe[0]);
        const int devNull = open("/dev/null", O_RDONLY);
        const int log = open(options.log, O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (devNull >= 0)
            dup2(devNull, 0);
        if (log >= 0) {
            dup2(log, 1);
            dup2(log, 2);
        }
        const int64_t start = nowNs();
        if (write(clockPipe[1], &start, sizeof start) != sizeof start)
            _exit(126);
        execvp(options.command[0], options.command.data());
        const int error = errno;
        if (write(clockPipe[1], &error, sizeof error) < 0)
            _exit(127);
        _exit(127);
    }
    close(clockPipe[1]);
    int64_t start = 0;
    if (read(clockPipe[0], &start, sizeof start) != sizeof start)
        fail("the child ended before its exec");
    int execError = 0;
    if (read(clockPipe[0], &execError, sizeof execError) == sizeof execError)
        fail(std::string("cannot run ") + options.command[0] + ": " + std::strerror(execError));
    close(clockPipe[0]);

    const int64_t deadline = start + int64_t(options.timeoutMs) * 1000000;
    std::set<xcb_window_t> candidates;
    xcb_window_t window = XCB_WINDOW_NONE;
    int64_t mapped = 0;
    int status = 0;
    const auto isOurs = [&](xcb_window_t w) {
        std::string title = textProperty(c, w, netWmName, utf8String);
        if (title.empty())
            title = textProperty(c, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
        const uint32_t owner = windowPid(c, w, netWmPid);
        return title == options.title && (options.anyOwner || owner == 0 || owner == uint32_t(pid));
    };
    // Runs the event loop until `done` says so or the deadline passes.
    const auto loop = [&](auto &&handle, int64_t until) {
        for (;;) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
                const bool finished = handle(event);
                std::free(event);
                if (finished)
                    return true;
            }
            if (xcb_connection_has_error(c))
                fail("the X connection broke");
            const int64_t left = until - nowNs();
            if (left <= 0)
                return false;
            pollfd p {fd, POLLIN, 0};
            poll(&p, 1, int(left / 1000000) + 1);
        }
    };

    const bool found = loop(
        [&](xcb_generic_event_t *event) {
            switch (event->response_type & 0x7f) {
            case XCB_CREATE_NOTIFY: {
                const auto *e = reinterpret_cast<xcb_create_notify_event_t *>(event);
                if (e->parent == root && !e->override_redirect) {
                    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
                    xcb_change_window_attributes(c, e->window, XCB_CW_EVENT_MASK, &mask);
                    candidates.insert(e->window);
                    xcb_flush(c);
                }
                return false;
            }
            case XCB_MAP_NOTIFY: {
                const int64_t now = nowNs();
                const auto *e = reinterpret_cast<xcb_map_notify_event_t *>(event);
                if (window == XCB_WINDOW_NONE && candidates.count(e->window) && isOurs(e->window))
                    window = e->window;
                // The client may be mapped inside its frame before the frame itself is mapped.
                if (window != XCB_WINDOW_NONE && viewable(c, window)) {
                    mapped = now;
                    return true;
                }
                return false;
            }
            default:
                return false;
            }
        },
        deadline);
    if (!found) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        fail("no window titled \"" + options.title + "\" was mapped within " + std::to_string(options.timeoutMs)
            + " ms");
    }

    if (options.content) {
        const int64_t shown = contentShown(c, window, deadline + 500000000LL, 500000000LL);
        std::printf("%.1f %d 0x%x %.1f\n", double(shown - start) / 1000.0, int(pid), unsigned(window),
            double(mapped - start) / 1000.0);
    } else {
        std::printf("%.1f %d 0x%x\n", double(mapped - start) / 1000.0, int(pid), unsigned(window));
    }
    std::fflush(stdout);

    if (options.keep) {
        waitpid(pid, &status, 0);
        return 0;
    }
    kill(pid, SIGTERM);
    const bool gone = loop(
        [&](xcb_generic_event_t *event) {
            return (event->response_type & 0x7f) == XCB_DESTROY_NOTIFY
                && reinterpret_cast<xcb_destroy_notify_event_t *>(event)->window == window;
        },
        nowNs() + 3000000000LL);
    if (!gone || running(pid, &status)) {
        const int64_t until = nowNs() + 3000000000LL;
        while (running(pid, &status) && nowNs() < until)
            usleep(1000);
        if (running(pid, &status)) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
    }
    xcb_disconnect(c);
    return 0;
}
