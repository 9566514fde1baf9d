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

// One computer move as the table makes it: the bot's choice, and when the match refuses
// it, the seat's lowest card as a single (3♠ while the first play must hold it).
struct ComputerMoveResult {
    bool ChosePlay = false; // the bot chose cards (else it chose to pass)
    bool Applied = false;   // the match took a move
};

ComputerMoveResult MoveFor(game::TavrelGame& g, game::Random& botRng)
{
    const int seat = g.Turn;
    ComputerMoveResult result;
    std::optional<std::vector<game::Card>> choice = game::Bot::Choose(g, seat, botRng);
    result.ChosePlay = choice.has_value();
    std::optional<std::string> refusal = choice ? g.Play(seat, *choice) : g.Pass(seat);
    if (refusal) {
        const std::vector<game::Card>& hand = g.Hands[static_cast<std::size_t>(seat)];
        if (!hand.empty())
            refusal = g.Play(seat, {g.Must3S ? game::Card::ThreeOfSpades : hand.front()});
    }
    result.Applied = !refusal;
    return result;
}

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
    paid = false;
    reward = 0;
    tell(TurnEvent::Dealt);
    Next();
}

void TurnDriver::Resume()
{
    Next();
}

void TurnDriver::Stop()
{
    running = false;
}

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
    while (made < moves && match->Phase != GamePhase::GameOver) {
        if (match->Phase == GamePhase::HandOver) {
            match->StartNextHand();
            continue;
        }
        if (!MoveFor(*match, botRng).Applied)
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
    const ComputerMoveResult move = MoveFor(*match, botRng);
    tell(move.ChosePlay ? TurnEvent::ComputerPlayed : TurnEvent::ComputerPassed);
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
        state::Settings::SetWins(wins < INT_MAX ? wins + 1 : wins);
    }
    tell(won ? TurnEvent::MatchWon : TurnEvent::MatchLost);
}

} // namespace screens
