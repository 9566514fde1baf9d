// What the monkey knows of the app's screens: which one is on show, the table's match, and
// which screen each maker built. The one place in the monkey that names screens.
#pragma once

#include "app/App.h"
#include "game/Random.h"
#include "game/TavrelGame.h"
#include "ui/Element.h"

#include <cstddef>
#include <optional>
#include <string>

namespace monkey {

// The key of the screen a maker made last: a check tells the screen on show from a leftover
// by it.
struct ScreenNote {
    std::string Key;
};

// The game's screen makers, each noting what it made in `note`; every table is dealt from a
// seed drawn from `tableSeeds`, so a run replays from its own seed.
app::ScreenRegistry NotingMakers(ScreenNote& note, game::Random& tableSeeds);

// The key of the screen on show, as reports name it ("menu", "lang1", "table", ...).
std::string ScreenKey(const app::App& app);

// Whether the table is the screen on show.
bool AtTable(const app::App& app);

// The match of the live table screen, if there is one.
const game::TavrelGame* LiveMatch(const app::App& app);

// GL memory of the live table's kept 3D picture, in bytes (none away from the table).
std::size_t TablePictureBytes(const app::App& app);

// Check: exactly one screen is on show in the frame, and it is the one the app names as
// current (the live table at the table, else the page of the screen last made for that key).
std::optional<std::string> OneScreenOnShow(app::App& app, const ScreenNote& note);

} // namespace monkey
