// The monkey in a browser page, asked for by the page's address (?monkey=N&seed=S): the same
// events and checks as the desktop's --monkey, with the report handed to the page.
#pragma once

#include "monkey/Monkey.h"

namespace gfx {
class UiPainter;
}

namespace monkey::web {

// Starts the run and returns: the page's timers run it in slices, so the page stays alive
// while it runs on its own manual clock as fast as it can. What it has done so far, and in the
// end its report, is the page's Module.tavrelMonkey. The preferences are kept under a
// localStorage key of the monkey's own, removed before and after the run; the player's are
// never read. `font` and `painter` must outlive the page; the card textures must be GL
// textures (table3d::UseGlTextures).
void Start(const ui::Font& font, gfx::UiPainter& painter, const MonkeyOptions& options);

} // namespace monkey::web
