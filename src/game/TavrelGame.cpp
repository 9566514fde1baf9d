#include "game/TavrelGame.h"

#include "game/Rules.h"
#include "state/Lang.h"
#include "state/Settings.h"

#include <algorithm>
#include <bit>

namespace game {

using state::Lang::Tr;

namespace {

std::string Refusal(std::string_view sq, std::string_view en)
{
    return std::string(Tr(sq, en));
}

constexpr unsigned AllSeats = (1u << TavrelGame::N) - 1;

// The seats whose flag is set, seat s as bit s. Read flag by flag: a flag has often just
// been set, and one wide read of the four right after a narrow write waits for the write.
unsigned SeatBits(const std::array<bool, TavrelGame::N>& flags)
{
    unsigned bits = 0;
    for (std::size_t seat = 0; seat < flags.size(); ++seat)
        bits |= static_cast<unsigned>(flags[seat]) << seat;
    return bits;
}

std::string Says(std::string name, std::string_view sq, std::string_view en)
{
    name += Tr(sq, en);
    return name;
}

} // namespace

TavrelGame::TavrelGame() : TavrelGame(Random::FromEntropy()) {}

TavrelGame::TavrelGame(std::uint64_t seed) : TavrelGame(Random(seed)) {}

// Room for everything a match holds at its largest, so that its moves and deals never
// allocate: the places and the pile's spare entries.
TavrelGame::TavrelGame(Random source) : rng(source)
{
    Order.reserve(N);
    spare.reserve(MaxPile + 1);
}

std::string TavrelGame::Name(int seat) const
{
    if (seat == 0)
        return state::Settings::DisplayName();
    if (ValidSeat(seat))
        return std::string(BotNames[static_cast<std::size_t>(seat - 1)]);
    return {};
}

std::string TavrelGame::Message() const
{
    switch (said) {
    case Event::None:
        return {};
    case Event::StartsWith3S:
        return Says(Name(saidSeat), " fillon me 3♠", " starts with 3♠");
    case Event::LeadsHand:
        return Says(Name(saidSeat), " fillon dorën", " leads the hand");
    case Event::Passed:
        return Says(Name(saidSeat), ": paso", ": pass");
    case Event::Won:
        return Says(Name(saidSeat), " fitoi lojën!", " won the game!");
    case Event::HandOver:
        return std::string(Tr("Dora mbaroi", "Hand over"));
    case Event::Played: {
        // The play said is the one that went on the pile last.
        if (Pile.empty())
            return {};
        std::string text = Name(saidSeat) + ": " + Pile.back()->Combo.Describe();
        if (saidPlace > 0) {
            const std::string n = std::to_string(saidPlace);
            text += Tr("  — mbaroi i " + n + "-i", "  — finished #" + n, "  — τερμάτισε #" + n);
        }
        return text;
    }
    }
    return {};
}

std::string TavrelGame::ExchangeNote() const
{
    const ExchangeRecord& ex = LastExchange;
    if (ex.From < 0)
        return {};
    if (!ex.High || !ex.Low)
        return Says(Name(ex.From), " ka të dy jokerat — nuk ka këmbim.",
                    " holds both jokers — no exchange.");
    const std::string gave(Tr(" i dha ", " gave "));
    return Name(ex.From) + gave + Name(ex.To) + " " + ex.High->ToString() + "; " + Name(ex.To) +
           gave + Name(ex.From) + " " + ex.Low->ToString();
}

// ---- dealing -----------------------------------------------------------------------------

void TavrelGame::Deal()
{
    const std::array<Card, Card::Count> deck = Card::Shuffled(rng);
    FirstDealt = rng.Below(N);
    std::array<CardSet, N> dealt{};
    for (std::size_t i = 0; i < deck.size(); ++i)
        dealt[(static_cast<std::size_t>(FirstDealt) + i) % N] |= Bit(deck[i]);
    for (std::size_t seat = 0; seat < N; ++seat)
        Hands[seat] = Hand::Of(dealt[seat]);
    Dealt = Hands;
    LastExchange = {};
    Table.reset();
    TableOwner = -1;
    Passed = {};
    Out = {};
    LastGain = {};
    Order.clear();
    ClearPile();
    played = 0;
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
        if (Hands[static_cast<std::size_t>(seat)].Holds(Card::ThreeOfSpades))
            Turn = TableOwner = seat;
    said = Event::StartsWith3S;
    saidSeat = Turn;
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
    said = Event::LeadsHand;
    saidSeat = first;
}

void TavrelGame::Exchange(int first, int last)
{
    Hand& giver = Hands[static_cast<std::size_t>(last)];
    Hand& taker = Hands[static_cast<std::size_t>(first)];
    LastExchange.From = last;
    LastExchange.To = first;
    if (giver.Holds(Card::JokerBW) && giver.Holds(Card::JokerColor))
        return;
    // The giver's highest card for the taker's lowest of rank 10 or below (its lowest if
    // it holds none).
    constexpr CardSet upToTen = (CardSet{1} << (4 * (10 - 3 + 1))) - 1;
    const Card high = giver.back();
    const CardSet low10 = taker.Set() & upToTen;
    const Card low = low10 ? Lowest(low10) : taker.front();
    LastExchange.High = high;
    LastExchange.Low = low;

    giver.Remove(Bit(high));
    taker.Remove(Bit(low));
    taker.push_back(high);
    giver.push_back(low);
}

// ---- playing -----------------------------------------------------------------------------

std::optional<std::string> TavrelGame::TurnRefusal(int seat) const
{
    if (Phase != GamePhase::Playing)
        return Refusal("Loja ka mbaruar.", "The hand is over.");
    if (seat != Turn || !ValidSeat(seat))
        return Refusal("Nuk është radha jote.", "It is not your turn.");
    return std::nullopt;
}

std::optional<std::string> TavrelGame::Play(int seat, const std::vector<Card>& cards)
{
    if (auto refusal = TurnRefusal(seat))
        return refusal;
    if (cards.empty())
        return Refusal("Zgjidh letrat.", "Select cards first.");
    // Every card must be in the hand, and each only once: a card named twice would
    // otherwise be put on the table twice.
    const CardSet hand = Hands[static_cast<std::size_t>(seat)].Set();
    CardSet chosen = 0;
    for (Card c : cards) {
        if (!Contains(hand, c) || Contains(chosen, c))
            return Refusal("Letër e pavlefshme.", "Invalid card.");
        chosen |= Bit(c);
    }
    return Commit(seat, chosen);
}

std::optional<std::string> TavrelGame::Play(int seat, CardSet cards)
{
    if (auto refusal = TurnRefusal(seat))
        return refusal;
    if (cards == 0)
        return Refusal("Zgjidh letrat.", "Select cards first.");
    if ((cards & ~Hands[static_cast<std::size_t>(seat)].Set()) != 0)
        return Refusal("Letër e pavlefshme.", "Invalid card.");
    return Commit(seat, cards);
}

// The checks that follow from the cards' worth, then the play itself.
std::optional<std::string> TavrelGame::Commit(int seat, CardSet chosen)
{
    std::optional<Combo> combo = Rules::Classify(chosen);
    if (!combo)
        return Refusal("Kombinim i pavlefshëm.", "Invalid combination.");
    if (Must3S && !Contains(chosen, Card::ThreeOfSpades))
        return Refusal("Duhet të përfshish 3♠.", "You must include 3♠.");
    if (!Rules::CanBeat(Table, *combo))
        return Refusal("Duhet të fitosh letrat në tavolinë.", "Your play must beat the table.");

    Hand& hand = Hands[static_cast<std::size_t>(seat)];
    hand.Remove(chosen);
    played |= chosen;
    said = Event::Played;
    saidSeat = seat;
    saidPlace = 0;
    Table = std::move(combo);
    AddToPile(seat, *Table);
    TableOwner = seat;
    Must3S = false;

    if (hand.empty()) {
        Out[static_cast<std::size_t>(seat)] = true;
        Order.push_back(seat);
        saidPlace = static_cast<int>(Order.size());
    }
    Advance(seat);
    return std::nullopt;
}

void TavrelGame::AddToPile(int seat, const Combo& combo)
{
    PlayPile& pile = Pile;
    std::shared_ptr<Played> entry;
    if (pile.count == static_cast<std::size_t>(MaxPile)) {
        // The oldest play drops out; held here alone, it is the new play's entry.
        std::shared_ptr<const Played>& oldest = pile.slots[pile.head];
        if (oldest.use_count() == 1)
            entry = std::const_pointer_cast<Played>(std::move(oldest));
        oldest.reset();
        ++pile.head;
        --pile.count;
    }
    while (!entry && !spare.empty()) {
        // A copy of this match may hold the same spare entry: reuse only one held here alone.
        if (spare.back().use_count() == 1)
            entry = std::move(spare.back());
        spare.pop_back();
    }
    if (!entry)
        entry = std::make_shared<Played>();
    entry->Seat = seat;
    entry->Combo = combo;
    if (pile.head + pile.count == pile.slots.size()) {
        std::move(pile.slots.begin() + static_cast<std::ptrdiff_t>(pile.head), pile.slots.end(),
                  pile.slots.begin());
        pile.head = 0;
    }
    pile.slots[pile.head + pile.count++] = std::move(entry);
}

void TavrelGame::ClearPile()
{
    for (std::size_t i = 0; i < Pile.count; ++i)
        Recycle(Pile.slots[Pile.head + i]);
    Pile.head = Pile.count = 0;
}

// The 3D view tells plays apart by the entry they are: an entry that somebody else still
// holds must never come back as a new play. Leaves `entry` empty.
void TavrelGame::Recycle(std::shared_ptr<const Played>& entry)
{
    if (entry && entry.use_count() == 1)
        spare.push_back(std::const_pointer_cast<Played>(std::move(entry)));
    entry.reset();
}

std::optional<std::string> TavrelGame::Pass(int seat)
{
    if (Phase != GamePhase::Playing || seat != Turn || !ValidSeat(seat))
        return Refusal("Nuk është radha jote.", "It is not your turn.");
    if (!Table)
        return Refusal("Duhet të hedhësh letra.", "You must lead a play.");
    Passed[static_cast<std::size_t>(seat)] = true;
    said = Event::Passed;
    saidSeat = seat;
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
    Rules::ForEachPlayBeating(Hands[static_cast<std::size_t>(seat)].Set(), Table,
                              [&found](const PlayRef&) { found = true; });
    return found;
}

// ---- turns -------------------------------------------------------------------------------

void TavrelGame::Advance(int from)
{
    const unsigned in = ~SeatBits(Out) & AllSeats;
    if ((in & (in - 1)) == 0) {
        // At most one seat still holds cards: it takes last place.
        if (in) {
            const int remaining = std::countr_zero(in);
            Out[static_cast<std::size_t>(remaining)] = true;
            Order.push_back(remaining);
        }
        EndHand();
        return;
    }
    const unsigned waiting = in & ~SeatBits(Passed);
    const unsigned owner = ValidSeat(TableOwner) ? 1u << TableOwner : 0;
    if ((waiting & ~owner) == 0) {
        // Everyone still in but the table's owner passed: the table clears.
        Table.reset();
        Passed = {};
        Turn = (in & owner) ? TableOwner : NextSeat(in, TableOwner);
        return;
    }
    Turn = NextSeat(waiting, from);
}

int TavrelGame::NextSeat(unsigned seats, int from)
{
    if (!seats || !ValidSeat(from))
        return from;
    // Seats twice round, shifted so the seat after `from` comes first and `from` itself last.
    const unsigned after = (seats | (seats << N)) >> (from + 1);
    return (from + 1 + std::countr_zero(after)) % N;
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
            said = Event::Won;
            saidSeat = leader;
            return;
        }
        if (reached == 0) {
            Phase = GamePhase::HandOver;
            said = Event::HandOver;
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
    for (const Hand& hand : Hands) {
        if (hand.Set() & seen)
            return fail("a card is in two places");
        seen |= hand.Set();
    }
    if (seen != (CardSet{1} << Card::Count) - 1)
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
