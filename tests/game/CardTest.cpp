/*
 * Pins down the card numbering, the seeded random source and the sorted hand that the rest of the
 * game builds on. Decks are drawn from game::Random, so a fixed seed makes each shuffle test
 * repeatable. The engine is compared number by number with std::mt19937_64, and Hand is compared
 * with plain card vectors.
 */
#include "game/Card.h"
#include "game/Hand.h"
#include "game/Random.h"

#include "game/CardsFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <set>

using game::Card;
using testing_support::CardsFor;
using testing_support::Names;

TEST(Card, PropertiesAcrossTheDeck)
{
    struct Row {
        int id, rank, suit;
        const char* text;
        bool red;
    };
    // For ids below 52 the rank is 3 + id / 4 and the suit id % 4: 49 gives 3 + 12 = 15, a 2, and
    // suit 1, hearts. Aces rank 14 and twos 15, above the king. Jokers have suit -1 and share one
    // text, so only id, rank and colour tell them apart.
    const Row rows[] = {
        {0, 3, 0, "3♠", false},     {17, 7, 1, "7♥", true},    {28, 10, 0, "10♠", false},
        {31, 10, 3, "10♣", false},  {32, 11, 0, "J♠", false},  {38, 12, 2, "Q♦", true},
        {43, 13, 3, "K♣", false},   {44, 14, 0, "A♠", false},  {49, 15, 1, "2♥", true},
        {52, 16, -1, "JK★", false}, {53, 17, -1, "JK★", true},
    };
    for (const Row& row : rows) {
        Card c = Card::Of(row.id);
        SCOPED_TRACE(row.text);
        EXPECT_EQ(c.Id(), row.id);
        EXPECT_EQ(c.Rank(), row.rank);
        EXPECT_EQ(c.Suit(), row.suit);
        EXPECT_EQ(c.ToString(), row.text);
        EXPECT_EQ(c.IsRed(), row.red);
        EXPECT_EQ(c.IsJoker(), row.id >= 52);
    }
    EXPECT_EQ(Card::ThreeOfSpades.Id(), 0);
    EXPECT_EQ(Card::JokerBW.Id(), 52);
    EXPECT_EQ(Card::JokerColor.Id(), 53);
}

TEST(Card, OrderIsRankThenId)
{
    std::vector<Card> cards = {Card::Of(51), Card::Of(44), Card::Of(0), Card::Of(53), Card::Of(2)};
    std::sort(cards.begin(), cards.end());
    // Names prints both jokers alike, so the next check settles which one came last.
    EXPECT_EQ(Names(cards), "3♠ 3♦ A♠ 2♣ JK★");
    EXPECT_EQ(cards.back(), Card::JokerColor);
    EXPECT_LT(Card::Of(16).CompareTo(Card::Of(17)), 0); // 7♠ before 7♥
    EXPECT_LT(Card::JokerBW.CompareTo(Card::JokerColor), 0);
    EXPECT_EQ(Card::Of(9).CompareTo(Card::Of(9)), 0);
    for (int a = 0; a < Card::Count; ++a)
        for (int b = 0; b < Card::Count; ++b)
            EXPECT_EQ(Card::Of(a) < Card::Of(b), a < b);
}

TEST(Card, NewDeckIsAPermutationAndDependsOnTheSeed)
{
    game::Random rng(7);
    std::vector<Card> first = Card::NewDeck(rng);
    std::vector<Card> second = Card::NewDeck(rng);
    for (const auto& deck : {first, second}) {
        std::set<int> ids;
        for (Card c : deck)
            ids.insert(c.Id());
        // 54 different ids with lowest 0 and highest 53 can only be the whole deck.
        EXPECT_EQ(ids.size(), 54u);
        EXPECT_EQ(*ids.begin(), 0);
        EXPECT_EQ(*ids.rbegin(), 53);
    }
    EXPECT_NE(Names(first), Names(second));
    // The first generator has moved on after two decks; a new one with the same seed starts over
    // and must deal the first deck again.
    game::Random again(7);
    EXPECT_EQ(Names(Card::NewDeck(again)), Names(first));
}

TEST(Card, ShuffleIsUniformEnoughForEveryPosition)
{
    // Each card should land in each position about 1/54 of the time; a biased shuffle
    // (for example drawing below i instead of i + 1) fails this by a wide margin.
    game::Random rng(11);
    const int deals = 20000;
    // Despite the name, entry pos counts the deals that put the three of spades at pos, whichever
    // position that is.
    std::vector<int> firstIsThree(54, 0);
    int lastUnmoved = 0;
    for (int d = 0; d < deals; ++d) {
        std::vector<Card> deck = Card::NewDeck(rng);
        for (int pos = 0; pos < 54; ++pos)
            if (deck[pos] == Card::ThreeOfSpades)
                ++firstIsThree[pos];
        lastUnmoved += deck[53].Id() == 53;
    }
    // The expected count is 20000 / 54, about 370, with a standard deviation of about 19, so 120
    // allows over six deviations.
    for (int pos = 0; pos < 54; ++pos)
        EXPECT_NEAR(firstIsThree[pos], deals / 54.0, 120) << "position " << pos;
    EXPECT_GT(lastUnmoved, 0); // a draw may pick i itself
}

TEST(Random, BelowStaysInRange)
{
    game::Random rng(3);
    // With n = 1 the only allowed result is 0.
    for (int n : {1, 2, 3, 4, 54, 1000}) {
        for (int i = 0; i < 2000; ++i) {
            int v = rng.Below(n);
            ASSERT_GE(v, 0);
            ASSERT_LT(v, n);
        }
    }
    for (int i = 0; i < 1000; ++i) {
        double r = rng.Real();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
    }
}

TEST(Random, EngineMatchesTheStandardMersenneTwisterThroughDrawsAndSkips)
{
    // The standard fixes the engine's 10000th number from its default seed.
    game::MersenneTwister64 standardSeed(5489);
    // Dropping 9999 numbers makes the next draw the 10000th.
    standardSeed.discard(9999);
    EXPECT_EQ(standardSeed(), 9981545732273789042ull);

    // Skips that end inside a block, on its last number and past several refills.
    const unsigned long long skips[] = {0, 1, 7, 310, 311, 312, 313, 624, 1000};
    for (std::uint64_t seed : {0ull, 1ull, 20261224ull, ~0ull}) {
        game::MersenneTwister64 ours(seed);
        std::mt19937_64 standard(seed);
        // The engine refills in blocks of 312 numbers. Drawing one more number each round shifts
        // where the skip starts within a block, and 40 rounds use each of the nine skips at least
        // four times.
        for (int round = 0; round < 40; ++round) {
            for (int i = 0; i < 100 + round; ++i)
                ASSERT_EQ(ours(), standard()) << "seed " << seed << " round " << round;
            const unsigned long long skip = skips[round % std::size(skips)];
            ours.discard(skip);
            standard.discard(skip);
        }
        // One more draw checks the state left by the last skip, which no round has read yet.
        EXPECT_EQ(ours(), standard());
    }
}

TEST(Hand, ReadsAsTheSortedListOfItsCards)
{
    // Written in any order, with a card twice and an id outside the deck.
    game::Hand hand = std::vector<Card>{Card::Of(40), Card::JokerColor, Card::Of(3),
                                        Card::Of(40), Card::Of(60),     Card::Of(0)};
    const std::vector<Card> sorted = {Card::Of(0), Card::Of(3), Card::Of(40), Card::JokerColor};
    EXPECT_EQ(hand.ToVector(), sorted);
    // Six cards went in: the second 40 merges with the first and id 60 is dropped, leaving four.
    EXPECT_EQ(hand, sorted);
    EXPECT_EQ(hand.size(), 4u);
    EXPECT_EQ(hand.front(), Card::Of(0));
    EXPECT_EQ(hand.back(), Card::JokerColor);
    for (std::size_t i = 0; i < sorted.size(); ++i)
        EXPECT_EQ(hand[i], sorted[i]) << i;

    hand.push_back(Card::Of(3)); // already held
    hand.push_back(Card::Of(20));
    EXPECT_EQ(hand.size(), 5u);
    // push_back files a card by order, not at the end: the hand is now 0, 3, 20, 40, 53.
    EXPECT_EQ(hand[2], Card::Of(20));
    // Taking out cards it does not hold leaves them out of the count.
    hand.Remove(game::Bit(Card::Of(0)) | game::Bit(Card::Of(1)) | game::Bit(Card::JokerColor));
    // Only 0 and 53 were held, so the count falls from 5 to 3 even though three bits were passed.
    EXPECT_EQ(hand, (std::vector<Card>{Card::Of(3), Card::Of(20), Card::Of(40)}));
    EXPECT_EQ(hand.size(), 3u);
    EXPECT_NE(hand, sorted);
    hand.clear();
    EXPECT_TRUE(hand.empty());
    EXPECT_EQ(hand.size(), 0u);
}
