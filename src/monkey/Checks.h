// The invariants the monkey holds the app to after every event, one check each: nothing when
// it holds, else what is wrong, as a sentence for the report. (That one screen is on show is
// checked in ScreenKeys.h, beside the screens' names.)
#pragma once

#include "app/App.h"
#include "game/TavrelGame.h"

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace monkey {

// Every card is in one hand or played, Out is set exactly for the placed seats, and no seat's
// match points are negative. No match (null) holds.
std::optional<std::string> MatchIsConsistent(const game::TavrelGame* match);

// The stored name is what the settings screen stores: whole characters, trimmed, capped.
std::optional<std::string> StoredNameIsTrimmed();

// Neither the points balance nor the count of wins is negative.
std::optional<std::string> BalancesAreNotNegative(const app::App& app);

// The preferences store warns when a file cannot be read, parsed or written: none of that
// may happen to a file only the game writes. `warnings` is all it said.
std::optional<std::string> StoreGaveNoWarning(const std::string& warnings);

// The stored preferences parse as the JSON object they must be; `place` names where they are
// kept ("preferences file").
std::optional<std::string> PrefsTextParses(const std::string& text, std::string_view place);

// The preferences file, if there is one, parses as the JSON object it must be.
std::optional<std::string> PrefsFileParses(const std::filesystem::path& path);

// Every item owned before is owned still: a purchase stays made.
std::optional<std::string> PurchasesStay(const std::set<std::string>& before,
                                         const std::set<std::string>& now);

// The priced items the preferences say are owned.
std::set<std::string> OwnedItems();

} // namespace monkey
