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

// Whether standard input (0), output (1) or error (2) is open, as whoever started us left it.
bool standardStreamOpen(int fd);

// Opens /dev/null on each of the three standard streams that is closed. Left closed, the next file
// or socket opened (the display's connection, the settings file) would get its number, and a line
// printed would go into it.
void fillClosedStandardStreams();

} // namespace tintavo::platform
