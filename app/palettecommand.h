// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

namespace tintavo {

struct CommandLine;

// --export-palette and --import-palette, answered on the text console from the settings file:
// no display, no window, no other copy. Gives the exit status (0 done, 1 refused, said on standard
// error) when the command line asked for one of them.
// A copy that runs keeps the cells it showed: an import is for a copy started after it.
std::optional<int> answerPaletteCommand(const CommandLine &line);

} // namespace tintavo
