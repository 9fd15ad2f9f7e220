// SPDX-License-Identifier: MIT
// A client of the running copy's hand-over socket for the end-to-end scripts, as a misbehaving
// program of the same user might be:
//   e2e_instanceclient hold SOCKET N     keeps N connections open and says nothing on them; any
//                                        the program closes is opened again at once. Prints
//                                        "ready" once N were open (or after 3 s), then on SIGTERM
//                                        how many connections it opened in all.
//   e2e_instanceclient flood SOCKET MS   sends "activate" requests one after another for MS
//                                        milliseconds and prints how many were sent and answered.
// Errors go to stderr with a nonzero status.

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

volatile std::sig_atomic_t g_stop = 0;

[[noreturn]] void fail(const std::string &message)
{
    std::fprintf(stderr, "e2e_instanceclient: %s\n", message.c_str());
    std::exit(1);
}

sockaddr_un addressOf(const char *path)
{
    sockaddr_un address {};
    if (std::strlen(path) >= sizeof address.sun_path)
        fail(std::string("socket path too long: ") + path);
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path);
    return address;
}

// A connected socket, or -1 while the program's queue is full.
int connectTo(const sockaddr_un &address)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        fail(std::string("socket: ") + std::strerror(errno));
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
        return fd;
    const int error = errno;
    ::close(fd);
    if (error != EAGAIN)
        fail(std::string("connect: ") + std::strerror(error));
    return -1;
}

long long nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int hold(const sockaddr_un &address, int count)
{
    rlimit limit {};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
    std::signal(SIGTERM, [](int) { g_stop = 1; });

    std::vector<pollfd> held(size_t(count), pollfd {-1, POLLIN, 0});
    long long opened = 0;
    bool ready = false;
    const long long start = nowMs();
    while (!g_stop) {
        int open = 0;
        for (pollfd &p : held) {
            if (p.fd < 0 && (p.fd = connectTo(address)) >= 0)
                ++opened;
            open += p.fd >= 0;
        }
        if (!ready && (open == count || nowMs() - start > 3000)) {
            std::printf("ready %d\n", open);
            std::fflush(stdout);
            ready = true;
        }
        // A full queue: try again in a moment rather than at once.
        if (::poll(held.data(), held.size(), open == count ? -1 : 5) < 0 && errno != EINTR)
            fail(std::string("poll: ") + std::strerror(errno));
        for (pollfd &p : held) {
            char byte = 0;
            const ssize_t n = p.fd >= 0 && p.revents ? ::recv(p.fd, &byte, 1, MSG_DONTWAIT) : 1;
            if (n == 0 || (n < 0 && errno != EAGAIN)) {
                ::close(p.fd);
                p.fd = -1;
            }
            p.revents = 0;
        }
    }
    std::printf("opened %lld\n", opened);
    return 0;
}

int flood(const sockaddr_un &address, int ms)
{
    long long sent = 0;
    long long answered = 0;
    const long long end = nowMs() + ms;
    while (nowMs() < end) {
        const int fd = connectTo(address);
        if (fd < 0)
            continue;
        ++sent;
        ::send(fd, "activate\n", 9, MSG_NOSIGNAL);
        pollfd p {fd, POLLIN, 0};
        char reply[4] = {};
        if (::poll(&p, 1, 1000) == 1 && ::recv(fd, reply, 3, 0) == 3 && std::strcmp(reply, "ok\n") == 0)
            ++answered;
        ::close(fd);
    }
    std::printf("sent %lld answered %lld\n", sent, answered);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4)
        fail("usage: e2e_instanceclient hold SOCKET N | flood SOCKET MS");
    const std::string mode = argv[1];
    const sockaddr_un address = addressOf(argv[2]);
    const int number = std::atoi(argv[3]);
    if (mode == "hold")
        return hold(address, number);
    if (mode == "flood")
        return flood(address, number);
    fail("unknown mode " + mode);
}
