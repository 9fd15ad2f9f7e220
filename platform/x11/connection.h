// SPDX-License-Identifier: MIT
#pragma once

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

// Every raw request to the X server goes through here: the toolkit's own connection, and replies
// owned by one holder. Nothing outside platform/x11/ includes an xcb header.
namespace tintavo::platform::x11 {

// The toolkit's connection to the X server, which it closes itself; null where the program does
// not run on X11 or there is no application yet.
xcb_connection_t *connection();

// An XCB reply or error, freed with free() as XCB asks, whichever way the function is left.
struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};
template<typename T> using Reply = std::unique_ptr<T, FreeReply>;

// The atom of `name`, interned if the server did not know it; XCB_ATOM_NONE where it does not answer.
xcb_atom_t atom(xcb_connection_t *connection, const char *name);

} // namespace tintavo::platform::x11
