#include "game/TavrelGame.h"

#include "game/Rules.h"
#include "state/Lang.h"
#include "state/Settings.h"

#include <algorithm>

namespace game {

using state::Lang::Tr;

namespace {

void SortHand(std::vector<Card>& hand) { std::sort(hand.begin(), hand.end()); }

std::string Refusal(std::string_view sq, std::string_view en) { return std::string(Tr(sq, en)); }

} // namespace

TavrelGame::TavrelGame() : rng(Random::FromEntropy()) {}

TavrelGame::TavrelGame(std::uint64_t seed) : rng(seed) {}

std::string TavrelGame::Name(int seat) const
{
    if (seat == 0)
        return state::Settings::DisplayName();
    if (ValidSeat(seat))
        return std::string(BotNames[static_cast<std::size_t>(seat - 1)]);
    return {};
}

// ---- dealing -----------------------------------------------------------------------------

void TavrelGame::Deal()
{
    std::vector<Card> deck = Card::NewDeck(rng);
    for (auto& hand : Hands) {
        hand.clear();
        hand.reserve(16);
    }
    FirstDealt = rng.Below(N);
    for (std::size_t i = 0; i < deck.size(); ++i)
        Hands[(static_cast<std::size_t>(FirstDealt) + i) % N].push_back(deck[i]);
    for (auto& hand : Hands)
        SortHand(hand);
    Dealt = Hands;
    LastExchange = {};
    Table.reset();
    TableOwner = -1;
    Passed = {};
    Out = {};
    LastGain = {};
    Order.clear();
    Pile.clear();
    played = 0;
    ExchangeNote.clear();
    Phase = GamePhase::Playing;
}

void TavrelGame::StartGame()
{
    Total = {};
    Winner = -1;
    Target = 21;
    HandNo = 0;
    Deal();
    Must3S = true;
    for (int seat = 0; seat < N; ++seat)
        if (std::find(Hands[seat].begin(), Hands[seat].end(), Card::ThreeOfSpades) !=
            Hands[seat].end())
            Turn = TableOwner = seat;
    Message = Name(Turn) + std::string(Tr(" fillon me 3♠", " starts with 3♠"));
}

void TavrelGame::StartNextHand()
{
    // Only a finished hand has the four places the next deal needs.
    if (Phase != GamePhase::HandOver || Order.size() != N)
        return;
    const int first = Order[0];
    const int last = Order[3];
    ++HandNo;
    Deal();
    Must3S = false;
    TableOwner = Turn = first;
    Exchange(first, last);
    Message = Name(first) + std::string(Tr(" fillon dorën", " leads the hand"));
}

void TavrelGame::Exchange(int first, int last)
{
    std::vector<Card>& giver = Hands[static_cast<std::size_t>(last)];
    std::vector<Card>& taker = Hands[static_cast<std::size_t>(first)];
    auto holds = [&giver](Card c) { return std::find(giver.begin(), giver.end(), c) != giver.end(); };
    LastExchange.From = last;
    LastExchange.To = first;
    if (holds(Card::JokerBW) && holds(Card::JokerColor)) {
        ExchangeNote = Name(last) + std::string(Tr(" ka të dy jokerat — nuk ka këmbim.",
                                                   " holds both jokers — no exchange."));
        return;
    }
    const Card high = giver.back();
    auto lowIt = std::find_if(taker.begin(), taker.end(), [](Card c) { return c.Rank() <= 10; });
    const Card low = lowIt != taker.end() ? *lowIt : taker.front();
    LastExchange.High = high;
    LastExchange.Low = low;

    giver.erase(std::find(giver.begin(), giver.end(), high));
    taker.erase(std::find(taker.begin(), taker.end(), low));
    taker.push_back(high);
    giver.push_back(low);
    SortHand(giver);
    SortHand(taker);

    const std::string gave(Tr(" i dha ", " gave "));
    ExchangeNote = Name(last) + gave + Name(first) + " " + high.ToString() + "; " + Name(first) +
                   gave + Name(last) + " " + low.ToString();
}

// ---- playing -----------------------------------------------------------------------------

std::optional<std::string> TavrelGame::Play(int seat, const std::vector<Card>& cards)
{
    if (Phase != GamePhase::Playing)
        return Refusal("Loja ka mbaruar.", "The hand is over.");
    if (seat != Turn || !ValidSeat(seat))
        return Refusal("Nuk është radha jote.", "It is not your turn.");
    if (cards.empty())
        return Refusal("Zgjidh letrat.", "Select cards first.");

    // Every card must be in the hand, and each only once: a card named twice would
    // otherwise be put on the table twice.
    std::vector<Card>& hand = Hands[static_cast<std::size_t>(seat)];
    CardSet chosen = 0;
    for (Card c : cards) {
        bool inHand = std::find(hand.begin(), hand.end(), c) != hand.end();
        if (!inHand || Contains(chosen, c))
            return Refusal("Letër e pavlefshme.", "Invalid card.");
        chosen |= Bit(c);
    }
    std::optional<Combo> combo = Rules::Classify(cards);
    if (!combo)
        return Refusal("Kombinim i pavlefshëm.", "Invalid combination.");
    if (Must3S && !Contains(chosen, Card::ThreeOfSpades))
        return Refusal("Duhet të përfshish 3♠.", "You must include 3♠.");
    if (!Rules::CanBeat(Table, *combo))
        return Refusal("Duhet të fitosh letrat në tavolinë.", "Your play must beat the table.");

    std::erase_if(hand, [chosen](Card c) { return Contains(chosen, c); });
    played |= chosen;
    Message = Name(seat) + ": " + combo->Describe();
    Table = *combo;
    auto entry = std::make_shared<Played>();
    entry->Seat = seat;
    entry->Combo = std::move(*combo);
    Pile.push_back(std::move(entry));
    if (Pile.size() > MaxPile)
        Pile.erase(Pile.begin());
    TableOwner = seat;
    Must3S = false;

    if (hand.empty()) {
        Out[static_cast<std::size_t>(seat)] = true;
        Order.push_back(seat);
        const std::string n = std::to_string(Order.size());
        Message += Tr("  — mbaroi i " + n + "-i", "  — finished #" + n, "  — τερμάτισε #" + n);
    }
    Advance(seat);
    return std::nullopt;
}

std::optional<std::string> TavrelGame::Pass(int seat)
{
    if (Phase != GamePhase::Playing || seat != Turn || !ValidSeat(seat))
        return Refusal("Nuk është radha jote.", "It is not your turn.");
    if (!Table)
        return Refusal("Duhet të hedhësh letra.", "You must lead a play.");
    Passed[static_cast<std::size_t>(seat)] = true;
    Message = Name(seat) + std::string(Tr(": paso", ": pass"));
    Advance(seat);
    return std::nullopt;
}

bool TavrelGame::CanPass(int seat) const
{
    return Phase == GamePhase::Playing && seat == Turn && Table.has_value();
}

bool TavrelGame::HasMove(int seat) const
{
    if (!Table)
        return true;
    if (!ValidSeat(seat))
        return false;
    bool found = false;
    Rules::ForEachPlay(ToSet(Hands[static_cast<std::size_t>(seat)]), [&](const PlayRef& play) {
        found = found || Rules::CanBeat(Table, play.Type, play.Size(), play.Rank);
    });
    return found;
}

// ---- turns -------------------------------------------------------------------------------

void TavrelGame::Advance(int from)
{
    int inHand = 0;
    int remaining = -1;
    for (int seat = 0; seat < N; ++seat)
        if (!Out[static_cast<std::size_t>(seat)]) {
            ++inHand;
            remaining = seat;
        }
    if (inHand < 2) {
        if (inHand == 1) {
            Out[static_cast<std::size_t>(remaining)] = true;
            Order.push_back(remaining);
        }
        EndHand();
        return;
    }

    bool allPassed = true;
    for (int seat = 0; seat < N; ++seat)
        if (!Out[static_cast<std::size_t>(seat)] && seat != TableOwner &&
            !Passed[static_cast<std::size_t>(seat)])
            allPassed = false;
    if (allPassed) {
        Table.reset();
        Passed = {};
        Turn = Out[static_cast<std::size_t>(TableOwner)] ? NextActive(TableOwner, false)
                                                         : TableOwner;
        return;
    }
    Turn = NextActive(from, true);
}

int TavrelGame::NextActive(int from, bool skipPassed) const
{
    for (int step = 1; step <= N; ++step) {
        const auto seat = static_cast<std::size_t>((from + step) % N);
        if (!Out[seat] && (!skipPassed || !Passed[seat]))
            return static_cast<int>(seat);
    }
    return from;
}

void TavrelGame::EndHand()
{
    static constexpr std::array<int, N> placePoints = {3, 2, 1, 0};
    for (std::size_t place = 0; place < Order.size() && place < N; ++place) {
        const auto seat = static_cast<std::size_t>(Order[place]);
        LastGain[seat] = placePoints[place];
        Total[seat] += placePoints[place];
    }
    // A tie at or above the target never wins: the target rises until one seat alone is
    // at or above it, or nobody is.
    for (;;) {
        int reached = 0;
        int leader = -1;
        for (int seat = 0; seat < N; ++seat)
            if (Total[static_cast<std::size_t>(seat)] >= Target) {
                ++reached;
                leader = seat;
            }
        if (reached == 1) {
            Winner = leader;
            Phase = GamePhase::GameOver;
            Message = Name(leader) + std::string(Tr(" fitoi lojën!", " won the game!"));
            return;
        }
        if (reached == 0) {
            Phase = GamePhase::HandOver;
            Message = std::string(Tr("Dora mbaroi", "Hand over"));
            return;
        }
        Target += 10;
    }
}

// ---- self-check --------------------------------------------------------------------------

bool TavrelGame::IsConsistent(std::string* why) const
{
    auto fail = [why](const char* text) {
        if (why)
            *why = text;
        return false;
    };
    CardSet seen = played;
    int count = Count(played);
    for (const auto& hand : Hands) {
        for (Card c : hand) {
            if (c.Id() < 0 || c.Id() >= Card::Count || Contains(seen, c))
                return fail("a card is in two places");
            seen |= Bit(c);
            ++count;
        }
        if (!std::is_sorted(hand.begin(), hand.end()))
            return fail("a hand is not sorted");
    }
    if (count != Card::Count || seen != (CardSet{1} << Card::Count) - 1)
        return fail("a card is missing");
    std::array<bool, N> listed{};
    for (int seat : Order) {
        if (!ValidSeat(seat) || listed[static_cast<std::size_t>(seat)])
            return fail("a seat is listed twice in the order");
        listed[static_cast<std::size_t>(seat)] = true;
    }
    if (listed != Out)
        return fail("Out differs from the order");
    if (Phase == GamePhase::Playing && (!ValidSeat(Turn) || Out[static_cast<std::size_t>(Turn)]))
        return fail("the turn is on a seat that is out");
    if (Pile.size() > MaxPile)
        return fail("the pile holds more than 14 plays");
    return true;
}

} // namespace game
