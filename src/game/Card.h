// The vocabulary of the game: one card by its id, and sets of cards as bit masks.
#pragma once

#include <array>
#include <bit>
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class Random;

// One of the 54 cards. For the suited cards id = 4 * (rank - 3) + suit, so ids 0..3 are the
// four 3s and 48..51 the four 2s (the 2 ranks above the ace); 52 and 53 are the jokers.
// Ranks grow with ids, so card order (rank, then id) is id order.
class Card {
  public:
    static constexpr int Count = 54;

    // The card with this id; callers pass only ids in 0..53.
    static constexpr Card Of(int id) { return Card(id); }

    static const Card ThreeOfSpades; // opens the first hand of a match
    static const Card JokerBW;       // the black-and-white joker, the lower one
    static const Card JokerColor;    // the coloured joker, the highest card

    constexpr int Id() const { return id; }
    // 3..15 for the suited cards (11 J, 12 Q, 13 K, 14 A, 15 the 2); 16 and 17 the jokers.
    constexpr int Rank() const { return id < 52 ? id / 4 + 3 : id - 36; }
    // 0 spades, 1 hearts, 2 diamonds, 3 clubs; -1 for a joker.
    constexpr int Suit() const { return id < 52 ? id % 4 : -1; }
    constexpr bool IsJoker() const { return id > 51; }
    constexpr bool IsRed() const { return id == 53 || Suit() == 1 || Suit() == 2; }

    // "3" … "10", "J", "Q", "K", "A", "2", and "JK" for both jokers.
    std::string_view RankLabel() const;
    // "♠", "♥", "♦", "♣", and "★" for a joker.
    std::string_view SuitGlyph() const;
    // Label and glyph: "10♥", "A♠", "JK★".
    std::string ToString() const;

    // Rank first, then id: a total order in which only a card equals itself.
    constexpr int CompareTo(Card other) const
    {
        if (Rank() != other.Rank())
            return Rank() < other.Rank() ? -1 : 1;
        return id - other.id;
    }
    friend constexpr bool operator==(Card a, Card b) { return a.id == b.id; }
    friend constexpr std::strong_ordering operator<=>(Card a, Card b)
    {
        return a.CompareTo(b) <=> 0;
    }

    // A new list of all 54 cards, shuffled by the top-down Fisher-Yates method.
    static std::vector<Card> NewDeck(Random& rng);
    // The same shuffle in place of a list.
    static std::array<Card, Count> Shuffled(Random& rng);

  private:
    constexpr explicit Card(int cardId) : id(static_cast<std::int8_t>(cardId)) {}
    std::int8_t id;
};

inline constexpr Card Card::ThreeOfSpades = Card::Of(0);
inline constexpr Card Card::JokerBW = Card::Of(52);
inline constexpr Card Card::JokerColor = Card::Of(53);

// A set of cards, one bit per id. Iterating the bits from low to high visits the cards in
// card order.
using CardSet = std::uint64_t;

constexpr CardSet Bit(Card c)
{
    return CardSet{1} << c.Id();
}
constexpr bool Contains(CardSet set, Card c)
{
    return (set & Bit(c)) != 0;
}
// Without a population-count instruction (x86-64 before the POPCNT extension) the standard
// one is a library call; the bit-parallel sum is quicker there.
constexpr int Count(CardSet set)
{
#if defined(__x86_64__) && !defined(__POPCNT__)
    set = set - ((set >> 1) & 0x5555555555555555ull);
    set = (set & 0x3333333333333333ull) + ((set >> 2) & 0x3333333333333333ull);
    set = (set + (set >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<int>((set * 0x0101010101010101ull) >> 56);
#else
    return std::popcount(set);
#endif
}
// The lowest card of a non-empty set.
constexpr Card Lowest(CardSet set)
{
    return Card::Of(std::countr_zero(set));
}
// The cards of one rank (3..17).
constexpr CardSet RankMask(int rank)
{
    return rank <= 15 ? CardSet{0xF} << (4 * (rank - 3)) : CardSet{1} << (rank + 36);
}

// How many cards of one rank (3..17) a set holds; cheaper than a population count where
// the processor has no instruction for it.
constexpr int RankCount(CardSet set, int rank)
{
    if (rank > 15)
        return static_cast<int>((set >> (rank + 36)) & 1);
    const CardSet four = (set >> (4 * (rank - 3))) & 0xF;
    const CardSet pairs = four - ((four >> 1) & 0x5);
    return static_cast<int>((pairs & 0x3) + (pairs >> 2));
}

// The suited cards of each rank counted at once: the count of rank r (0..4) sits in the
// four bits of that rank's cards, bits 4 * (r - 3) and up.
constexpr CardSet RankCounts(CardSet set)
{
    constexpr CardSet suited = (CardSet{1} << 52) - 1;
    const CardSet s = set & suited;
    const CardSet pairs = (s & 0x5555555555555555ull) + ((s >> 1) & 0x5555555555555555ull);
    return (pairs & 0x3333333333333333ull) + ((pairs >> 2) & 0x3333333333333333ull);
}

// The ranks that hold at least `n` (1..4) suited cards, as the lowest bit of each rank's
// four; `counts` comes from RankCounts. A count of at least n plus 8 - n reaches 8, and no
// sum carries into the next rank.
constexpr CardSet RanksWithAtLeast(CardSet counts, int n)
{
    constexpr CardSet low = 0x0001111111111111ull; // the lowest bit of each of the 13 ranks
    return ((counts + static_cast<CardSet>(8 - n) * low) >> 3) & low;
}

// The whole rank of each rank bit in a RanksWithAtLeast mask.
constexpr CardSet WholeRanks(CardSet rankBits)
{
    return rankBits * 0xF;
}

// The set of a list's cards; ids outside the deck are left out.
inline CardSet ToSet(const std::vector<Card>& cards)
{
    CardSet set = 0;
    for (Card c : cards) {
        const auto id = static_cast<unsigned>(c.Id());
        set |= id < Card::Count ? CardSet{1} << id : 0;
    }
    return set;
}

} // namespace game
