/*
 * Moves a match forward and reports each step to one listener. The actions change the match, tell
 * the listener, then call Next, which pays a finished match, schedules a computer move or
 * automatic pass, or waits for the person. Delayed steps end in Next again, so the game runs as a
 * chain of scheduled callbacks.
 */
#include "screens/TurnDriver.h"

#include "app/App.h"
#include "game/Bot.h"
#include "state/Settings.h"

#include <climits>
#include <utility>

namespace screens {

using game::GamePhase;

namespace {

// The seat whose cards are on the screen.
constexpr int Person = 0;

} // namespace

TurnDriver::TurnDriver(std::optional<std::uint64_t> matchSeed,
                       std::function<void(TurnEvent)> listener)
    : seed(matchSeed), tell(std::move(listener))
{
}

void TurnDriver::Deal()
{
    if (seed) {
        match = std::make_unique<game::TavrelGame>(*seed);
        botRng = game::Random(*seed);
    } else {
        match = std::make_unique<game::TavrelGame>();
        botRng = game::Random::FromEntropy();
    }
    match->StartGame();
    // A new match may pay its own reward.
    paid = false;
    reward = 0;
    tell(TurnEvent::Dealt);
    Next();
}

// Next schedules the pending step afresh, or reports a finished hand again so that a rebuilt page
// can show its results. The paid flag prevents a second reward.
void TurnDriver::Resume()
{
    Next();
}

void TurnDriver::Stop()
{
    running = false;
}

// An empty result means either that the cards were played or that it was not the person's turn;
// only a refusal by the match carries text.
std::optional<std::string> TurnDriver::Play(const std::vector<game::Card>& cards)
{
    if (!Live() || match->Phase != GamePhase::Playing || match->Turn != Person)
        return std::nullopt;
    if (std::optional<std::string> refusal = match->Play(Person, cards))
        return refusal;
    tell(TurnEvent::PersonPlayed);
    Next();
    return std::nullopt;
}

std::optional<std::string> TurnDriver::Pass()
{
    if (!Live() || !match->CanPass(Person))
        return std::nullopt;
    if (std::optional<std::string> refusal = match->Pass(Person))
        return refusal;
    tell(TurnEvent::PersonPassed);
    Next();
    return std::nullopt;
}

bool TurnDriver::Continue()
{
    if (!Live() || match->Phase != GamePhase::HandOver)
        return false;
    match->StartNextHand();
    tell(TurnEvent::NextHand);
    Next();
    return true;
}

int TurnDriver::AdvanceMoves(int moves)
{
    if (!Live())
        return 0;
    int made = 0;
    // Starting a hand does not count as a move. A turn that was not applied ends the loop, which
    // would otherwise repeat it forever.
    while (made < moves && match->Phase != GamePhase::GameOver) {
        if (match->Phase == GamePhase::HandOver) {
            match->StartNextHand();
            continue;
        }
        if (!game::Bot::TakeTurn(*match, botRng).Applied)
            break;
        ++made;
    }
    tell(TurnEvent::Advanced);
    Next();
    return made;
}

void TurnDriver::Delay(double ms, std::function<void()> action)
{
    const std::uint32_t scheduled = generation;
    std::weak_ptr<const bool> life = lifetime;
    app::App::I().Root().Schedule(ms, [this, life, scheduled, action = std::move(action)] {
        // The lifetime is tested first, because the other two tests read members of a driver that
        // may be gone. A step scheduled at generation 7 is dropped once Next has raised it to 8.
        if (life.expired() || !running || generation != scheduled)
            return;
        action();
    });
}

void TurnDriver::Next()
{
    if (!Live())
        return;
    ++generation; // whatever was scheduled before is stale from now on
    if (match->Phase != GamePhase::Playing) {
        // Paid before HandOver is told, so the listener can already read the reward.
        if (match->Phase == GamePhase::GameOver && !paid)
            PayReward();
        tell(TurnEvent::HandOver);
        return;
    }
    if (match->Turn != Person) {
        Delay(state::Settings::BotDelayMs(), [this] { ComputerMove(); });
        return;
    }
    if (!match->Table || match->HasMove(Person))
        return; // the person's turn: wait for Play or Pass
    tell(TurnEvent::PassingForPerson);
    Delay(AutoPassMs, [this] { AutoPass(); });
}

void TurnDriver::ComputerMove()
{
    const game::Bot::Move move = game::Bot::TakeTurn(*match, botRng);
    tell(move.Passed() ? TurnEvent::ComputerPassed : TurnEvent::ComputerPlayed);
    Next();
}

void TurnDriver::AutoPass()
{
    // Next schedules this only for a person on turn who has no play, who may always pass.
    if (match->Pass(Person))
        return;
    tell(TurnEvent::PassedForPerson);
    Next();
}

void TurnDriver::PayReward()
{
    paid = true;
    const bool won = match->Winner == Person;
    reward = won ? WinReward : LossReward;
    app::App::I().AddPoints(reward);
    if (won) {
        const int wins = state::Settings::Wins();
        // The count stops at INT_MAX, as adding one more would overflow.
        state::Settings::SetWins(wins < INT_MAX ? wins + 1 : wins);
    }
    tell(won ? TurnEvent::MatchWon : TurnEvent::MatchLost);
}

} // namespace screens
