// SPDX-License-Identifier: MIT
#pragma once

namespace tintavo {

class ChartWindow;
class HelpWindow;
class HistoryWindow;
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

// The history window: the mixer's history at each change; a colour chosen in it becomes the
// mixer's, one to store goes to a custom cell the user picks, and its palette button opens the
// mixer's palette menu.
HistoryWindow *historyWindowFor(MixerWindow *mixer);

// Hands the mixer the factories of the windows the user opens: the chart, the help and the history.
void giveMixerItsOpenedWindows(MixerWindow &mixer);
// Hands the mixer the preview's factory and makes the preview, hidden, with the colour it holds.
void giveMixerItsPreview(MixerWindow &mixer);
// Hands the mixer the four factories above; the mixer makes the preview with the first colour it shows.
void giveMixerItsWindows(MixerWindow &mixer);

} // namespace tintavo
