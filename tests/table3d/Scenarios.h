// Tables to look at and to measure: the same few set-ups for the screenshot tool, the
// render tests and the benchmark.
#pragma once

#include "table3d/Table3D.h"

#include "base/Clock.h"

#include <optional>
#include <string_view>

namespace table3d::scenarios {

// A pile entry of `seat` holding the cards with these ids.
std::shared_ptr<const game::Played> Entry(int seat, std::initializer_list<int> ids);

// A full pile: 14 entries of one to six cards from every seat in turn.
Pile FullPile();
// A pile in the middle of a hand: six plays of singles, pairs, a straight, a ten and a two.
Pile MidMatchPile();

enum class Scenario {
    Empty,  // the bare table
    Full,   // the full pile, three fans of 13 backs, the marker at seat 1
    Flight, // four groups on the table, a fifth from the person half-way through its flight
    Mid,    // the mid-match pile, fans of 9, 11 and 6 backs, the marker at the person
};
std::optional<Scenario> Parse(std::string_view name);

// Puts the scenario on the table; advances the clock for the flight and runs one update.
void Stage(Table3D& table, base::ManualClock& clock, Scenario scenario);

} // namespace table3d::scenarios
