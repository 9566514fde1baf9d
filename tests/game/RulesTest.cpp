/*
 * Tests the rules of play from both directions: Classify turns a set of cards into a play, and
 * Generate lists the plays a hand can make. CanBeat decides whether a play may follow the one on
 * the table. The random tests hold these to each other: listed plays must classify as themselves,
 * and the walk limited to beating plays must equal the full walk filtered by CanBeat. Plays are
 * written out as text so that one comparison covers type, rank, cards and order.
 */
#include "game/Rules.h"

#include "game/Random.h"
#include "state/Lang.h"

#include "game/CardsFor.h"

#include <gtest/gtest.h>

using game::Card;
using game::Combo;
using game::ComboType;
using game::Rules::CanBeat;
using game::Rules::Classify;
using game::Rules::Generate;
using testing_support::CardsFor;
using testing_support::Names;

namespace {

// Throws for cards that form no play, the empty string included, so a mistyped row fails its test
// instead of reading an empty optional.
Combo Must(const std::string& cards)
{
    auto combo = Classify(CardsFor(cards));
    if (!combo)
        throw std::invalid_argument("not a play: " + cards);
    return *combo;
}

std::string Dump(const std::vector<Combo>& plays)
{
    // Indexed by the value of ComboType, so the order must follow the enum. S is a single and St a
    // straight.
    static const char* kinds[] = {"S", "P", "T", "Q", "St"};
    std::string out;
    for (const Combo& c : plays)
        out += std::string(kinds[static_cast<int>(c.Type)]) + std::to_string(c.Rank) + "[" +
               Names(c.Cards) + "] ";
    return out;
}

} // namespace

TEST(Classify, TableOfSets)
{
    struct Row {
        const char* cards;
        std::optional<ComboType> type;
        int rank;
    };
    // A straight needs at least five cards of consecutive values and ranks by its top one. The ace
    // may stand below the 2 or above the king, so A-2-3-4-5 ranks 5 and 10-J-Q-K-A ranks 14, but a
    // run cannot pass through it: K-A-2-3-4 is refused. Jokers count only as singles; their ranks,
    // 16 and 17, differ, so two make no pair.
    const Row rows[] = {
        {"7D", ComboType::Single, 7},
        {"JB", ComboType::Single, 16},
        {"JC", ComboType::Single, 17},
        {"QH QS", ComboType::Pair, 12},
        {"2S 2C 2H", ComboType::Triple, 15},
        {"9S 9H 9D 9C", ComboType::Quad, 9},
        {"AS 2H 3D 4C 5S", ComboType::Straight, 5},
        {"6C 2H 3D 4C 5S", ComboType::Straight, 6},
        {"10H JH QH KH AH", ComboType::Straight, 14},
        {"AS 2S 3S 4S 5S 6S 7S 8S 9S 10S JS QS KS", ComboType::Straight, 14},
        {"JS QS KS AS 2S", std::nullopt, 0},
        {"KS AS 2S 3S 4S", std::nullopt, 0},
        {"5S 6S 7S 8S", std::nullopt, 0},
        {"5S 5H 6S 7S 8S", std::nullopt, 0},
        {"JB JC", std::nullopt, 0},
        {"JB 3S", std::nullopt, 0},
        {"3S 4S 5S 6S JB", std::nullopt, 0},
        {"3S 4H", std::nullopt, 0},
        {"", std::nullopt, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cards);
        auto combo = Classify(CardsFor(row.cards));
        // Fatal, because the lines below read both optionals and rely on their agreeing.
        ASSERT_EQ(combo.has_value(), row.type.has_value());
        if (!combo)
            continue;
        EXPECT_EQ(combo->Type, *row.type);
        EXPECT_EQ(combo->Rank, row.rank);
        // Classify returns cards in card order, so A-2-3-4-5 reads 3, 4, 5, A, 2. Generate gives
        // the same straight in run order.
        EXPECT_TRUE(std::is_sorted(combo->Cards.begin(), combo->Cards.end()));
    }
}

// By rank alone the first would pass as a pair, and with the repeat merged the second would pass
// as the straight 3 to 7.
TEST(Classify, RefusesACardNamedTwice)
{
    EXPECT_FALSE(Classify(CardsFor("7S 7S")));
    EXPECT_FALSE(Classify(CardsFor("3S 4S 5S 6S 7S 7S")));
}

TEST(CanBeat, TableOfPlays)
{
    struct Row {
        const char* table; // "" for an empty table
        const char* next;
        bool beats;
    };
    // A play beats one of the same type and size only by a higher rank; suits never break a tie,
    // so the king of hearts does not beat the king of spades. A longer straight does not beat a
    // shorter one: 3 to 8 fails against 2 to 6 despite its higher rank. Four of a kind beats any
    // other type, and another four only by rank.
    const Row rows[] = {
        {"", "3S", true},
        {"", "JS QS KS AS 10S", true},
        {"2S", "JB", true},
        {"JB", "JC", true},
        {"JC", "JB", false},
        {"KS", "KH", false},
        {"2S 2H", "AS AH", false},
        {"2S 2H", "JB", false},
        {"2S 2H", "3S 3H 3D 3C", true},
        {"JC", "9S 9H 9D 9C", true},
        {"3S 4S 5S 6S 7S 8S 9S 10S JS QS KS AS", "9S 9H 9D 9C", true},
        {"10S 10H 10D 10C", "9S 9H 9D 9C", false},
        {"9S 9H 9D 9C", "10S 10H 10D 10C", true},
        {"AS 2H 3D 4C 5S", "2H 3D 4C 5S 6D", true},
        {"2H 3D 4C 5S 6D", "3S 4S 5S 6S 7S 8S", false},
        {"3S 4S 5S 6S 7S", "3H 4H 5H 6H 7H", false},
        {"7S", "8S 8H", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.table) + " <- " + row.next);
        std::optional<Combo> table;
        // An empty string leaves the table empty; Must would throw on it.
        if (*row.table)
            table = Must(row.table);
        EXPECT_EQ(CanBeat(table, Must(row.next)), row.beats);
    }
}

// One play per size, using the lowest cards of the rank: four threes make 4 plays, not the 15
// possible subsets.
TEST(Generate, FourThreesInSizeOrder)
{
    EXPECT_EQ(Dump(Generate(CardsFor("3C 3D 3H 3S"))),
              "S3[3♠] P3[3♠ 3♥] T3[3♠ 3♥ 3♦] Q3[3♠ 3♥ 3♦ 3♣] ");
}

// The low ace starts straights of 5 and 6 cards and the 2 starts one of 5. From the 3 only four
// cards are left, so the list ends there.
TEST(Generate, StraightsAfterGroupsByStartThenLength)
{
    EXPECT_EQ(Dump(Generate(CardsFor("6S 5D AH 2C 3S 4H"))),
              "S3[3♠] S4[4♥] S5[5♦] S6[6♠] S14[A♥] S15[2♣] "
              "St5[A♥ 2♣ 3♠ 4♥ 5♦] St6[A♥ 2♣ 3♠ 4♥ 5♦ 6♠] St6[2♣ 3♠ 4♥ 5♦ 6♠] ");
}

// The straight takes the ten of spades, not the ten of hearts. It stops at the ace, as no run goes
// on from a high ace to a 2.
TEST(Generate, JokersAfterTwosAndStraightsUseTheLowestCardOfARank)
{
    EXPECT_EQ(Dump(Generate(CardsFor("JC 2D JB 10H JS QD KC AS 10S"))),
              "S10[10♠] P10[10♠ 10♥] S11[J♠] S12[Q♦] S13[K♣] S14[A♠] S15[2♦] S16[JK★] "
              "S17[JK★] St14[10♠ J♠ Q♦ K♣ A♠] ");
}

TEST(Generate, TheFullRunIsListedTwice)
{
    auto plays = Generate(CardsFor("AS 2S 3S 4S 5S 6S 7S 8S 9S 10S JS QS KS"));
    int full = 0;
    for (const Combo& c : plays)
        if (c.Type == ComboType::Straight && c.Size() == 13) {
            ++full;
            // The run starting at the low ace ends at the king, rank 13, and comes first. The one
            // starting at the 2 ends at the high ace, rank 14, with the same thirteen cards.
            EXPECT_EQ(c.Rank, full == 1 ? 13 : 14);
        }
    EXPECT_EQ(full, 2);
    EXPECT_TRUE(Generate({}).empty());
}

TEST(Generate, EveryListedPlayClassifiesAsItselfOnRandomHands)
{
    game::Random rng(5);
    for (int round = 0; round < 300; ++round) {
        std::vector<Card> deck = Card::NewDeck(rng);
        // 1 + Below(20) takes 1 to 20 cards, so the hand is never empty.
        std::vector<Card> hand(deck.begin(), deck.begin() + 1 + rng.Below(20));
        for (const Combo& play : Generate(hand)) {
            auto again = Classify(play.Cards.ToVector());
            ASSERT_TRUE(again) << Names(play.Cards);
            EXPECT_EQ(again->Type, play.Type);
            // A full thirteen-card run is listed ace low too (rank 13); Classify reads 14.
            if (!(play.Type == ComboType::Straight && play.Size() == 13)) {
                EXPECT_EQ(again->Rank, play.Rank) << Names(play.Cards);
            }
        }
    }
}

TEST(Describe, InEveryLanguage)
{
    using state::Language;
    struct Row {
        const char* cards;
        const char* sq;
        const char* en;
        const char* el;
    };
    const Row rows[] = {
        {"7D", "7", "7", "7"},
        {"JB", "Joker", "Joker", "Joker"},
        {"QH QS", "Çift Q", "Pair Q", "Ζεύγος Q"},
        {"10S 10H 10D", "Treshe 10", "Triple 10", "Τρίο 10"},
        {"AS AH AD AC", "Katërshe A", "Four A", "Καρέ A"},
        {"3S 4S 5S 6S 7S 8S", "Radhë me 6 letra", "Straight of 6", "Σειρά 6 φύλλων"},
    };
    for (const Row& row : rows) {
        for (auto [lang, text] : {std::pair{Language::SQ, row.sq}, std::pair{Language::EN, row.en},
                                  std::pair{Language::EL, row.el}}) {
            // Describe follows the language set here, which outlasts the test; the last line of
            // the test puts English back for whatever runs next.
            state::Lang::Set(lang);
            EXPECT_EQ(Must(row.cards).Describe(), text);
        }
    }
    state::Lang::Set(Language::EN);
}

TEST(Combo, PreciousPlays)
{
    EXPECT_TRUE(Must("9S 9H 9D 9C").IsPrecious());
    EXPECT_TRUE(Must("2S").IsPrecious());
    EXPECT_TRUE(Must("JB").IsPrecious());
    // Rank alone cannot decide this: this straight ranks 5 and is precious, while 3 to 7 ranks 7
    // and is not.
    EXPECT_TRUE(Must("AS 2H 3D 4C 5S").IsPrecious());
    EXPECT_FALSE(Must("AS AH AD").IsPrecious());
    EXPECT_FALSE(Must("3S 4S 5S 6S 7S").IsPrecious());
}

TEST(Generate, TheWalkOfBeatingPlaysIsTheWholeWalkFiltered)
{
    // Every kind of table, low and high, on random hands of every size: the shorter walk
    // must list exactly the beating plays, in the same order, or the computer's draws
    // would fall on other plays.
    const char* tables[] = {"3S",
                            "KD",
                            "2C",
                            "JB",
                            "JC",
                            "4S 4H",
                            "2S 2D",
                            "9S 9H 9D",
                            "5S 5H 5D 5C",
                            "2S 2H 2D 2C",
                            "AS 2H 3D 4C 5S",
                            "6S 7H 8D 9C 10S",
                            "10S JH QD KC AS",
                            "3S 4H 5D 6C 7S 8H",
                            "AS 2H 3D 4C 5S 6H 7D 8C 9S 10H JD QC KS"};
    game::Random rng(11);
    for (int round = 0; round < 400; ++round) {
        const std::vector<Card> deck = Card::NewDeck(rng);
        const game::CardSet hand = game::ToSet({deck.begin(), deck.begin() + 1 + rng.Below(30)});
        // The empty table comes first, where every play is allowed and both walks must list
        // everything. At the other end, nothing beats four 2s, so there both texts must be empty.
        std::vector<std::optional<Combo>> onTable = {std::nullopt};
        for (const char* t : tables)
            onTable.push_back(Must(t));
        // The table's cards may also be in the hand. That does no harm, since CanBeat looks only
        // at type, size and rank.
        for (const auto& table : onTable) {
            std::string expected, walked;
            auto line = [](const game::PlayRef& p) {
                return std::to_string(static_cast<int>(p.Type)) + ":" + std::to_string(p.Rank) +
                       "[" + Names(p.InOrder()) + "] ";
            };
            // The reference: walk every play and keep those CanBeat accepts. Each play becomes
            // text inside the callback, so nothing is held after it returns.
            game::Rules::ForEachPlay(hand, [&](const game::PlayRef& p) {
                if (CanBeat(table, p.Type, p.Size(), p.Rank))
                    expected += line(p);
            });
            game::Rules::ForEachPlayBeating(hand, table,
                                            [&](const game::PlayRef& p) { walked += line(p); });
            ASSERT_EQ(walked, expected) << (table ? Names(table->Cards) : "empty table");
        }
    }
}

TEST(Generate, NoHandMakesMorePlaysThanTheNamedBounds)
{
    // Counts the plays by walking them, without storing any.
    auto plays = [](game::CardSet hand) {
        int n = 0;
        game::Rules::ForEachPlay(hand, [&n](const game::PlayRef&) { ++n; });
        return n;
    };
    // The whole deck makes the most plays of any set.
    EXPECT_EQ(plays((game::CardSet{1} << Card::Count) - 1), game::Rules::MaxPlays);
    // Plays of equal rank are one per card, so a hand's count is its size plus its straights,
    // which depend only on the values it holds: try every set of values, one card each,
    // filled up to 14 cards with further cards where the values leave room.
    int most = 0;
    // 8192 sets of values, bit 0 for the 3 up to bit 12 for the 2. The best has all 13 values:
    // with a low and a high ace the run is 14 places long and holds 54 straights of 5 to 13 cards,
    // so 14 cards make 14 + 54 = 68 plays.
    for (unsigned values = 0; values < (1u << 13); ++values) {
        game::CardSet hand = 0;
        for (int r = 0; r < 13; ++r)
            if (values & (1u << r))
                hand |= game::Bit(Card::Of(4 * r));
        // Adds only jokers and further cards of values already held, so the straights stay as they
        // were and just the size grows. A lone 3 becomes four 3s and two jokers: 6 cards, 6 plays.
        for (int id = 0; id < Card::Count && game::Count(hand) < 14; ++id)
            if (hand & game::RankMask(Card::Of(id).Rank()) || Card::Of(id).IsJoker())
                hand |= game::Bit(Card::Of(id));
        most = std::max(most, plays(hand));
    }
    EXPECT_EQ(most, game::Rules::MaxPlaysOfAHand);
}
