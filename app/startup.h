// SPDX-License-Identifier: MIT
#pragma once

namespace tintavo {

// The start-up procedure: hands over to a running copy, or shows the mixer window and runs
// until it closes. Returns the process exit status.
int runApplication(int argc, char **argv);

} // namespace tintavo
