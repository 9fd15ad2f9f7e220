// SPDX-License-Identifier: MIT
#pragma once

#include "mixer/notation.h"

namespace tintavo {

// --pick --print: the pick alone, for a script. The eyedropper and the loupe follow the pointer
// over the whole screen (over a still of it where the screen cannot be read, or the desktop's own
// picker where no still can be taken); a left click or Enter prints the code of the pixel adopted
// in `notation` on standard output, one line, and gives 0; Esc, another button, a pick that cannot
// take the pointer or a desktop picker that gives no colour gives 1. No mixer is shown and no
// setting is written: a copy that runs keeps its colour, its history and its file.
// `customTemplate` is the user's own notation's, as the settings file holds it.
// Needs the application object.
int runPrintPick(Notation notation, const QString &customTemplate = {});

} // namespace tintavo
