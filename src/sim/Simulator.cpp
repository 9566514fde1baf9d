/*
 * Plays whole matches in a loop, with the bot choosing for every seat, and counts hands, moves and
 * wins. Run builds one match per pass; an Events object refers to that match and to the listener,
 * and turns the match's state into a JSON object after each step. The order of the event calls
 * matters, because each reads the match as it stands: Deal and Lead come before the first move of
 * a hand, and HandEnd before StartNextHand changes the match.
 */
#include "sim/Simulator.h"

#include "game/Bot.h"
#include "game/Random.h"

namespace sim {

using game::Card;
using game::GamePhase;
using game::TavrelGame;
using json = nlohmann::ordered_json;

namespace {

// Spreads one run seed over the matches, so match i of a seeded run is the same however
// many matches come before it.
std::uint64_t SplitMix(std::uint64_t x)
{
    // Unsigned arithmetic wraps modulo 2^64, which the mixing relies on. Each step can be undone,
    // so two different inputs never give the same result.
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

template <class Cards> json Ids(const Cards& cards)
{
    json ids = json::array();
    for (Card c : cards)
        ids.push_back(c.Id());
    return ids;
}

const char* PhaseName(GamePhase phase)
{
    switch (phase) {
    case GamePhase::Playing:
        return "Playing";
    case GamePhase::HandOver:
        return "HandOver";
    case GamePhase::GameOver:
        return "GameOver";
    }
    return "Playing";
}

// Emits the events of a match to a listener, building them only when there is one.
class Events {
  public:
    Events(const Listener& l, const TavrelGame& m, int index)
        : listener(l), match(m), matchNo(index)
    {
    }

    void Match()
    {
        if (listener)
            Emit({{"ev", "match"}, {"match", matchNo}});
    }

    void Deal()
    {
        if (!listener)
            return;
        json dealt = json::array();
        for (const auto& hand : match.Dealt)
            dealt.push_back(Ids(hand));
        Emit({{"ev", "deal"},
              {"match", matchNo},
              {"hand", match.HandNo},
              {"first", match.FirstDealt},
              {"dealt", std::move(dealt)}});
        // Hand 0 has no exchange before it, so it yields the deal event alone.
        if (match.HandNo == 0)
            return;
        const auto& ex = match.LastExchange;
        json event = {{"ev", "exchange"}, {"from", ex.From}};
        // High and Low are read only when both are set; otherwise the event has "none" in place of
        // "to", "high" and "low".
        if (ex.High && ex.Low) {
            event["to"] = ex.To;
            event["high"] = ex.High->Id();
            event["low"] = ex.Low->Id();
        } else {
            event["none"] = "both_jokers";
        }
        event["note"] = match.ExchangeNote();
        Emit(std::move(event));
    }

    void Lead()
    {
        if (listener)
            Emit({{"ev", "lead"}, {"seat", match.Turn}, {"msg", match.Message()}});
    }

    // Runs after the move was applied, when match.Turn may already name another seat, so the
    // caller passes the seat that moved.
    void Move(int seat, const sim::Move& move)
    {
        if (!listener)
            return;
        const game::ComboCards cards = move.Cards();
        if (cards.empty())
            Emit({{"ev", "pass"}, {"seat", seat}, {"msg", match.Message()}});
        else
            Emit({{"ev", "play"}, {"seat", seat}, {"cards", Ids(cards)}, {"msg", match.Message()}});
    }

    void HandEnd()
    {
        if (!listener)
            return;
        Emit({{"ev", "hand_end"},
              {"order", match.Order},
              {"gain", match.LastGain},
              {"total", match.Total},
              {"target", match.Target},
              {"phase", PhaseName(match.Phase)},
              {"winner", match.Winner},
              {"msg", match.Message()}});
    }

  private:
    void Emit(const json& event) { listener(event, match); }

    // Both are references: the match and the listener must outlive this object. Run's default
    // listener is a temporary that lives until the call to Run ends.
    const Listener& listener;
    const TavrelGame& match;
    int matchNo;
};

} // namespace

std::string TranscriptLine(const json& event)
{
    return event.dump(-1, ' ', false, json::error_handler_t::replace);
}

Summary Run(const Options& options, const Listener& listener)
{
    Summary summary;
    // With seed 7 the bot's generator starts from SplitMix(7), match 0 from SplitMix(8) and match
    // 1 from SplitMix(9), so the bot never shares a starting value with a match.
    game::Random botRng =
        options.Seed ? game::Random(SplitMix(*options.Seed)) : game::Random::FromEntropy();
    for (int index = 0; index < options.Matches; ++index) {
        TavrelGame match =
            options.Seed ? TavrelGame(SplitMix(*options.Seed + 1 + index)) : TavrelGame();
        Events events(listener, match, index);
        events.Match();
        match.StartGame();
        for (;;) {
            events.Deal();
            events.Lead();
            ++summary.Hands;
            while (match.Phase == GamePhase::Playing) {
                // Read before the bot moves, because the move may change match.Turn.
                const int seat = match.Turn;
                const Move move = game::Bot::TakeTurn(match, botRng);
                if (!move.Applied) {
                    // The counts so far are returned with the error. The broken hand is already in
                    // Hands, but its match is not in Matches or Wins, and no hand_end event is
                    // sent.
                    summary.Error = "match " + std::to_string(index) + ": seat " +
                                    std::to_string(seat) + " could not move";
                    return summary;
                }
                ++summary.Moves;
                events.Move(seat, move);
            }
            events.HandEnd();
            if (match.Phase == GamePhase::GameOver)
                break;
            match.StartNextHand();
        }
        ++summary.Matches;
        // Winner serves as an index here, so it is read only after GameOver has ended the loop.
        ++summary.Wins[static_cast<std::size_t>(match.Winner)];
    }
    return summary;
}

} // namespace sim
