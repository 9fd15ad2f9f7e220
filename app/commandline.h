// SPDX-License-Identifier: MIT
#pragma once

#include "core/packedcolor.h"
#include "mixer/notation.h"

#include <optional>
#include <string>
#include <vector>

namespace tintavo {

// What the words after the program's name ask for. They are read before anything else happens:
// before another copy is looked for and before any display is needed, so that --help and
// --version answer on a text console too.
struct CommandLine
{
    enum class Action {
        Run, // start, or hand over to the copy that runs
        ShowHelp,
        ShowVersion,
        Refuse, // an option this program does not know: `problem` says which, in one line
        // A value the program cannot use (a notation name it does not know, a text that is no
        // colour): `problem` says why, in one line, and the program ends with status 1.
        RefuseValue,
    };
    Action action = Action::Run;
    // Start a one-click pick of a colour from the screen, in the running copy if there is one.
    bool pick = false;
    // With --pick: the pick runs on its own, with no mixer, no other copy asked and no setting
    // read or written, and the code of the pixel it adopts is printed in `format` on standard
    // output instead of copied.
    bool print = false;
    Notation format = Notation::HtmlHex;
    // The colour to set at start, or in the copy that runs, read as a paste reads its text.
    std::optional<Channels> color;
    // What reading that text lost (an alpha, a colour outside sRGB), in one line; empty when nothing.
    std::string colorNotice;
    std::string problem;
    // Write the custom cells and the history to this palette file, or read this file's colours
    // into the cells, and end: on the text console, with no window and no other copy asked.
    // Empty when not asked for; never both.
    std::string exportPalette;
    std::string importPalette;
    // Words that are no options (a file or an address from a launcher's "open with") are ignored,
    // and said in this one line; empty when there are none.
    std::string notice;
};

// `arguments` without the program's name. The toolkit's own options (-display NAME, -platform
// NAME, -style NAME and the like) are left for the toolkit.
CommandLine parseCommandLine(const std::vector<std::string> &arguments);

// The texts printed for --help and --version, each ending in a new line.
std::string commandLineHelp();
std::string versionLine();

// The exit status for a command line that is refused, as command-line tools use it.
inline constexpr int kUsageExitStatus = 2;
// The exit status for a value refused, a pick cancelled, a palette file refused.
inline constexpr int kFailureExitStatus = 1;

} // namespace tintavo
