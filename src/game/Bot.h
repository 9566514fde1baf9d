// The computer player: a one-move heuristic that scores every legal play.
#pragma once

#include "game/Card.h"
#include "game/Combo.h"
#include "game/Rules.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace game {

class TavrelGame;

namespace Bot {

// The cards the seat plays, or nothing to pass. Prefers low ranks and long plays, avoids
// breaking groups of equal rank, and keeps 2s, jokers and fours back while nobody is close
// to going out. Changes nothing in the match; draws one random number per play it scores.
std::optional<std::vector<Card>> Choose(const TavrelGame& game, int seat);

// How many groups of equal rank the play breaks: 3 for each (2 for a straight).
double BreakPenalty(const std::vector<Card>& hand, const Combo& play);

// Reseeds the computer's random source (seeded from entropy at start), so a seeded
// simulation replays exactly.
void Seed(std::uint64_t seed);

} // namespace Bot
} // namespace game
