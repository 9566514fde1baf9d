#include "game/Bot.h"

#include "game/TavrelGame.h"
#include "state/Lang.h"

#include "game/CardsFor.h"

#include <gtest/gtest.h>

#include <set>

using game::Card;
using game::TavrelGame;
using testing_support::CardsFor;
using testing_support::Names;

namespace {

TavrelGame Facing(const std::string& table, const std::string& hand,
                  const std::array<int, 3>& opponentSizes = {13, 13, 13})
{
    TavrelGame g(1);
    g.StartGame();
    g.Must3S = false;
    g.Hands[1] = CardsFor(hand);
    // The bot reads only the opponents' hand sizes; a size of 0 is a seat that went out.
    for (int k = 0; k < 3; ++k) {
        int seat = k == 0 ? 0 : k + 1;
        g.Hands[seat] = game::Hand::Of((game::CardSet{1} << opponentSizes[k]) - 1);
        g.Out[seat] = opponentSizes[k] == 0;
    }
    g.Turn = 1;
    if (!table.empty())
        g.Table = game::Rules::Classify(CardsFor(table));
    return g;
}

std::string Choice(const TavrelGame& g)
{
    static game::Random rng(1);
    auto cards = game::Bot::Choose(g, 1, rng);
    return cards ? Names(*cards) : "pass";
}

} // namespace

TEST(Bot, WorkedExampleBreakPenaltiesAndTheStraight)
{
    const auto hand = CardsFor("3S 3H 4D 5C 6S 7H 9D KC");
    struct Row {
        const char* play;
        double penalty;
    };
    const Row rows[] = {{"3S", 3}, {"3S 3H", 0}, {"4D", 0}, {"3S 4D 5C 6S 7H", 2}};
    for (const Row& row : rows)
        EXPECT_EQ(game::Bot::BreakPenalty(hand, *game::Rules::Classify(CardsFor(row.play))),
                  row.penalty)
            << row.play;
    EXPECT_EQ(Choice(Facing("", "3S 3H 4D 5C 6S 7H 9D KC")), "3♠ 4♦ 5♣ 6♠ 7♥");
}

TEST(Bot, TableOfSituations)
{
    struct Row {
        const char* table;
        const char* hand;
        std::array<int, 3> opponents;
        const char* choice;
    };
    const Row rows[] = {
        // One play empties the hand: taken at once, precious or not.
        {"KS KH", "2S 2D", {13, 13, 13}, "2♠ 2♦"},
        // Only a 2 and a joker beat the king and nobody is close: hold them back.
        {"KS", "2S JB 4H 5H 7C 8C", {13, 13, 13}, "pass"},
        // An opponent down to 3 cards: the 2 (13) beats the joker (14).
        {"KS", "2S JB 4H 5H 7C 8C", {13, 3, 13}, "2♠"},
        // Nothing beats the table.
        {"2S 2H", "3S 3H 4D", {13, 13, 13}, "pass"},
        // Leading with only precious cards still plays the cheapest.
        {"", "2S 2H JB JC", {13, 13, 13}, "2♠ 2♥"},
        // In danger (fewer than 5 cards) the precious cost is gone.
        {"QS", "2S 4H 5D", {13, 13, 13}, "2♠"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.table) + " / " + row.hand);
        EXPECT_EQ(Choice(Facing(row.table, row.hand, row.opponents)), row.choice);
    }
}

TEST(Bot, BreakPenaltyAndDangerDecideAtTheirEdges)
{
    struct Row {
        const char* table;
        const char* hand;
        std::array<int, 3> opponents;
        const char* choice;
    };
    const Row rows[] = {
        // The 6 breaks a pair (4 + 3) and so loses to the lone 7 (5).
        {"5S", "6S 6H 7D 9C JS QC", {13, 13, 13}, "7♦"},
        // A straight pays 2 for each pair it splits: 3-7 through four pairs scores 0 and
        // loses to the pair of 3s (-1).
        {"", "3S 3H 4D 4C 5C 5S 6S 6H 7H", {13, 13, 13}, "3♠ 3♥"},
        // Five cards are not yet danger: the 2 is held back. Four are.
        {"KS", "2S 4H 5H 7C 8C", {13, 13, 13}, "pass"},
        {"KS", "2S 4H 5H 7C", {13, 13, 13}, "2♠"},
        // An opponent with four cards is not close to going out; one with three is.
        {"KS", "2S 4H 5H 7C 8C", {13, 4, 13}, "pass"},
        {"KS", "2S 4H 5H 7C 8C", {3, 13, 13}, "2♠"},
        // A seat that went out holds no cards but threatens nobody.
        {"KS", "2S 4H 5H 7C 8C", {13, 0, 13}, "pass"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.table) + " / " + row.hand);
        EXPECT_EQ(Choice(Facing(row.table, row.hand, row.opponents)), row.choice);
    }
}

TEST(Bot, FirstPlayOfAMatchAlwaysHoldsTheThreeOfSpades)
{
    for (std::uint64_t seed = 1; seed <= 50; ++seed) {
        TavrelGame g(seed);
        g.StartGame();
        game::Random rng(seed);
        auto choice = game::Bot::Choose(g, g.Turn, rng);
        ASSERT_TRUE(choice);
        EXPECT_NE(std::find(choice->begin(), choice->end(), Card::ThreeOfSpades), choice->end());
        EXPECT_EQ(g.Play(g.Turn, *choice), std::nullopt);
    }
}

TEST(Bot, EqualScoresAreChosenAtRandomLowerScoresAlways)
{
    // 4 and 5 of different groups: scores 2 and 3; a lone 4 always wins over the 5.
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(Choice(Facing("", "4S 5H 9D 9C 9S KC KD KH QS QD")));
    EXPECT_EQ(seen, (std::set<std::string>{"4♠"}));
    // Two singles of equal score: 7♠ (5) and the pair of 5s breaks nothing... use two
    // hands whose best plays tie: 6 single (4) and pair of 8s (4).
    seen.clear();
    for (int i = 0; i < 400; ++i)
        seen.insert(Choice(Facing("", "6S 8S 8H JC QD KS")));
    EXPECT_EQ(seen, (std::set<std::string>{"6♠", "8♠ 8♥"}));
}

TEST(Bot, ChangesNothingAndRefusesBadSeats)
{
    TavrelGame g(4);
    g.StartGame();
    const auto hands = g.Hands;
    game::Random rng(4);
    (void)game::Bot::Choose(g, g.Turn, rng);
    EXPECT_EQ(g.Hands, hands);
    EXPECT_FALSE(game::Bot::Choose(g, -1, rng));
    EXPECT_FALSE(game::Bot::Choose(g, 4, rng));
}

namespace {

// The choice made the plain way: every play listed, every legal one scored with its own
// draw, the lowest total kept.
std::optional<std::vector<Card>> PlainChoice(const TavrelGame& g, int seat, game::Random& rng)
{
    const auto& hand = g.Hands[static_cast<std::size_t>(seat)];
    std::vector<game::Combo> legal;
    for (const game::Combo& play : game::Rules::Generate(hand))
        if (game::Rules::CanBeat(g.Table, play) &&
            (!g.Must3S || std::count(play.Cards.begin(), play.Cards.end(), Card::ThreeOfSpades)))
            legal.push_back(play);
    if (legal.empty())
        return std::nullopt;
    for (const game::Combo& play : legal)
        if (play.Size() == static_cast<int>(hand.size()))
            return play.Cards.ToVector();
    bool danger = hand.size() < 5;
    for (int other = 0; other < TavrelGame::N; ++other)
        danger = danger || (other != seat && !g.Out[static_cast<std::size_t>(other)] &&
                            g.Hands[static_cast<std::size_t>(other)].size() < 4);
    const game::Combo* best = nullptr;
    double bestScore = 0;
    for (const game::Combo& play : legal) {
        double score = play.Rank - 2 * play.Size();
        if (play.Type == game::ComboType::Straight)
            score -= play.Size();
        if (!danger && play.IsPrecious())
            score += 10;
        score += game::Bot::BreakPenalty(hand, play);
        score += rng.Real();
        if (!best || score < bestScore) {
            best = &play;
            bestScore = score;
        }
    }
    if (g.Table && !danger && best->IsPrecious())
        return std::nullopt;
    return best->Cards.ToVector();
}

} // namespace

TEST(Bot, ChoosesAsThePlainWayDoesAndLeavesItsSourceWhereOneDrawPerPlayWould)
{
    // Whole seeded matches, every move compared; the two sources must stay in step too.
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        TavrelGame g(seed);
        g.StartGame();
        game::Random fast(seed), plain(seed);
        int moves = 0;
        while (g.Phase != game::GamePhase::GameOver && moves < 5000) {
            if (g.Phase == game::GamePhase::HandOver) {
                g.StartNextHand();
                continue;
            }
            const int seat = g.Turn;
            const auto choice = game::Bot::Choose(g, seat, fast);
            ASSERT_EQ(choice, PlainChoice(g, seat, plain)) << "seed " << seed << " move " << moves;
            ASSERT_EQ(choice ? g.Play(seat, *choice) : g.Pass(seat), std::nullopt);
            ++moves;
        }
        EXPECT_EQ(fast.Real(), plain.Real()) << "seed " << seed;
    }
}
