#include "game/Bot.h"

#include "game/TavrelGame.h"

#include <algorithm>
#include <array>
#include <bit>

namespace game::Bot {

namespace {

// Weights of the score; the play with the lowest score is chosen.
constexpr int SizeWeight = 2;         // each card played is one fewer to shed
constexpr int StraightBonus = 1;      // straights shed many unrelated cards: one more per card
constexpr int PreciousCost = 10;      // keep 2s, jokers and fours for when they matter
constexpr int BreakCost = 3;          // splitting a pair, triple or four wastes it
constexpr int StraightBreakCost = 2;  // a straight that splits a group still sheds a lot
constexpr int DangerHandSize = 5;     // below this many cards the seat races to go out
constexpr int DangerOpponentSize = 4; // an opponent below this many is about to go out

// Worked out without branches: which seats are short changes from move to move, and a
// branch on it would guess wrong often. The seat's own hand needs no exclusion from the
// opponents' test: a hand short enough to pass that is short enough for the first.
bool InDanger(const TavrelGame& game, int seat)
{
    static_assert(DangerOpponentSize <= DangerHandSize);
    bool danger = game.Hands[static_cast<std::size_t>(seat)].size() < DangerHandSize;
    for (std::size_t other = 0; other < TavrelGame::N; ++other) {
        const bool in = !game.Out[other];
        const bool close = game.Hands[other].size() < DangerOpponentSize;
        danger |= in & close;
    }
    return danger;
}

// How many cards of each rank a hand holds, for the break penalty of its plays.
class HandShape {
  public:
    explicit HandShape(CardSet hand)
        : grouped(hand & WholeRanks(RanksWithAtLeast(RankCounts(hand), 2)))
    {
    }

    // A rank is broken when the hand holds more than one of it and the play uses fewer
    // than all. Plays of equal rank touch one rank; a straight uses one card of each.
    int Penalty(const PlayRef& play) const
    {
        if (play.Type == ComboType::Straight)
            return StraightBreakCost * Count(play.Cards & grouped);
        // A play of equal rank holds some of its rank's cards: it breaks the rank when the
        // hand keeps others of it. The four bits from the play's lowest card down to a
        // multiple of four are its rank's, and no joker is ever grouped.
        const CardSet rank = CardSet{0xF} << (std::countr_zero(play.Cards) & ~3);
        return (grouped & rank & ~play.Cards) != 0 ? BreakCost : 0;
    }

  private:
    CardSet grouped; // the cards of ranks the hand holds more than one of
};

} // namespace

double BreakPenalty(const std::vector<Card>& hand, const Combo& play)
{
    CardSet cards = 0;
    for (Card c : play.Cards)
        cards |= Bit(c);
    return HandShape(ToSet(hand) | cards)
        .Penalty(PlayRef{play.Type, play.Rank, cards, play.Size(), 0});
}

std::optional<PlayRef> ChoosePlay(const TavrelGame& game, int seat, Random& rng)
{
    if (seat < 0 || seat >= TavrelGame::N)
        return std::nullopt;
    const CardSet hand = game.Hands[static_cast<std::size_t>(seat)].Set();
    const int handSize = static_cast<int>(game.Hands[static_cast<std::size_t>(seat)].size());
    const bool danger = InDanger(game, seat);
    const HandShape shape(hand);

    // 1. Walk the legal plays in the enumeration's order and score each. Every term but the
    // random draw is whole, so a play can only win if its whole score is at most one above
    // the lowest: only those are kept for the draw. The first play that empties the hand is
    // taken at once, before any draw.
    struct Scored {
        PlayRef play;
        int score;
        int index; // its place among the legal plays, which is its draw's place
    };
    std::array<Scored, Rules::MaxPlays> kept; // left uninitialised: only `held` are written
    int held = 0;
    int legal = 0;
    int lowest = 0;
    PlayRef goingOut{ComboType::Single, 0, 0, 0, 0}; // no cards until one is found
    const CardSet needed = game.Must3S ? Bit(Card::ThreeOfSpades) : 0;
    Rules::ForEachPlayBeating(hand, game.Table, [&](const PlayRef& play) {
        if (goingOut.Cards || (play.Cards & needed) != needed)
            return;
        if (play.Size() == handSize) {
            goingOut = play;
            return;
        }
        // Scored and kept without branches on the score: its terms vary from play to play
        // in no pattern a branch would learn.
        const int size = play.Size();
        int score = play.Rank - SizeWeight * size;
        score -= StraightBonus * size * (play.Type == ComboType::Straight);
        const bool precious = play.IsPrecious();
        score += PreciousCost * (!danger & precious);
        score += shape.Penalty(play);
        lowest = legal == 0 ? score : std::min(lowest, score);
        // A play is visited once and the plays are at most MaxPlays, so `held` stays in range.
        kept[static_cast<std::size_t>(held)] = {play, score, legal};
        held += score <= lowest + 1;
        ++legal;
    });
    if (goingOut.Cards)
        return goingOut;
    if (legal == 0)
        return std::nullopt;

    // 2. The lowest score plus its draw wins; a later play must be strictly lower. The draws
    // of plays that cannot win are skipped, not made, and the source ends where one draw per
    // legal play would have left it.
    const Scored* best = nullptr;
    double bestScore = 0;
    int drawn = 0;
    for (int i = 0; i < held; ++i) {
        const Scored& candidate = kept[static_cast<std::size_t>(i)];
        if (candidate.score > lowest + 1)
            continue;
        rng.Skip(candidate.index - drawn);
        const double total = candidate.score + rng.Real();
        drawn = candidate.index + 1;
        if (!best || total < bestScore) {
            best = &candidate;
            bestScore = total;
        }
    }
    rng.Skip(legal - drawn);

    // 3. Hold precious plays back unless leading or someone is close to going out.
    if (game.Table && !danger && best->play.IsPrecious())
        return std::nullopt;
    return best->play;
}

std::optional<std::vector<Card>> Choose(const TavrelGame& game, int seat, Random& rng)
{
    const std::optional<PlayRef> play = ChoosePlay(game, seat, rng);
    if (!play)
        return std::nullopt;
    return play->CardList();
}

Move TakeTurn(TavrelGame& game, Random& rng)
{
    const int seat = game.Turn;
    Move move;
    const std::optional<PlayRef> choice = ChoosePlay(game, seat, rng);
    std::optional<std::string> refusal;
    if (choice) {
        move.Play = *choice;
        refusal = game.Play(seat, choice->Cards);
    } else {
        refusal = game.Pass(seat);
    }
    if (refusal) {
        const auto& hand = game.Hands[static_cast<std::size_t>(seat)];
        if (hand.empty())
            return move;
        const Card single = game.Must3S ? Card::ThreeOfSpades : hand.front();
        move.Play = {ComboType::Single, single.Rank(), Bit(single), 1, 0};
        refusal = game.Play(seat, move.Play.Cards);
    }
    move.Applied = !refusal;
    return move;
}

} // namespace game::Bot
