// SPDX-License-Identifier: MIT
#pragma once

namespace tintavo {

class ChartWindow;
class HelpWindow;
class MixerWindow;
class PreviewWindow;

// The windows the mixer opens, each wired to it here, where the program is put together, so that
// no window's code knows another's.

// The chart, opened beside `mixer` and clear of its shown preview; a colour chosen in it becomes
// the mixer's.
ChartWindow *chartWindowFor(MixerWindow *mixer);
// The preview, showing the mixer's colour at each change and placed again by the mixer once the
// window manager has framed it.
PreviewWindow *previewWindowFor(MixerWindow *mixer);
// The help window over `mixer`, with a picture of a mixer in a state worth explaining.
HelpWindow *helpWindowFor(MixerWindow *mixer);

// Hands the mixer the three factories above.
void giveMixerItsWindows(MixerWindow &mixer);

} // namespace tintavo
