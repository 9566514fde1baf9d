// What a set of cards is worth as a play, what beats what, and every play a hand can make.
#pragma once

#include "game/Card.h"
#include "game/Combo.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace game {

// A play as the enumeration lists it, without allocating: its cards are the set's cards, in
// card order except for straights, which run in slot order (an ace-low straight starts with
// its ace, then its 2).
struct PlayRef {
    ComboType Type;
    int Rank;
    CardSet Cards;
    int Length;    // the number of cards
    int StartSlot; // straights only: 1 for ace low, 2 for a run from the 2, else the rank

    int Size() const { return Length; }
    // A four of a kind, or any play holding a 2 or a joker.
    bool IsPrecious() const { return game::IsPrecious(Type, Cards); }
    // The cards in the order the play lists them.
    ComboCards InOrder() const;
    std::vector<Card> CardList() const { return InOrder().ToVector(); }
};

namespace Rules {

// The play these cards make, or nothing for an empty list or a set that is no legal play.
// The combo lists its cards in card order.
std::optional<Combo> Classify(const std::vector<Card>& cards);
std::optional<Combo> Classify(CardSet cards);

// The top value of the straight formed by suited cards sorted in card order, or 0.
int StraightTop(const std::vector<Card>& sorted);
int StraightTop(CardSet cards);

// True if `next` may be put on `table`; an empty table takes any play.
bool CanBeat(const std::optional<Combo>& table, const Combo& next);
bool CanBeat(const std::optional<Combo>& table, ComboType type, int size, int rank);

// One representative of every distinct play the hand can make: by ascending rank, single,
// pair, triple and four within a rank, jokers after the 2s, then the straights by start
// slot (ace low first) and by length.
std::vector<Combo> Generate(const std::vector<Card>& hand);

// Calls visit(const PlayRef&) for each play of Generate, in the same order.
template <class Visit> void ForEachPlay(CardSet hand, Visit&& visit);

// The same walk kept to the plays that beat the table, in the same order, without making
// the others: on a table only plays of its kind and size, and fours, can beat it.
template <class Visit>
void ForEachPlayBeating(CardSet hand, const std::optional<Combo>& table, Visit&& visit);

// No set of cards makes more plays: one of equal rank per card (a rank of k cards makes k,
// a single to a four) and at most 54 straights (every run of at least five of the 14 slots:
// 9 from the ace low, then 9, 8, ... 1 from slots 2 to 10). A hand of at most 14 cards
// makes at most 14 + 54 = 68: 13 values for every straight and one card more.
inline constexpr int MaxPlays = Card::Count + 54;
inline constexpr int MaxPlaysOfAHand = 14 + 54;

} // namespace Rules

// ---- implementation of the enumeration ---------------------------------------------------

namespace detail {
// The slot of the straight row that holds the lowest card of each value: slot 1 and 14 the
// ace, slot 2 the 2, slots 3..13 the ranks 3..K. Returns a mask of occupied slots.
inline unsigned StraightSlots(CardSet hand)
{
    // Gather the rank bits, four apart, into one bit per rank: rank r at bit r - 3.
    CardSet v = RanksWithAtLeast(RankCounts(hand), 1);
    v = (v | (v >> 3)) & 0x0303030303030303ull;
    v = (v | (v >> 6)) & 0x000F000F000F000Full;
    v = (v | (v >> 12)) & 0x000000FF000000FFull;
    v = (v | (v >> 24)) & 0xFFFFull;
    const auto ranks = static_cast<unsigned>(v);
    const unsigned ace = (ranks >> 11) & 1;
    const unsigned two = (ranks >> 12) & 1;
    return ((ranks & 0x7FFu) << 3) | (ace << 1) | (ace << 14) | (two << 2);
}

// The lowest card of the value held in a slot.
inline CardSet SlotCard(CardSet hand, int slot)
{
    int rank = slot == 1 ? 14 : slot == 2 ? 15 : slot;
    CardSet m = hand & RankMask(rank);
    return m & (~m + 1);
}

// The `n` (1..4) lowest cards of a rank's cards in a hand, `group`, the rank's lowest card
// being card `first`. Looked up: a loop that stops at the n-th card stops after a varying
// count, which its branch guesses wrong.
inline CardSet LowestCards(CardSet group, int first, int n)
{
    // Entry 16 * (n - 1) + four bits of a rank: the lowest n of those bits.
    static constexpr std::array<std::uint8_t, 64> lowest = [] {
        std::array<std::uint8_t, 64> table{};
        for (unsigned entry = 0; entry < table.size(); ++entry) {
            unsigned rest = entry % 16;
            unsigned taken = 0;
            for (unsigned k = 0; k <= entry / 16 && rest; ++k) {
                taken |= rest & (~rest + 1);
                rest &= rest - 1;
            }
            table[entry] = static_cast<std::uint8_t>(taken);
        }
        return table;
    }();
    const auto entry = static_cast<std::size_t>(16 * (n - 1)) + ((group >> first) & 0xF);
    return CardSet{lowest[entry]} << first;
}

// The slots start..start+length-1 as a mask.
constexpr unsigned SlotRun(int start, int length)
{
    return ((1u << length) - 1) << start;
}
} // namespace detail

template <class Visit> void Rules::ForEachPlay(CardSet hand, Visit&& visit)
{
    // 1. Groups of equal rank, ascending, each in card order.
    static constexpr ComboType kinds[] = {ComboType::Single, ComboType::Pair, ComboType::Triple,
                                          ComboType::Quad};
    for (CardSet ranks = RanksWithAtLeast(RankCounts(hand), 1); ranks; ranks &= ranks - 1) {
        const int low = std::countr_zero(ranks);
        const CardSet group = hand & (CardSet{0xF} << low);
        CardSet taken = 0;
        int size = 0;
        for (CardSet rest = group; rest; rest &= rest - 1) {
            taken |= rest & (~rest + 1);
            ++size;
            visit(PlayRef{kinds[size - 1], low / 4 + 3, taken, size, 0});
        }
    }
    // 2. Each joker is a group of its own and only ever a single.
    if (hand & Bit(Card::JokerBW))
        visit(PlayRef{ComboType::Single, Card::JokerBW.Rank(), Bit(Card::JokerBW), 1, 0});
    if (hand & Bit(Card::JokerColor))
        visit(PlayRef{ComboType::Single, Card::JokerColor.Rank(), Bit(Card::JokerColor), 1, 0});
    // 3. Straights: every run of five or more occupied slots, by start slot then length,
    // walked only from the slots that begin five in a row. The run from slot 1 stops before
    // slot 14, which holds the same ace again.
    const unsigned slots = detail::StraightSlots(hand);
    const unsigned fives = slots & (slots >> 1) & (slots >> 2) & (slots >> 3) & (slots >> 4);
    for (unsigned starts = fives; starts; starts &= starts - 1) {
        const int start = std::countr_zero(starts);
        const unsigned from = start == 1 ? (slots & ((1u << 14) - 1)) >> 1 : slots >> start;
        const int length = std::countr_one(from);
        CardSet run = 0;
        for (int k = 0; k < length; ++k) {
            run |= detail::SlotCard(hand, start + k);
            if (k >= 4)
                visit(PlayRef{ComboType::Straight, start + k, run, k + 1, start});
        }
    }
}

template <class Visit>
void Rules::ForEachPlayBeating(CardSet hand, const std::optional<Combo>& table, Visit&& visit)
{
    if (!table) {
        ForEachPlay(hand, visit);
        return;
    }
    const ComboType type = table->Type;
    const int rank = table->Rank;
    const int size = table->Size();
    // 1. Groups by ascending rank: the table's kind above its rank, then any four (a four
    // beats every table but a higher four).
    const bool sameKind = type != ComboType::Straight && type != ComboType::Quad &&
                          size == static_cast<int>(type) + 1;
    const CardSet counts = RankCounts(hand);
    // The ranks above the table's, as rank bits: none above the 2s, whose rank bit is the
    // highest (bit 48).
    const CardSet above = ~CardSet{0} << std::clamp(4 * (rank - 2), 0, 63);
    const CardSet kindRanks = sameKind ? RanksWithAtLeast(counts, size) & above : 0;
    const CardSet quadRanks =
        RanksWithAtLeast(counts, 4) & (type == ComboType::Quad ? above : ~CardSet{0});
    for (CardSet ranks = kindRanks | quadRanks; ranks; ranks &= ranks - 1) {
        const CardSet bit = ranks & (~ranks + 1);
        const int low = std::countr_zero(ranks);
        const CardSet group = hand & (CardSet{0xF} << low);
        if (kindRanks & bit)
            visit(PlayRef{type, low / 4 + 3, detail::LowestCards(group, low, size), size, 0});
        if (quadRanks & bit)
            visit(PlayRef{ComboType::Quad, low / 4 + 3, group, 4, 0});
    }
    if (type == ComboType::Single && size == 1)
        for (Card joker : {Card::JokerBW, Card::JokerColor})
            if (Contains(hand, joker) && joker.Rank() > rank)
                visit(PlayRef{ComboType::Single, joker.Rank(), Bit(joker), 1, 0});
    // 2. Straights of the table's length with a higher top, by start slot. From slot 1 a run
    // ends by slot 13, so its top is its length and no higher than 13.
    if (type != ComboType::Straight || size < 5)
        return;
    const unsigned slots = detail::StraightSlots(hand);
    for (int start = std::max(1, rank - size + 2); start + size - 1 <= 14; ++start) {
        if (start == 1 && size > 13)
            continue;
        if ((slots & detail::SlotRun(start, size)) != detail::SlotRun(start, size))
            continue;
        CardSet run = 0;
        for (int slot = start; slot < start + size; ++slot)
            run |= detail::SlotCard(hand, slot);
        visit(PlayRef{ComboType::Straight, start + size - 1, run, size, start});
    }
}

} // namespace game
