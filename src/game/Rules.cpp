#include "game/Rules.h"

#include "state/Lang.h"

#include <algorithm>
#include <bit>

namespace game {

// ---- plays -------------------------------------------------------------------------------

ComboCards PlayRef::InOrder() const
{
    ComboCards list;
    CardSet rest = Cards;
    // Ace-low runs lead with the ace, and runs from slot 1 or 2 with the 2.
    if (Type == ComboType::Straight && StartSlot <= 2) {
        CardSet low = StartSlot == 1 ? Cards & RankMask(14) : 0;
        if (low)
            list.push_back(Lowest(low));
        list.push_back(Lowest(Cards & RankMask(15)));
        rest &= ~(low | RankMask(15));
    }
    for (; rest; rest &= rest - 1)
        list.push_back(Lowest(rest));
    return list;
}

bool Combo::IsPrecious() const
{
    CardSet cards = 0;
    for (Card c : Cards)
        cards |= Bit(c);
    return game::IsPrecious(Type, cards);
}

std::string Combo::Describe() const
{
    using state::Lang::Tr;
    std::string label(Cards.front().RankLabel());
    switch (Type) {
    case ComboType::Single:
        return Cards.front().IsJoker() ? "Joker" : label;
    case ComboType::Pair:
        return std::string(Tr("Çift ", "Pair ")) + label;
    case ComboType::Triple:
        return std::string(Tr("Treshe ", "Triple ")) + label;
    case ComboType::Quad:
        return std::string(Tr("Katërshe ", "Four ")) + label;
    case ComboType::Straight: {
        std::string n = std::to_string(Size());
        return std::string(
            Tr("Radhë me " + n + " letra", "Straight of " + n, "Σειρά " + n + " φύλλων"));
    }
    }
    return label;
}

// ---- rules -------------------------------------------------------------------------------

int Rules::StraightTop(const std::vector<Card>& sorted)
{
    // A card named twice is a repeated value, like two cards of one rank.
    CardSet cards = 0;
    for (Card c : sorted) {
        if (c.Id() < 0 || c.Id() >= Card::Count || Contains(cards, c))
            return 0;
        cards |= Bit(c);
    }
    return StraightTop(cards);
}

int Rules::StraightTop(CardSet cards)
{
    // Values as bits, as the straights' slots: the ace reads 1 or 14, the 2 reads 2, any
    // other rank itself. A straight is one card of each value in an unbroken run.
    if (cards == 0 || (cards & (RankMask(16) | RankMask(17))) ||
        RanksWithAtLeast(RankCounts(cards), 2) != 0)
        return 0;
    const unsigned slots = detail::StraightSlots(cards);
    auto top = [](unsigned values) {
        const unsigned run = values >> std::countr_zero(values);
        return (run & (run + 1)) == 0 ? std::bit_width(values) - 1 : 0;
    };
    return std::max(top(slots & ~(1u << 14)), top(slots & ~(1u << 1)));
}

std::optional<Combo> Rules::Classify(const std::vector<Card>& cards)
{
    // Deviation: a list that names an id outside the deck, or one card twice, is no play
    // (otherwise a doubled card would make a pair out of one card).
    CardSet seen = 0;
    for (Card c : cards) {
        if (c.Id() < 0 || c.Id() >= Card::Count || Contains(seen, c))
            return std::nullopt;
        seen |= Bit(c);
    }
    return Classify(seen);
}

namespace {

// The kind and the rank of the play a set of cards makes; rank 0 for no play.
struct Kind {
    ComboType Type = ComboType::Single;
    int Rank = 0;
};

Kind KindOf(CardSet cards)
{
    if (cards == 0 || (cards >> Card::Count) != 0)
        return {};
    const int n = Count(cards);
    if (n > static_cast<int>(ComboCards::Capacity))
        return {}; // more cards than any play holds
    const int first = Lowest(cards).Rank();
    if (n == 1)
        return {ComboType::Single, first};
    if (cards & (RankMask(16) | RankMask(17)))
        return {}; // jokers are only ever played alone
    if ((cards & ~RankMask(first)) == 0) {
        // At most four distinct cards share a rank.
        return {n == 2 ? ComboType::Pair : n == 3 ? ComboType::Triple : ComboType::Quad, first};
    }
    return {ComboType::Straight, n < 5 ? 0 : Rules::StraightTop(cards)};
}

} // namespace

std::optional<Combo> Rules::Classify(CardSet cards)
{
    // One result on every path, so that it is made where the caller keeps it: its cards are
    // written one by one, and a copy made right after would wait for those writes.
    std::optional<Combo> combo;
    const Kind kind = KindOf(cards);
    if (kind.Rank > 0) {
        combo.emplace(kind.Type, ComboCards(), kind.Rank);
        for (CardSet rest = cards; rest; rest &= rest - 1)
            combo->Cards.push_back(Lowest(rest));
    }
    return combo;
}

bool Rules::CanBeat(const std::optional<Combo>& table, ComboType type, int size, int rank)
{
    if (!table)
        return true;
    if (type == ComboType::Quad)
        return table->Type != ComboType::Quad || rank > table->Rank;
    return type == table->Type && size == table->Size() && rank > table->Rank;
}

bool Rules::CanBeat(const std::optional<Combo>& table, const Combo& next)
{
    return CanBeat(table, next.Type, next.Size(), next.Rank);
}

std::vector<Combo> Rules::Generate(const std::vector<Card>& hand)
{
    std::vector<Combo> plays;
    ForEachPlay(ToSet(hand), [&plays](const PlayRef& play) {
        plays.emplace_back(play.Type, play.InOrder(), play.Rank);
    });
    return plays;
}

} // namespace game
