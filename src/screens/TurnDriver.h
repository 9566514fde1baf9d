// The turn driver of the table: one match against three computer seats, moved on in time.
#pragma once

#include "game/Card.h"
#include "game/Random.h"
#include "game/TavrelGame.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace screens {

// What moved the match on, as the driver tells the screen that shows it.
enum class TurnEvent {
    Dealt,            // a new match was dealt
    PersonPlayed,     // the person's play was taken
    PersonPassed,     // the person passed
    ComputerPlayed,   // a computer seat played
    ComputerPassed,   // a computer seat passed
    PassedForPerson,  // the automatic pass of a person without a legal play
    PassingForPerson, // that pass is due in AutoPassMs
    NextHand,         // the person continued after a hand
    Advanced,         // the computer made moves for every seat at once
    MatchWon,         // the match ended and paid its reward (before HandOver)
    MatchLost,
    HandOver, // the hand or the match is over: time for the results
};

// Owns the match and decides when it moves: the wait before each computer move, the
// automatic pass, the next hand, the reward at the end. It draws nothing and plays no sound;
// it tells its listener what happened, and the screen shows it.
//
// Every change of the match ends in Next, which raises the generation counter; a delayed
// step runs only while the driver runs and no Next has run since it was scheduled, so a
// stale computer move or automatic pass never acts on a changed match or a left screen.
class TurnDriver {
  public:
    // The automatic pass of a person without a legal play waits this long.
    static constexpr double AutoPassMs = 1100;
    // Shop points at the end of a match.
    static constexpr int WinReward = 100, LossReward = 20;

    // With a seed the deals and the computer's choices replay exactly (screenshots, tests);
    // without one they come from entropy. Delays run on the app's root scheduler.
    TurnDriver(std::optional<std::uint64_t> seed, std::function<void(TurnEvent)> listener);
    TurnDriver(const TurnDriver&) = delete;
    TurnDriver& operator=(const TurnDriver&) = delete;

    // Deals a new match (Dealt), then schedules what comes first.
    void Deal();
    // Schedules what comes next in the match as it stands (after the screen was built again):
    // a computer move, the automatic pass, or the results (HandOver).
    void Resume();
    // From now on nothing scheduled acts and every move is ignored.
    void Stop();

    // The person's moves. A play or pass out of turn is ignored (nothing); a refused one
    // changes nothing and returns the refusal.
    std::optional<std::string> Play(const std::vector<game::Card>& cards);
    std::optional<std::string> Pass();
    // The next hand, after a hand that did not end the match; false when there is none.
    bool Continue();

    // Lets the computer make the next `moves` moves at once, for every seat, the person's
    // too; a hand that ends with moves left is followed by the next one at once. Stops early
    // when the match is over. Returns the number of moves made (Advanced, then what is due).
    int AdvanceMoves(int moves);

    // The running match, or null before Deal.
    const game::TavrelGame* Game() const { return match.get(); }
    // The points the match paid, 0 until it ends.
    int Reward() const { return reward; }

  private:
    bool Live() const { return running && match != nullptr; }
    void Delay(double ms, std::function<void()> action);
    void Next();
    void ComputerMove();
    void AutoPass();
    void PayReward();

    std::optional<std::uint64_t> seed;
    std::function<void(TurnEvent)> tell;
    std::unique_ptr<game::TavrelGame> match;
    game::Random botRng{0}; // the computer seats' choices; seeded with the match in Deal
    bool running = true;
    std::uint32_t generation = 0;
    bool paid = false;
    int reward = 0;
    // Expires with the object: a delayed step that outlives the driver finds it gone.
    std::shared_ptr<const bool> lifetime = std::make_shared<const bool>(true);
};

} // namespace screens
