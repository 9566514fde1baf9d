// A picture run: one screen as --screenshot shows it, on simulated time, so that any host
// draws the same picture from the same options.
#pragma once

#include "app/App.h"
#include "base/Prefs.h"
#include "host/Options.h"

namespace host {

// The language as if stored by an earlier run, without marking it chosen, so the first-run
// language screen still shows no highlight.
void SetStartLanguage(base::Prefs& prefs, const Options& options);

// Moves a picture run from the intro to the screen the options name, the table advanced by
// their moves.
void ShowChosenScreen(app::App& shown, const Options& options);

// How many frames a picture run draws: two (the second shows what geometry handlers of the
// first one changed) and one more for each frame of the simulated time asked for.
int PictureFrames(const Options& options);

} // namespace host
