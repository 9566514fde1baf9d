#include "game/Rules.h"

#include "state/Lang.h"

#include <algorithm>

namespace game {

namespace {

constexpr CardSet TwosAndJokers = RankMask(15) | RankMask(16) | RankMask(17);

bool Precious(ComboType type, CardSet cards)
{
    return type == ComboType::Quad || (cards & TwosAndJokers) != 0;
}

} // namespace

// ---- plays -------------------------------------------------------------------------------

bool PlayRef::IsPrecious() const { return Precious(Type, Cards); }

std::vector<Card> PlayRef::CardList() const
{
    std::vector<Card> list;
    list.reserve(static_cast<std::size_t>(Size()));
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

bool Combo::IsPrecious() const { return Precious(Type, ToSet(Cards)); }

std::string Combo::Describe() const
{
    using state::Lang::Tr;
    std::string label(Cards.front().RankLabel());
    switch (Type) {
    case ComboType::Single: return Cards.front().IsJoker() ? "Joker" : label;
    case ComboType::Pair: return std::string(Tr("Çift ", "Pair ")) + label;
    case ComboType::Triple: return std::string(Tr("Treshe ", "Triple ")) + label;
    case ComboType::Quad: return std::string(Tr("Katërshe ", "Four ")) + label;
    case ComboType::Straight: {
        std::string n = std::to_string(Size());
        return std::string(Tr("Radhë me " + n + " letra", "Straight of " + n,
                              "Σειρά " + n + " φύλλων"));
    }
    }
    return label;
}

// ---- rules -------------------------------------------------------------------------------

int Rules::StraightTop(const std::vector<Card>& sorted)
{
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        if (sorted[i].IsJoker())
            return 0;
        if (i > 0 && sorted[i].Rank() == sorted[i - 1].Rank())
            return 0;
    }
    int best = 0;
    std::vector<int> values(sorted.size());
    for (int aceValue : {1, 14}) {
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            int rank = sorted[i].Rank();
            values[i] = rank == 14 ? aceValue : rank == 15 ? 2 : rank;
        }
        std::sort(values.begin(), values.end());
        bool consecutive = !values.empty();
        for (std::size_t i = 1; i < values.size() && consecutive; ++i)
            consecutive = values[i] == values[i - 1] + 1;
        if (consecutive)
            best = std::max(best, values.back());
    }
    return best;
}

std::optional<Combo> Rules::Classify(const std::vector<Card>& cards)
{
    if (cards.empty())
        return std::nullopt;
    // Deviation: a list that names an id outside the deck, or one card twice, is no play
    // (otherwise a doubled card would make a pair out of one card).
    CardSet seen = 0;
    for (Card c : cards) {
        if (c.Id() < 0 || c.Id() >= Card::Count || Contains(seen, c))
            return std::nullopt;
        seen |= Bit(c);
    }
    std::vector<Card> sorted = cards;
    std::sort(sorted.begin(), sorted.end());
    const int first = sorted.front().Rank();
    if (sorted.size() == 1)
        return Combo(ComboType::Single, std::move(sorted), first);
    if (seen & (RankMask(16) | RankMask(17)))
        return std::nullopt; // jokers are only ever played alone
    if (sorted.back().Rank() == first) {
        // At most four distinct cards share a rank.
        const std::size_t n = sorted.size();
        const ComboType type = n == 2 ? ComboType::Pair
                               : n == 3 ? ComboType::Triple
                                        : ComboType::Quad;
        return Combo(type, std::move(sorted), first);
    }
    if (sorted.size() < 5)
        return std::nullopt;
    int top = StraightTop(sorted);
    if (top <= 0)
        return std::nullopt;
    return Combo(ComboType::Straight, std::move(sorted), top);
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
        plays.emplace_back(play.Type, play.CardList(), play.Rank);
    });
    return plays;
}

} // namespace game
