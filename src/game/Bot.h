// The computer player: a one-move heuristic that scores every legal play.
#pragma once

#include "game/Card.h"
#include "game/Combo.h"
#include "game/Random.h"
#include "game/Rules.h"

#include <optional>
#include <vector>

namespace game {

class TavrelGame;

namespace Bot {

// The play the seat makes, or nothing to pass. Prefers low ranks and long plays, avoids
// breaking groups of equal rank, and keeps 2s, jokers and fours back while nobody is close
// to going out. Changes nothing in the match. `rng` breaks ties between plays of equal
// score; it moves on by one draw per play scored, so a seeded source replays exactly.
std::optional<PlayRef> ChoosePlay(const TavrelGame& game, int seat, Random& rng);

// The same choice as the cards to play, in the play's own order.
std::optional<std::vector<Card>> Choose(const TavrelGame& game, int seat, Random& rng);

// How many groups of equal rank the play breaks: 3 for each (2 for a straight).
double BreakPenalty(const std::vector<Card>& hand, const Combo& play);

} // namespace Bot
} // namespace game
