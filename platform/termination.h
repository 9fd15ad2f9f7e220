// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>

namespace tintavo::platform {

// Turns the system's polite requests to end (SIGTERM, SIGHUP, SIGINT: a shutdown, a closed
// session, Ctrl+C in a terminal) into a call on the user-interface thread, so that they end the
// program the regular way instead of killing it mid-state. Needs the application object.
void onTerminationRequest(std::function<void()> handler);

// Ends the process with status 0 once `delay` has passed, whatever the user-interface thread is
// doing or waiting for by then; nothing more runs, nothing is flushed or stored. For the ends
// where nothing is left to store but other programs may hold up what remains.
void exitAfter(std::chrono::milliseconds delay);

} // namespace tintavo::platform
