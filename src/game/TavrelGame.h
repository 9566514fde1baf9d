// One match: four seats, their hands, the table, the pile, turns, places and match points.
#pragma once

#include "game/Card.h"
#include "game/Combo.h"
#include "game/Hand.h"
#include "game/Random.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The phase of a match, stored as its number.
enum class GamePhase : int { Playing = 0, HandOver = 1, GameOver = 2 };

// One entry of the pile. Entries have identity: the 3D view tells new plays from those it
// already shows by comparing the shared pointers.
struct Played {
    int Seat = 0;
    game::Combo Combo{ComboType::Single, {}, 0};
};

// The whole state of one match and its turn rules. Pure state: it never waits, draws or
// plays sounds. Fields are public for reading; only the operations change them. Operations
// the person can get wrong return nothing on success or the refusal text in the language
// in force, and a refusal changes nothing. Once its first hand is played a match allocates
// nothing: it keeps room for its largest state, reuses its pile entries, and puts the status
// texts into words only when they are read.
class TavrelGame {
  public:
    static constexpr int N = 4;
    static constexpr std::array<std::string_view, 3> BotNames = {"Arben", "Alkid", "Dritan"};
    static constexpr int MaxPile = 14;
    static constexpr int MaxHand = 14; // two seats are dealt 14, and the exchange swaps one for one

    // A match whose deals draw from the system's entropy.
    TavrelGame();
    // A match whose deals replay exactly for the same seed.
    explicit TavrelGame(std::uint64_t seed);

    std::array<Hand, N> Hands;
    std::array<bool, N> Passed{};
    std::array<bool, N> Out{};
    std::array<int, N> Total{};
    std::array<int, N> LastGain{};
    std::vector<int> Order;
    // The latest plays of the hand, oldest first, in one unbroken run of entries; the
    // oldest drops out when a play would make it longer than MaxPile.
    class PlayPile {
      public:
        using Entry = std::shared_ptr<const Played>;
        using value_type = Entry;
        using const_iterator = const Entry*;

        std::size_t size() const { return count; }
        bool empty() const { return count == 0; }
        const Entry* data() const { return slots.data() + head; }
        const Entry* begin() const { return data(); }
        const Entry* end() const { return data() + count; }
        const Entry& front() const { return slots[head]; }
        const Entry& back() const { return slots[head + count - 1]; }
        const Entry& operator[](std::size_t i) const { return slots[head + i]; }

      private:
        friend class TavrelGame;
        // Twice the room the pile needs, so that the run moves back to the start only once
        // every MaxPile plays instead of shifting on every play.
        std::array<Entry, 2 * MaxPile> slots;
        std::size_t head = 0;
        std::size_t count = 0;
    };
    PlayPile Pile;
    std::optional<Combo> Table;
    int TableOwner = -1;
    int Turn = 0;
    GamePhase Phase = GamePhase::Playing;
    int Target = 21;
    int HandNo = 0;
    int Winner = -1;
    bool Must3S = false;
    // The last deal as it came from the deck, before any exchange, and what the exchange
    // did: for transcripts and replays.
    struct ExchangeRecord {
        int From = -1;                 // last place of the previous hand, who gives the high card
        int To = -1;                   // first place, who gives the low card
        std::optional<Card> High, Low; // both empty when last place held both jokers
    };
    int FirstDealt = 0; // the seat that received the deck's first card
    std::array<Hand, N> Dealt;
    ExchangeRecord LastExchange;

    // Seat 0 is the person's display name; seats 1..3 are the computer's names.
    std::string Name(int seat) const;

    // The last event for the status line, in the language in force ("Arben: Pair 7").
    std::string Message() const;
    // What the card exchange at the start of this hand did; empty when there was none.
    std::string ExchangeNote() const;

    // Starts a match and its first hand: the holder of 3♠ leads and must play it.
    void StartGame();
    // Starts the next hand after a HandOver: the previous winner leads, after the exchange.
    void StartNextHand();

    [[nodiscard]] std::optional<std::string> Play(int seat, const std::vector<Card>& cards);
    [[nodiscard]] std::optional<std::string> Play(int seat, CardSet cards);
    [[nodiscard]] std::optional<std::string> Pass(int seat);

    // The seat may pass now: a hand is on, it is its turn and there is a table to beat.
    bool CanPass(int seat) const;
    // The table is empty, or some play of the seat's hand beats it (ignores Must3S and turn).
    bool HasMove(int seat) const;

    // Checks the match's invariants: every card in exactly one hand or played, Out exactly
    // for the seats in Order, Turn never an Out seat while a hand is on. For tests.
    bool IsConsistent(std::string* why = nullptr) const;

    // The cards played in this hand (all of them, not only those still in the pile).
    CardSet PlayedCards() const { return played; }

  private:
    explicit TavrelGame(Random source);

    // The facts the status line is made from.
    enum class Event : std::uint8_t {
        None,
        StartsWith3S,
        LeadsHand,
        Played,
        Passed,
        Won,
        HandOver
    };

    std::optional<std::string> TurnRefusal(int seat) const;
    std::optional<std::string> Commit(int seat, CardSet chosen);
    void AddToPile(int seat, const Combo& combo);
    void Recycle(std::shared_ptr<const Played>& entry);
    void ClearPile();
    void Deal();
    void Exchange(int first, int last);
    void Advance(int from);
    // The first of `seats` (seat s as bit s) after `from`, going round; `from` if none.
    static int NextSeat(unsigned seats, int from);
    void EndHand();
    static bool ValidSeat(int seat) { return seat >= 0 && seat < N; }

    Random rng;
    CardSet played = 0;
    Event said = Event::None;
    int saidSeat = 0;
    int saidPlace = 0; // the place the last play finished in, 0 if it did not
    // Pile entries that left the pile and nobody else holds, to be used again.
    std::vector<std::shared_ptr<Played>> spare;
};

} // namespace game
