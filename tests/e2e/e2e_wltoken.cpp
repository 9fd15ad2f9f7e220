// SPDX-License-Identifier: MIT
// The end-to-end scripts' launcher on the Wayland compositor: asks the compositor for an
// activation token, as a launcher does before it starts a program, and prints it, for the
// program's XDG_ACTIVATION_TOKEN. A program started with it may bring a window of its own
// forward once; without one the compositor leaves the focus where it is.
//   e2e_wltoken [APP_ID]
// Errors go to stderr with status 1.

#include "xdg-activation-v1-client-protocol.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <wayland-client.h>

namespace {

[[noreturn]] void fail(const std::string &message)
{
    std::fprintf(stderr, "e2e_wltoken: %s\n", message.c_str());
    std::exit(1);
}

xdg_activation_v1 *g_activation = nullptr;
std::string g_token;
bool g_done = false;

void announced(void *, wl_registry *registry, uint32_t name, const char *interface, uint32_t)
{
    if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0)
        g_activation
            = static_cast<xdg_activation_v1 *>(wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
}

void withdrawn(void *, wl_registry *, uint32_t) { }

const wl_registry_listener kRegistryListener = {announced, withdrawn};

void tokenDone(void *, xdg_activation_token_v1 *, const char *token)
{
    g_token = token;
    g_done = true;
}

const xdg_activation_token_v1_listener kTokenListener = {tokenDone};

} // namespace

int main(int argc, char **argv)
{
    wl_display *display = wl_display_connect(nullptr);
    if (!display)
        fail("cannot connect to the Wayland display (WAYLAND_DISPLAY)");
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, nullptr);
    wl_display_roundtrip(display);
    if (!g_activation)
        fail("the compositor offers no xdg_activation_v1");
    xdg_activation_token_v1 *token = xdg_activation_v1_get_activation_token(g_activation);
    xdg_activation_token_v1_add_listener(token, &kTokenListener, nullptr);
    if (argc > 1)
        xdg_activation_token_v1_set_app_id(token, argv[1]);
    xdg_activation_token_v1_commit(token);
    while (!g_done) {
        if (wl_display_dispatch(display) < 0)
            fail("the compositor closed the connection before it gave a token");
    }
    std::printf("%s\n", g_token.c_str());
    xdg_activation_token_v1_destroy(token);
    xdg_activation_v1_destroy(g_activation);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return 0;
}
