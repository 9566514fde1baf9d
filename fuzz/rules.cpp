// Card lists into the rules: classification against an independent reading of what each
// kind of play is, the enumeration against classification, and beating as an order.
#include "game/Rules.h"
#include "game/Card.h"
#include "game/Combo.h"

#include "fuzz/Check.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

using game::Card;
using game::Combo;
using game::ComboType;
using game::Rules::CanBeat;
using game::Rules::Classify;

namespace {

std::vector<Card> ConsumeCards(FuzzedDataProvider& in, int maxCount)
{
    std::vector<Card> cards(in.ConsumeIntegralInRange<std::size_t>(0, std::size_t(maxCount)),
                            Card::Of(0));
    for (Card& c : cards)
        c = Card::Of(in.ConsumeIntegralInRange(0, Card::Count - 1));
    return cards;
}

// What a list of cards is worth, read straight from the game's rules: a card named twice
// makes no play (one card is no pair); one card is a single; jokers never combine; equal ranks make
// pairs, triples and fours; five or more cards of distinct values in an unbroken run are a
// straight, the ace low or high, the 2 only low.
std::optional<std::pair<ComboType, int>> Expected(const std::vector<Card>& cards)
{
    const std::size_t n = cards.size();
    if (n == 0 || game::Count(game::ToSet(cards)) != int(n))
        return std::nullopt;
    if (n == 1)
        return std::pair{ComboType::Single, cards[0].Rank()};
    if (std::any_of(cards.begin(), cards.end(), [](Card c) { return c.IsJoker(); }))
        return std::nullopt;
    const int rank = cards[0].Rank();
    if (std::all_of(cards.begin(), cards.end(), [&](Card c) { return c.Rank() == rank; })) {
        static constexpr ComboType kinds[] = {ComboType::Pair, ComboType::Triple, ComboType::Quad};
        return std::pair{kinds[n - 2], rank};
    }
    if (n < 5)
        return std::nullopt;
    std::set<int> ranks;
    for (Card c : cards)
        ranks.insert(c.Rank());
    if (ranks.size() != n)
        return std::nullopt;
    int top = 0;
    for (int aceValue : {1, 14}) {
        int low = 99, high = 0;
        for (int r : ranks) {
            const int value = r == 14 ? aceValue : r == 15 ? 2 : r;
            low = std::min(low, value);
            high = std::max(high, value);
        }
        if (high - low + 1 == int(n))
            top = std::max(top, high);
    }
    if (top == 0)
        return std::nullopt;
    return std::pair{ComboType::Straight, top};
}

std::vector<Card> Sorted(std::vector<Card> cards)
{
    std::sort(cards.begin(), cards.end());
    return cards;
}

void CheckClassify(const std::vector<Card>& cards)
{
    const std::optional<Combo> combo = Classify(cards);
    const auto expected = Expected(cards);
    // A list without a card named twice is judged as its set.
    const std::vector<Card> sorted = Sorted(cards);
    if (std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end()) {
        const std::optional<Combo> asSet = Classify(game::ToSet(cards));
        FUZZ_CHECK(asSet.has_value() == combo.has_value());
        FUZZ_CHECK(!asSet || (asSet->Type == combo->Type && asSet->Rank == combo->Rank &&
                              asSet->Cards == combo->Cards));
    }
    FUZZ_CHECK(combo.has_value() == expected.has_value());
    if (!combo)
        return;
    FUZZ_CHECK(combo->Type == expected->first);
    FUZZ_CHECK(combo->Rank == expected->second);
    FUZZ_CHECK(combo->Cards == Sorted(cards));
    FUZZ_CHECK(combo->Size() >= 1 && combo->Size() <= 13);
    if (combo->Type == ComboType::Straight)
        FUZZ_CHECK(combo->Rank >= 5 && combo->Rank <= 14);

    // The order the cards come in never matters.
    std::vector<Card> reversed(cards.rbegin(), cards.rend());
    const std::optional<Combo> again = Classify(reversed);
    FUZZ_CHECK(again && again->Type == combo->Type && again->Rank == combo->Rank &&
               again->Cards == combo->Cards);
}

// The key that tells distinct plays apart: two plays of the same kind, size and rank are the
// same play to the rules.
std::tuple<int, int, int> Key(const Combo& c)
{
    return {int(c.Type), c.Size(), c.Rank};
}

bool Lists(const std::vector<Combo>& plays, const Combo& c)
{
    return std::any_of(plays.begin(), plays.end(),
                       [&](const Combo& p) { return Key(p) == Key(c); });
}

void CheckGenerate(const std::vector<Card>& hand, const std::vector<Combo>& plays)
{
    const game::CardSet held = game::ToSet(hand);
    std::set<std::tuple<int, int, int>> seen;
    bool straights = false;
    std::tuple<int, int> lastGroup{0, -1}, lastRun{0, 0};
    for (const Combo& play : plays) {
        // Each play is made of the hand's cards, each card once.
        const game::CardSet cards = game::ToSet(play.Cards.ToVector());
        FUZZ_CHECK(game::Count(cards) == play.Size());
        FUZZ_CHECK((cards & ~held) == 0);
        FUZZ_CHECK(seen.insert(Key(play)).second);

        // It is the play classification makes of the same cards; only the run of all
        // thirteen values reads differently, listed once ace low (13) and once ace high (14).
        const std::optional<Combo> classified = Classify(play.Cards.ToVector());
        FUZZ_CHECK(classified && classified->Type == play.Type &&
                   classified->Size() == play.Size());
        const bool aceLowRun =
            play.Type == ComboType::Straight && play.Size() == 13 && play.Rank == 13;
        FUZZ_CHECK(classified->Rank == (aceLowRun ? 14 : play.Rank));

        // Groups by ascending rank and kind, then the straights by start and length.
        if (play.Type == ComboType::Straight) {
            straights = true;
            std::tuple<int, int> run{play.Rank - play.Size() + 1, play.Size()};
            FUZZ_CHECK(run > lastRun);
            lastRun = run;
        } else {
            FUZZ_CHECK(!straights);
            FUZZ_CHECK(std::is_sorted(play.Cards.begin(), play.Cards.end()));
            std::tuple<int, int> group{play.Rank, int(play.Type)};
            FUZZ_CHECK(group > lastGroup);
            lastGroup = group;
        }
    }

    // The allocation-free walk lists the very same plays.
    std::size_t i = 0;
    game::Rules::ForEachPlay(held, [&](const game::PlayRef& ref) {
        FUZZ_CHECK(i < plays.size());
        const Combo& play = plays[i++];
        FUZZ_CHECK(ref.Type == play.Type && ref.Rank == play.Rank && ref.Size() == play.Size());
        FUZZ_CHECK(ref.CardList() == play.Cards);
        FUZZ_CHECK(ref.IsPrecious() == play.IsPrecious());
    });
    FUZZ_CHECK(i == plays.size());
}

bool ExpectedBeat(const Combo& table, const Combo& next)
{
    if (next.Type == ComboType::Quad)
        return table.Type != ComboType::Quad || next.Rank > table.Rank;
    return next.Type == table.Type && next.Size() == table.Size() && next.Rank > table.Rank;
}

// The walk of the plays that beat a table lists exactly those of the whole walk that do,
// in the same order.
void CheckBeatingWalk(game::CardSet hand, const std::optional<Combo>& table)
{
    std::vector<game::PlayRef> expected;
    game::Rules::ForEachPlay(hand, [&](const game::PlayRef& p) {
        if (CanBeat(table, p.Type, p.Size(), p.Rank))
            expected.push_back(p);
    });
    std::size_t i = 0;
    game::Rules::ForEachPlayBeating(hand, table, [&](const game::PlayRef& p) {
        FUZZ_CHECK(i < expected.size());
        const game::PlayRef& e = expected[i++];
        FUZZ_CHECK(p.Type == e.Type && p.Rank == e.Rank && p.Cards == e.Cards &&
                   p.Size() == e.Size() && p.CardList() == e.CardList());
    });
    FUZZ_CHECK(i == expected.size());
}

void CheckBeating(const std::vector<Combo>& plays)
{
    for (const Combo& a : plays) {
        FUZZ_CHECK(CanBeat(std::nullopt, a));
        FUZZ_CHECK(!CanBeat(a, a));
        for (const Combo& b : plays) {
            const bool beats = CanBeat(a, b);
            FUZZ_CHECK(beats == ExpectedBeat(a, b));
            FUZZ_CHECK(beats == CanBeat(a, b.Type, b.Size(), b.Rank));
            FUZZ_CHECK(!(beats && CanBeat(b, a)));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);

    // Any list, a card named twice included, classifies as the rules read it.
    const std::vector<Card> list = ConsumeCards(in, 16);
    CheckClassify(list);

    // A hand: a set of cards, as the match holds them.
    std::vector<Card> hand = Sorted(ConsumeCards(in, 24));
    hand.erase(std::unique(hand.begin(), hand.end()), hand.end());
    std::vector<Card> shuffled = hand;
    std::reverse(shuffled.begin(), shuffled.end());
    const std::vector<Combo> plays = game::Rules::Generate(shuffled);
    CheckGenerate(hand, plays);

    // Whatever part of the hand classifies as a play is among the hand's plays.
    std::vector<Card> part;
    for (Card c : hand)
        if (in.ConsumeBool())
            part.push_back(c);
    CheckClassify(part);
    for (const auto& cards : {part, hand})
        if (std::optional<Combo> combo = Classify(cards))
            FUZZ_CHECK(Lists(plays, *combo));

    std::vector<Combo> all = plays;
    if (std::optional<Combo> combo = Classify(list))
        all.push_back(*combo);
    CheckBeating(all);
    CheckBeatingWalk(game::ToSet(hand), std::nullopt);
    for (const Combo& table : all)
        CheckBeatingWalk(game::ToSet(hand), table);
    return 0;
}
