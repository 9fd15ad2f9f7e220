#pragma once

#include <functional>

namespace tintavo::platform {

// Turns the system's polite requests to end (SIGTERM, SIGHUP, SIGINT: a shutdown, a closed
// session, Ctrl+C in a terminal) into a call on the user-interface thread, so that they end the
// program the regular way instead of killing it mid-state. Needs the application object.
void onTerminationRequest(std::function<void()> handler);

} // namespace tintavo::platform
