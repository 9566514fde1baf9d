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

// A computer seat's turn as the match takes it: the bot's choice, and when the match refuses
// that, the seat's lowest card (3♠ while the first play must hold it) as a single. The table
// screen and the simulator both move through it, so what the computer does is one thing.
struct Move {
    PlayRef Play{ComboType::Single, 0, 0, 0, 0}; // no cards for a pass
    bool Applied = false;                        // the match took the move

    bool Passed() const { return Play.Cards == 0; }
    // The cards played, in the play's order; empty for a pass. Put in order only when read.
    ComboCards Cards() const { return Play.Cards ? Play.InOrder() : ComboCards(); }
};
Move TakeTurn(TavrelGame& game, Random& rng);

// How many groups of equal rank the play breaks: 3 for each (2 for a straight).
double BreakPenalty(const std::vector<Card>& hand, const Combo& play);

} // namespace Bot
} // namespace game
