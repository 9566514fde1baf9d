// Moves into a match: plays and passes from any seat with any cards, the computer's choices
// and the deals between hands. After every call the match is consistent; a refused call
// changes nothing; an accepted one was allowed by the turn rules.
#include "base/Prefs.h"
#include "game/Bot.h"
#include "game/Card.h"
#include "game/Rules.h"
#include "game/TavrelGame.h"
#include "state/Lang.h"

#include "fuzz/Check.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

using game::Card;
using game::GamePhase;
using game::TavrelGame;

namespace {

// Everything a call may change, to compare before and after a refusal.
struct Snapshot {
    explicit Snapshot(const TavrelGame& g)
        : Hands(g.Hands), Passed(g.Passed), Out(g.Out), Total(g.Total), LastGain(g.LastGain),
          Order(g.Order), Pile(g.Pile.begin(), g.Pile.end()), TableOwner(g.TableOwner),
          Turn(g.Turn), Phase(g.Phase), Target(g.Target), HandNo(g.HandNo), Winner(g.Winner),
          Message(g.Message()), ExchangeNote(g.ExchangeNote()), Must3S(g.Must3S),
          Played(g.PlayedCards())
    {
        if (g.Table)
            Table = std::tuple{int(g.Table->Type), g.Table->Rank, g.Table->Cards.ToVector()};
    }

    std::array<game::Hand, TavrelGame::N> Hands;
    std::array<bool, TavrelGame::N> Passed, Out;
    std::array<int, TavrelGame::N> Total, LastGain;
    std::vector<int> Order;
    std::vector<std::shared_ptr<const game::Played>> Pile;
    std::optional<std::tuple<int, int, std::vector<Card>>> Table;
    int TableOwner, Turn;
    GamePhase Phase;
    int Target, HandNo, Winner;
    std::string Message, ExchangeNote;
    bool Must3S;
    game::CardSet Played;

    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

void CheckConsistent(const TavrelGame& g)
{
    std::string why;
    if (!g.IsConsistent(&why)) {
        std::fprintf(stderr, "match inconsistent: %s\n", why.c_str());
        std::abort();
    }
    int totals = 0;
    for (int t : g.Total)
        totals += t;
    // Six points a hand: 3 + 2 + 1 + 0.
    FUZZ_CHECK(totals == 6 * (g.HandNo + (g.Phase == GamePhase::Playing ? 0 : 1)));
    FUZZ_CHECK((g.Phase == GamePhase::GameOver) == (g.Winner >= 0));
    if (g.Phase != GamePhase::Playing) {
        // Places pay 3, 2, 1 and 0; a match is won by the one seat alone at the target.
        FUZZ_CHECK(g.Order.size() == TavrelGame::N);
        for (std::size_t place = 0; place < g.Order.size(); ++place)
            FUZZ_CHECK(g.LastGain[std::size_t(g.Order[place])] == 3 - int(place));
        const auto reached =
            std::count_if(g.Total.begin(), g.Total.end(), [&](int t) { return t >= g.Target; });
        if (g.Phase == GamePhase::GameOver)
            FUZZ_CHECK(reached == 1 && g.Total[std::size_t(g.Winner)] >= g.Target);
        else
            FUZZ_CHECK(reached == 0);
        return;
    }
    // The seat to act has not passed: a pass holds until the table clears, which forgets
    // every pass; the play to beat is the last one on the pile, by the seat that owns it.
    FUZZ_CHECK(!g.Passed[std::size_t(g.Turn)]);
    if (!g.Table) {
        FUZZ_CHECK(std::none_of(g.Passed.begin(), g.Passed.end(), [](bool p) { return p; }));
        return;
    }
    FUZZ_CHECK(!g.Pile.empty() && g.Pile.back()->Seat == g.TableOwner);
    FUZZ_CHECK(g.Pile.back()->Combo.Cards == g.Table->Cards);
}

bool Holds(const std::vector<Card>& hand, Card c)
{
    return std::find(hand.begin(), hand.end(), c) != hand.end();
}

bool Distinct(std::vector<Card> cards)
{
    std::sort(cards.begin(), cards.end());
    return std::adjacent_find(cards.begin(), cards.end()) == cards.end();
}

// Whether the turn rules allow this play, judged from the state before it.
bool Allowed(const Snapshot& s, int seat, const std::vector<Card>& cards)
{
    if (s.Phase != GamePhase::Playing || seat != s.Turn || cards.empty() || !Distinct(cards))
        return false;
    const auto& hand = s.Hands[std::size_t(seat)];
    if (!std::all_of(cards.begin(), cards.end(), [&](Card c) { return Holds(hand, c); }))
        return false;
    const std::optional<game::Combo> combo = game::Rules::Classify(cards);
    if (!combo)
        return false;
    if (s.Must3S && !std::count(cards.begin(), cards.end(), Card::ThreeOfSpades))
        return false;
    if (!s.Table)
        return true;
    const auto& [type, rank, tableCards] = *s.Table;
    return game::Rules::CanBeat(game::Combo(game::ComboType(type), tableCards, rank), *combo);
}

// The cards of a move: any ids, or cards picked from a hand, or one of the hand's plays.
std::vector<Card> ConsumeCards(FuzzedDataProvider& in, const TavrelGame& g, int seat)
{
    const auto& hand = g.Hands[std::size_t(seat >= 0 && seat < TavrelGame::N ? seat : g.Turn)];
    std::vector<Card> cards;
    switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0: {
        const int n = in.ConsumeIntegralInRange(0, 15);
        for (int i = 0; i < n; ++i)
            cards.push_back(Card::Of(in.ConsumeIntegralInRange(0, Card::Count - 1)));
        break;
    }
    case 1:
        for (Card c : hand)
            if (in.ConsumeBool())
                cards.push_back(c);
        break;
    default: {
        const std::vector<game::Combo> plays = game::Rules::Generate(hand);
        if (!plays.empty())
            cards =
                plays[in.ConsumeIntegralInRange<std::size_t>(0, plays.size() - 1)].Cards.ToVector();
    }
    }
    return cards;
}

void Play(TavrelGame& g, int seat, const std::vector<Card>& cards)
{
    const Snapshot before(g);
    // The same cards as a set are judged alike, on a copy that shares the pile's entries.
    if (Distinct(cards)) {
        TavrelGame copy = g;
        FUZZ_CHECK(copy.Play(seat, game::ToSet(cards)).has_value() != Allowed(before, seat, cards));
    }
    const std::optional<std::string> refusal = g.Play(seat, cards);
    FUZZ_CHECK(refusal.has_value() != Allowed(before, seat, cards));
    if (refusal) {
        FUZZ_CHECK(!refusal->empty());
        FUZZ_CHECK(Snapshot(g) == before);
        return;
    }
    // The cards left the hand for the top of the pile.
    const auto& hand = g.Hands[std::size_t(seat)];
    for (Card c : cards)
        FUZZ_CHECK(!Holds(hand, c));
    FUZZ_CHECK(hand.size() + cards.size() == before.Hands[std::size_t(seat)].size());
    FUZZ_CHECK(!g.Pile.empty() && g.Pile.back()->Seat == seat);
    std::vector<Card> sorted = cards;
    std::sort(sorted.begin(), sorted.end());
    FUZZ_CHECK(g.Pile.back()->Combo.Cards == sorted);
    FUZZ_CHECK(!g.Message().empty());
}

void Pass(TavrelGame& g, int seat)
{
    const Snapshot before(g);
    const std::optional<std::string> refusal = g.Pass(seat);
    const bool allowed = before.Phase == GamePhase::Playing && seat == before.Turn && before.Table;
    FUZZ_CHECK(refusal.has_value() != allowed);
    if (refusal)
        FUZZ_CHECK(Snapshot(g) == before);
    else
        FUZZ_CHECK(g.Passed[std::size_t(seat)] || !g.Table);
}

// The computer's move for the seat to act: a play the match accepts, never a pass on an
// empty table nor while some play empties the hand.
void BotMove(TavrelGame& g, game::Random& botRng)
{
    if (g.Phase != GamePhase::Playing)
        return;
    const Snapshot before(g);
    const int seat = g.Turn;
    const std::optional<std::vector<Card>> choice = game::Bot::Choose(g, seat, botRng);
    FUZZ_CHECK(Snapshot(g) == before);
    if (!choice) {
        FUZZ_CHECK(g.Table.has_value());
        const auto& hand = g.Hands[std::size_t(seat)];
        for (const game::Combo& play : game::Rules::Generate(hand))
            FUZZ_CHECK(!(play.Size() == int(hand.size()) && game::Rules::CanBeat(g.Table, play)));
        FUZZ_CHECK(!g.Pass(seat));
        return;
    }
    FUZZ_CHECK(Allowed(before, seat, *choice));
    Play(g, seat, *choice);
}

void NextHand(TavrelGame& g)
{
    const Snapshot before(g);
    g.StartNextHand();
    if (before.Phase != GamePhase::HandOver) {
        FUZZ_CHECK(Snapshot(g) == before);
        return;
    }
    FUZZ_CHECK(g.Phase == GamePhase::Playing && g.HandNo == before.HandNo + 1);
    FUZZ_CHECK(g.Turn == before.Order[0] && !g.Must3S && !g.Table);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);

    // The match's texts in any of the languages.
    static base::MemoryPrefs prefs;
    base::UsePreferences(prefs);
    prefs.SetInt("lang", in.ConsumeIntegralInRange(0, 3));
    state::Lang::Load();

    TavrelGame g(in.ConsumeIntegral<std::uint64_t>());
    game::Random botRng(in.ConsumeIntegral<std::uint64_t>());
    g.StartGame();
    CheckConsistent(g);
    FUZZ_CHECK(g.Must3S && Holds(g.Hands[std::size_t(g.Turn)], Card::ThreeOfSpades));

    for (int step = 0; step < 4000 && in.remaining_bytes() > 0; ++step) {
        const auto op = in.ConsumeIntegral<std::uint8_t>();
        // Mostly the seat to act, so that matches get somewhere; else any seat, bad ones too.
        const int seat = (op & 0x80) ? in.ConsumeIntegralInRange(-3, 7) : g.Turn;
        switch (op & 0x7) {
        case 0:
            Pass(g, seat);
            break;
        case 1:
        case 2:
            Play(g, seat, ConsumeCards(in, g, seat));
            break;
        case 3:
        case 4:
        case 5:
            BotMove(g, botRng);
            break;
        case 6:
            NextHand(g);
            break;
        default:
            // A run of computer moves carries a match through whole hands.
            for (int i = 0; i < 60 && g.Phase == GamePhase::Playing; ++i)
                BotMove(g, botRng);
            NextHand(g);
        }
        CheckConsistent(g);
    }
    return 0;
}
