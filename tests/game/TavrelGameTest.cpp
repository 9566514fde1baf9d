/*
 * Drives a four-seat card match through its open fields and checks the rules for leading, passing,
 * going out, scoring and swapping cards between hands. Many tests begin with Arranged, which deals
 * for real and then overwrites the hands and the turn, then make moves with Play and Pass and read
 * the fields. Both calls return no value for an accepted move and the refusal text otherwise.
 * Snapshot turns the state into one string, so a refused call can be shown to change nothing.
 */
#include "game/TavrelGame.h"

#include "game/Rules.h"
#include "state/Lang.h"

#include "game/CardsFor.h"

#include <gtest/gtest.h>

using game::Card;
using game::GamePhase;
using game::TavrelGame;
using testing_support::CardsFor;
using testing_support::Names;

namespace {

// A match mid-hand with the hands given, seat `turn` to act on an empty table.
TavrelGame Arranged(const std::array<std::string, 4>& hands, int turn)
{
    TavrelGame g(1);
    g.StartGame();
    for (int seat = 0; seat < 4; ++seat)
        g.Hands[seat] = CardsFor(hands[seat]);
    // The first deal demands 3♠ in the opening play, which would refuse leads such as the 7D that
    // some arranged hands open with.
    g.Must3S = false;
    // The seat to act also owns the table, the same state a real deal leaves for its leader.
    g.Turn = g.TableOwner = turn;
    return g;
}

// Everything a refusal must leave as it was.
std::string Snapshot(const TavrelGame& g)
{
    std::string s;
    // The bar marks where a hand ends; without it a card moved from one hand to its neighbour
    // could give the same text.
    for (const auto& hand : g.Hands)
        s += Names(hand) + "|";
    for (int seat = 0; seat < 4; ++seat)
        s += std::to_string(g.Passed[seat]) + std::to_string(g.Out[seat]);
    // An empty table is written as a dash, and the pile enters by its size alone. Totals,
    // finishing order and hand number are not part of the text, so a test that cares about them
    // compares them itself.
    s += "|" + (g.Table ? Names(g.Table->Cards) : std::string("-")) + "|" +
         std::to_string(g.Pile.size()) + "|" + g.Message() + "|" + std::to_string(g.Turn) +
         std::to_string(g.TableOwner) + std::to_string(g.Must3S) +
         std::to_string(static_cast<int>(g.Phase));
    return s;
}

class TavrelGameTest : public ::testing::Test {
  protected:
    // The language is shared by the whole process, so a test that ends in Greek would otherwise
    // change the texts the next one expects.
    void SetUp() override { state::Lang::Set(state::Language::EN); }
};

} // namespace

TEST_F(TavrelGameTest, FirstHandOpensWithTheThreeOfSpades)
{
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        TavrelGame g(seed);
        g.StartGame();
        ASSERT_TRUE(g.IsConsistent());
        const int lead = g.Turn;
        // Hands are kept sorted from low to high, and 3♠ is the lowest card, so its holder has it
        // in front.
        EXPECT_EQ(g.Hands[lead].front(), Card::ThreeOfSpades);
        EXPECT_EQ(g.TableOwner, lead);
        EXPECT_TRUE(g.Must3S);
        EXPECT_EQ(g.Message(), g.Name(lead) + " starts with 3♠");
        // Seat FirstDealt and the seat after it hold 14 cards, the others 13.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(g.Hands[(g.FirstDealt + k) % 4].size(), k < 2 ? 14u : 13u);

        const std::string before = Snapshot(g);
        EXPECT_EQ(g.Pass(lead), "You must lead a play.");
        // The last card of a hand of 13 or more cannot also be its first, so this play surely
        // lacks 3♠.
        EXPECT_EQ(g.Play(lead, {g.Hands[lead].back()}), "You must include 3♠.");
        EXPECT_EQ(Snapshot(g), before);
        EXPECT_EQ(g.Play(lead, {Card::ThreeOfSpades}), std::nullopt);
        EXPECT_FALSE(g.Must3S);
        // Turns go round upward and wrap: after seat 3 comes (3 + 1) % 4 = 0.
        EXPECT_EQ(g.Turn, (lead + 1) % 4);
        EXPECT_TRUE(g.IsConsistent());
    }
}

TEST_F(TavrelGameTest, RefusalsInOrderChangeNothing)
{
    TavrelGame g = Arranged({"3S 3H 7D 9C", "4S 5S 8H", "6D 10C", "JS QS"}, 0);
    ASSERT_EQ(g.Play(0, CardsFor("7D")), std::nullopt); // seat 1 now faces a 7
    struct Row {
        int seat;
        const char* cards;
        const char* refusal;
    };
    // The rows follow the order of the checks: turn, empty selection, cards held, combination,
    // strength. Seats -1 and 4 do not exist and get the turn refusal. 3S lies in seat 0's hand, 8H
    // 8H names one card twice, 4S 8H mixes two ranks, and 5S is a valid single that is lower than
    // the 7.
    const Row rows[] = {
        {0, "3S", "It is not your turn."},    {-1, "4S", "It is not your turn."},
        {4, "4S", "It is not your turn."},    {1, "", "Select cards first."},
        {1, "3S", "Invalid card."},           {1, "8H 8H", "Invalid card."},
        {1, "4S 8H", "Invalid combination."}, {1, "5S", "Your play must beat the table."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.seat) + " " + row.cards);
        const std::string before = Snapshot(g);
        EXPECT_EQ(g.Play(row.seat, CardsFor(row.cards)), row.refusal);
        EXPECT_EQ(Snapshot(g), before);
    }
    EXPECT_EQ(g.Pass(0), "It is not your turn.");
    EXPECT_EQ(g.Pass(7), "It is not your turn.");
    // After all these refusals the seat can still make its legal play, since an 8 beats the 7.
    EXPECT_EQ(g.Play(1, CardsFor("8H")), std::nullopt);
    EXPECT_EQ(g.Message(), "Arben: 8");
}

TEST_F(TavrelGameTest, RefusalsSpeakTheLanguageInForce)
{
    TavrelGame g = Arranged({"3S 7D", "4S", "6D", "JS"}, 0);
    // The language changes after the match was set up, so the refusals must be worded when the
    // call is made and not stored beforehand.
    state::Lang::Set(state::Language::SQ);
    EXPECT_EQ(g.Play(1, CardsFor("4S")), "Nuk është radha jote.");
    EXPECT_EQ(g.Pass(0), "Duhet të hedhësh letra.");
    state::Lang::Set(state::Language::EL);
    EXPECT_EQ(g.Play(0, {}), "Διάλεξε πρώτα φύλλα.");
    EXPECT_EQ(g.Play(0, CardsFor("4S")), "Μη έγκυρο φύλλο.");
    EXPECT_EQ(g.Play(0, CardsFor("3S 7D")), "Μη έγκυρος συνδυασμός.");
}

TEST_F(TavrelGameTest, APassHoldsUntilTheTableClears)
{
    TavrelGame g = Arranged({"5S 9S 3C", "4S KH 3D", "6D 10C 3H", "JS QS 4C"}, 1);
    ASSERT_EQ(g.Play(1, CardsFor("4S")), std::nullopt);
    ASSERT_EQ(g.Pass(2), std::nullopt);
    EXPECT_EQ(g.Message(), "Alkid: pass");
    ASSERT_EQ(g.Pass(3), std::nullopt);
    ASSERT_EQ(g.Play(0, CardsFor("5S")), std::nullopt);
    EXPECT_EQ(g.Turn, 1); // seats 2 and 3 stay passed
    EXPECT_TRUE(g.Passed[2] && g.Passed[3]);
    // 6D would beat the 5S on the table, so only the earlier pass keeps seat 2 out.
    EXPECT_EQ(g.Play(2, CardsFor("6D")), "It is not your turn.");
    // With this pass everyone but seat 0, who played last, has passed. The same call clears the
    // table, resets the passes and hands seat 0 the lead, and a leader may not pass.
    ASSERT_EQ(g.Pass(1), std::nullopt);
    EXPECT_FALSE(g.Table);
    EXPECT_EQ(g.Turn, 0);
    EXPECT_EQ(g.Passed, (std::array<bool, 4>{}));
    EXPECT_FALSE(g.CanPass(0));
    EXPECT_EQ(g.Pile.size(), 2u); // the pile outlives the table
}

TEST_F(TavrelGameTest, LeadPassesOnWhenTheLastPlayerWentOut)
{
    TavrelGame g = Arranged({"9S 3C", "KH", "6D 10C", "JS 4C"}, 1);
    // KH is the seat's only card, so the play takes it out while its king still has to be beaten.
    ASSERT_EQ(g.Play(1, CardsFor("KH")), std::nullopt);
    EXPECT_EQ(g.Message(), "Arben: K  — finished #1");
    EXPECT_TRUE(g.Out[1]);
    ASSERT_EQ(g.Pass(2), std::nullopt);
    ASSERT_EQ(g.Pass(3), std::nullopt);
    // The owner is out, so all three others must pass before the table clears. The lead then goes
    // to the next seat still in after seat 1, which is seat 2, and not to the last one to pass.
    ASSERT_EQ(g.Pass(0), std::nullopt);
    EXPECT_FALSE(g.Table);
    EXPECT_EQ(g.Turn, 2);
}

TEST_F(TavrelGameTest, TheLastSeatLeftTakesFourthPlace)
{
    TavrelGame g = Arranged({"3S", "4S", "5S", "6S 7S"}, 0);
    // Unequal starting totals show that gains are added and not written over: 5+3, 1+2, 2+1 and
    // 3+0 give 8, 3, 3, 3.
    g.Total = {5, 1, 2, 3};
    ASSERT_EQ(g.Play(0, CardsFor("3S")), std::nullopt);
    ASSERT_EQ(g.Play(1, CardsFor("4S")), std::nullopt);
    ASSERT_EQ(g.Play(2, CardsFor("5S")), std::nullopt);
    EXPECT_EQ(g.Order, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(g.Hands[3].size(), 2u); // last place keeps its cards
    EXPECT_EQ(g.LastGain, (std::array<int, 4>{3, 2, 1, 0}));
    EXPECT_EQ(g.Total, (std::array<int, 4>{8, 3, 3, 3}));
    EXPECT_EQ(g.Phase, GamePhase::HandOver);
    EXPECT_EQ(g.Message(), "Hand over");
    // Once the hand has ended, Play has a refusal of its own, while Pass still answers with the
    // one about the turn.
    EXPECT_EQ(g.Play(3, CardsFor("6S")), "The hand is over.");
    EXPECT_EQ(g.Pass(3), "It is not your turn.");
}

TEST_F(TavrelGameTest, TiesRaiseTheTargetUntilOneSeatAloneReachesIt)
{
    struct Row {
        std::array<int, 4> before; // totals before the hand; seat 0 gains 3, seat 1 gains 2
        int target;
        int newTarget;
        GamePhase phase;
        int winner;
    };
    // Reaching the target exactly is enough, as 21 does in the fourth row. When several seats
    // reach it, the target goes up by 10 until fewer than two do: in the last row three seats at
    // 41 pass 31 and also 41, so it ends at 51. With nobody there the match goes on and the winner
    // stays -1.
    const Row rows[] = {
        {{19, 19, 0, 0}, 21, 31, GamePhase::HandOver, -1},  // 22 and 21
        {{30, 30, 0, 0}, 31, 41, GamePhase::HandOver, -1},  // 33 and 32
        {{30, 28, 0, 0}, 31, 31, GamePhase::GameOver, 0},   // 33 and 30
        {{18, 18, 0, 0}, 21, 21, GamePhase::GameOver, 0},   // 21 and 20
        {{38, 39, 40, 0}, 31, 51, GamePhase::HandOver, -1}, // 41, 41, 41
    };
    for (const Row& row : rows) {
        TavrelGame g = Arranged({"3S", "4S", "5S", "6S 7S"}, 0);
        g.Total = row.before;
        g.Target = row.target;
        ASSERT_EQ(g.Play(0, CardsFor("3S")), std::nullopt);
        ASSERT_EQ(g.Play(1, CardsFor("4S")), std::nullopt);
        ASSERT_EQ(g.Play(2, CardsFor("5S")), std::nullopt);
        EXPECT_EQ(g.Target, row.newTarget);
        EXPECT_EQ(g.Phase, row.phase);
        EXPECT_EQ(g.Winner, row.winner);
        if (row.winner == 0) {
            EXPECT_EQ(g.Message(), "You won the game!");
        }
    }
}

TEST_F(TavrelGameTest, ThePileKeepsTheFourteenLatestPlaysAndNeverReusesAnEntryHeldElsewhere)
{
    TavrelGame g = Arranged({"", "", "", ""}, 0);
    for (int seat = 0; seat < 4; ++seat)
        g.Hands[seat].clear();
    // Cards go in by rising id, so play i is Card::Of(i). Forty cards for 39 plays leave one over,
    // so seat 0 does not go out during the loop.
    for (int id = 0; id < 40; ++id)
        g.Hands[0].push_back(Card::Of(id));
    g.Hands[1] = {Card::JokerColor};
    g.Hands[2] = {Card::Of(52)};
    g.Hands[3] = {Card::Of(49)};
    // Like the 3D view, something outside the match keeps some entries alive.
    std::vector<std::shared_ptr<const game::Played>> held;
    // These bare addresses keep nothing alive, so an older one may turn up again once its entry is
    // reused; only those still in the pile are compared.
    std::vector<const game::Played*> plays;
    for (int i = 0; i < 39; ++i) {
        // Emptying the table and taking the turn back lets seat 0 lead every time, without three
        // passes in between.
        g.Table.reset();
        g.Turn = 0;
        ASSERT_EQ(g.Play(0, {g.Hands[0].front()}), std::nullopt) << i;
        const std::shared_ptr<const game::Played>& newest = g.Pile.back();
        for (const auto& kept : held)
            ASSERT_NE(newest.get(), kept.get())
                << "play " << i << " came back as an entry still held";
        // Holding every third play means that both held and free entries drop off the front of the
        // pile.
        if (i % 3 == 0)
            held.push_back(newest);
        plays.push_back(newest.get());
        // The latest plays, oldest first, each the entry it was made as.
        const int n = std::min(i + 1, TavrelGame::MaxPile);
        ASSERT_EQ(g.Pile.size(), static_cast<std::size_t>(n)) << i;
        for (int k = 0; k < n; ++k) {
            // Position k counts from the oldest entry kept. With n = 14 at i = 20 the pile holds
            // plays 7 to 20.
            const int play = i + 1 - n + k;
            ASSERT_EQ(g.Pile[static_cast<std::size_t>(k)].get(),
                      plays[static_cast<std::size_t>(play)])
                << i;
            ASSERT_EQ(g.Pile[static_cast<std::size_t>(k)]->Combo.Cards.front(), Card::Of(play))
                << i;
        }
    }
}

TEST_F(TavrelGameTest, NextHandExchangesBetweenLastAndFirstPlace)
{
    for (std::uint64_t seed = 1; seed < 200; ++seed) {
        TavrelGame g(seed);
        g.StartGame();
        // Phase and Order are set by hand in place of playing a hand out: StartNextHand acts only
        // on a finished hand and takes first place from the front of Order and last place from its
        // end, here seats 2 and 1.
        g.Phase = GamePhase::HandOver;
        g.Order = {2, 0, 3, 1};
        g.StartNextHand();
        EXPECT_EQ(g.Turn, 2);
        EXPECT_EQ(g.TableOwner, 2);
        EXPECT_EQ(g.HandNo, 1);
        EXPECT_FALSE(g.Must3S);
        EXPECT_EQ(g.Message(), "Alkid leads the hand");
        ASSERT_TRUE(g.IsConsistent());
        const auto& ex = g.LastExchange;
        EXPECT_EQ(ex.From, 1);
        EXPECT_EQ(ex.To, 2);
        // Dealt keeps the hands as they were before the exchange, while Hands shows them after it.
        const auto& dealtLast = g.Dealt[1];
        bool bothJokers = std::count(dealtLast.begin(), dealtLast.end(), Card::JokerBW) &&
                          std::count(dealtLast.begin(), dealtLast.end(), Card::JokerColor);
        if (bothJokers) {
            EXPECT_FALSE(ex.High);
            EXPECT_EQ(g.ExchangeNote(), "Arben holds both jokers — no exchange.");
            EXPECT_EQ(g.Hands, g.Dealt);
            continue;
        }
        ASSERT_TRUE(ex.High && ex.Low);
        EXPECT_EQ(*ex.High, dealtLast.back());
        const auto& dealtFirst = g.Dealt[2];
        // First place gives back its lowest card if that has rank 10 or less; with no such card,
        // the search fails and the front card is expected.
        auto low = std::find_if(dealtFirst.begin(), dealtFirst.end(),
                                [](Card c) { return c.Rank() <= 10; });
        EXPECT_EQ(*ex.Low, low != dealtFirst.end() ? *low : dealtFirst.front());
        EXPECT_NE(std::find(g.Hands[2].begin(), g.Hands[2].end(), *ex.High), g.Hands[2].end());
        EXPECT_NE(std::find(g.Hands[1].begin(), g.Hands[1].end(), *ex.Low), g.Hands[1].end());
        EXPECT_EQ(g.ExchangeNote(), "Arben gave Alkid " + ex.High->ToString() +
                                        "; Alkid gave Arben " + ex.Low->ToString());
    }
}

TEST_F(TavrelGameTest, LastPlaceWithOneJokerGivesIt)
{
    // Tries seeds until last place is dealt exactly one joker; the assertion at the end of the
    // body keeps the search from running forever.
    for (std::uint64_t seed = 1;; ++seed) {
        TavrelGame h(seed);
        h.StartGame();
        h.Phase = GamePhase::HandOver;
        h.Order = {0, 1, 2, 3};
        h.StartNextHand();
        const auto& last = h.Dealt[3];
        int jokers = static_cast<int>(
            std::count_if(last.begin(), last.end(), [](Card c) { return c.IsJoker(); }));
        if (jokers == 1) {
            // A single joker does not stop the exchange, so High is set, and as the top card of
            // the hand the joker is the one given.
            EXPECT_TRUE(h.LastExchange.High->IsJoker());
            EXPECT_TRUE(h.Hands[0].back().IsJoker());
            break;
        }
        ASSERT_LT(seed, 1000u);
    }
}

TEST_F(TavrelGameTest, NextHandOnlyAfterAFinishedHand)
{
    TavrelGame g(9);
    g.StartGame();
    const std::string before = Snapshot(g);
    g.StartNextHand(); // a hand is still on: nothing to start
    EXPECT_EQ(Snapshot(g), before);
    EXPECT_EQ(g.HandNo, 0);
}

TEST_F(TavrelGameTest, HasMoveAndCanPass)
{
    TavrelGame g = Arranged({"3S 9C", "4S 4H", "2S", "JS"}, 0);
    // HasMove ignores whose turn it is: seat 0 is to act here. CanPass does not, so seat 2 is
    // refused below although it holds a 2 that beats the 9.
    EXPECT_TRUE(g.HasMove(1)); // empty table
    ASSERT_EQ(g.Play(0, CardsFor("9C")), std::nullopt);
    EXPECT_FALSE(g.HasMove(1));
    EXPECT_TRUE(g.HasMove(2));
    EXPECT_TRUE(g.CanPass(1));
    EXPECT_FALSE(g.CanPass(2));
    EXPECT_FALSE(g.HasMove(9));
}

TEST_F(TavrelGameTest, PersonIsNamedByTheDisplayName)
{
    TavrelGame g(1);
    EXPECT_EQ(g.Name(0), "You");
    EXPECT_EQ(g.Name(3), "Dritan");
    // A seat outside 0 to 3 gives an empty name. No deal is needed for the others.
    EXPECT_EQ(g.Name(4), "");
    state::Lang::Set(state::Language::EL);
    EXPECT_EQ(g.Name(0), "Εσύ");
}
