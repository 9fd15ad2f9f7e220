// SPDX-License-Identifier: MIT
#include "platform/termination.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace tintavo::platform {

namespace {
int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    // Only what is safe in a signal handler: one byte down a pipe.
    const char byte = 1;
    // The write end does not block, so a full pipe drops the byte; the ones still unread wake the
    // notifier anyway.
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
}
} // namespace

void onTerminationRequest(std::function<void()> handler)
{
    if (signalPipe[0] < 0 && ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [handler = std::move(handler)] {
        char buffer[16];
        // Reads until the pipe is empty, so signals that came close together make one call and the
        // notifier does not fire again for them.
        while (::read(signalPipe[0], buffer, sizeof buffer) > 0) { }
        handler();
    });
    struct sigaction action
    { };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(signal, &action, nullptr);
}

void exitAfter(std::chrono::milliseconds delay)
{
    std::thread([delay] {
        std::this_thread::sleep_for(delay);
        // _Exit runs no atexit handlers or static destructors, which could wait on threads that
        // are still running.
        std::_Exit(0);
    }).detach();
}

bool standardStreamOpen(int fd)
{
    return ::fcntl(fd, F_GETFD) != -1;
}

void fillClosedStandardStreams()
{
    // Upward order matters: open() gives the lowest free number, so with 0 and 2 closed the first
    // call fills 0 and the second 2.
    for (int fd = 0; fd <= 2; ++fd) {
        if (standardStreamOpen(fd))
            continue;
        // The lowest free number is the one just found closed.
        const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

} // namespace tintavo::platform
