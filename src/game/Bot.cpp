#include "game/Bot.h"

#include "game/Random.h"
#include "game/TavrelGame.h"

#include <array>

namespace game::Bot {

namespace {

// Weights of the score; the play with the lowest score is chosen.
constexpr int SizeWeight = 2;          // each card played is one fewer to shed
constexpr int StraightBonus = 1;       // straights shed many unrelated cards: one more per card
constexpr int PreciousCost = 10;       // keep 2s, jokers and fours for when they matter
constexpr int BreakCost = 3;           // splitting a pair, triple or four wastes it
constexpr int StraightBreakCost = 2;   // a straight that splits a group still sheds a lot
constexpr int DangerHandSize = 5;      // below this many cards the seat races to go out
constexpr int DangerOpponentSize = 4;  // an opponent below this many is about to go out

Random& Rng()
{
    static Random rng = Random::FromEntropy();
    return rng;
}

bool InDanger(const TavrelGame& game, int seat)
{
    if (game.Hands[static_cast<std::size_t>(seat)].size() < DangerHandSize)
        return true;
    for (int other = 0; other < TavrelGame::N; ++other)
        if (other != seat && !game.Out[static_cast<std::size_t>(other)] &&
            game.Hands[static_cast<std::size_t>(other)].size() < DangerOpponentSize)
            return true;
    return false;
}

// How many cards of each rank a hand holds, for the break penalty of its plays.
class HandShape {
public:
    explicit HandShape(CardSet hand) : cards(hand)
    {
        for (int rank = 3; rank <= 17; ++rank)
            if (RankCount(hand, rank) > 1)
                grouped |= hand & RankMask(rank);
    }

    // A rank is broken when the hand holds more than one of it and the play uses fewer
    // than all. Plays of equal rank touch one rank; a straight uses one card of each.
    int Penalty(const PlayRef& play) const
    {
        if (play.Type == ComboType::Straight)
            return StraightBreakCost * Count(play.Cards & grouped);
        const int held = RankCount(cards, play.Rank);
        return held > 1 && play.Size() < held ? BreakCost : 0;
    }

private:
    CardSet cards;
    CardSet grouped = 0; // the cards of ranks the hand holds more than one of
};

} // namespace

void Seed(std::uint64_t seed) { Rng() = Random(seed); }

double BreakPenalty(const std::vector<Card>& hand, const Combo& play)
{
    const CardSet cards = ToSet(play.Cards);
    return HandShape(ToSet(hand) | cards).Penalty(PlayRef{play.Type, play.Rank, cards, play.Size()});
}

std::optional<std::vector<Card>> Choose(const TavrelGame& game, int seat)
{
    if (seat < 0 || seat >= TavrelGame::N)
        return std::nullopt;
    const std::vector<Card>& handList = game.Hands[static_cast<std::size_t>(seat)];
    const CardSet hand = ToSet(handList);
    const int handSize = Count(hand);

    // 1. The legal plays, in the enumeration's order. A hand has at most 108 distinct
    // plays (54 of equal rank, 54 straights), so they fit on the stack.
    std::array<PlayRef, 128> legal;
    std::size_t count = 0;
    Rules::ForEachPlay(hand, [&](const PlayRef& play) {
        if (Rules::CanBeat(game.Table, play.Type, play.Size(), play.Rank) &&
            (!game.Must3S || Contains(play.Cards, Card::ThreeOfSpades)))
            legal[count++] = play;
    });
    if (count == 0)
        return std::nullopt;
    // 2. Going out beats any score.
    for (std::size_t i = 0; i < count; ++i)
        if (legal[i].Size() == handSize)
            return legal[i].CardList();
    // 3. The lowest score wins; the draw only breaks ties between equal whole scores.
    const bool danger = InDanger(game, seat);
    const HandShape shape(hand);
    Random& rng = Rng();
    const PlayRef* best = nullptr;
    double bestScore = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const PlayRef& play = legal[i];
        const int size = play.Size();
        int score = play.Rank - SizeWeight * size;
        if (play.Type == ComboType::Straight)
            score -= StraightBonus * size;
        if (!danger && play.IsPrecious())
            score += PreciousCost;
        score += shape.Penalty(play);
        const double total = score + rng.Real();
        if (!best || total < bestScore) {
            best = &play;
            bestScore = total;
        }
    }
    // 4. Hold precious plays back unless leading or someone is close to going out.
    if (game.Table && !danger && best->IsPrecious())
        return std::nullopt;
    return best->CardList();
}

} // namespace game::Bot
