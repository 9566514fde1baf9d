/*
 * Drives a match through its turn driver without a screen, on a real app shell with a manual
 * clock, and compares the events the driver tells with the game and the stored points. Time passed
 * on the shell sets off the computer's moves, while AdvanceMoves plays on at once. Told empties
 * the list, so each check covers just the steps since the last one.
 */
#include "screens/TurnDriver.h"

#include "state/Settings.h"

#include "support/AppHarness.h"
#include "support/FakeScreens.h"

#include <gtest/gtest.h>

#include <vector>

using game::GamePhase;
using screens::TurnDriver;
using screens::TurnEvent;
using testing_support::AppHarness;
using testing_support::FakeScreens;

namespace {

// A driver with no screen, in a running shell whose scheduler it uses; it writes down what
// it tells.
struct Driven {
    // The makers point back at fakes, so it must outlive the shell. The driver comes last and is
    // destroyed first, while the shell and the list it writes to still exist.
    FakeScreens fakes;
    AppHarness h{fakes.Makers()};
    std::vector<TurnEvent> told;
    TurnDriver driver{7, [this](TurnEvent e) { told.push_back(e); }};

    std::vector<TurnEvent> Told()
    {
        std::vector<TurnEvent> out;
        out.swap(told);
        return out;
    }
};

} // namespace

TEST(TurnDriver, ComputerSeatsMoveADelayApartAndNothingActsOnceStopped)
{
    Driven d;
    d.driver.Deal();
    ASSERT_NE(d.driver.Game()->Turn, 0) << "the seed should give a computer lead";
    EXPECT_EQ(d.Told(), std::vector<TurnEvent>{TurnEvent::Dealt});

    // With a delay of 900 ms this stops at 899: 56 frames of 16 ms and one of 3.
    d.h.Wait(state::Settings::BotDelayMs() - 1);
    EXPECT_TRUE(d.Told().empty());
    d.h.Frame(1);
    EXPECT_EQ(d.Told(), std::vector<TurnEvent>{TurnEvent::ComputerPlayed}); // a lead plays

    d.driver.Stop();
    d.h.Wait(10 * state::Settings::BotDelayMs());
    EXPECT_TRUE(d.Told().empty());
    EXPECT_EQ(d.driver.AdvanceMoves(5), 0);
    EXPECT_TRUE(d.Told().empty());
}

TEST(TurnDriver, AMatchPaysOnceWhenItEndsAndAResumeOnlyShowsTheResults)
{
    Driven d;
    d.driver.Deal();
    d.Told();
    const int points = state::Settings::Points();
    EXPECT_GT(d.driver.AdvanceMoves(1'000'000), 0);
    ASSERT_EQ(d.driver.Game()->Phase, GamePhase::GameOver);
    const bool won = d.driver.Game()->Winner == 0;
    // However many moves were played, they are told as one Advanced, ahead of the result.
    EXPECT_EQ(d.Told(), (std::vector<TurnEvent>{TurnEvent::Advanced,
                                                won ? TurnEvent::MatchWon : TurnEvent::MatchLost,
                                                TurnEvent::HandOver}));
    EXPECT_EQ(d.driver.Reward(), won ? TurnDriver::WinReward : TurnDriver::LossReward);
    EXPECT_EQ(state::Settings::Points(), points + d.driver.Reward());

    d.driver.Resume();
    EXPECT_EQ(d.Told(), std::vector<TurnEvent>{TurnEvent::HandOver});
    EXPECT_EQ(state::Settings::Points(), points + d.driver.Reward());
    EXPECT_FALSE(d.driver.Continue());          // no next hand after the last
    EXPECT_EQ(d.driver.Play({}), std::nullopt); // nobody's turn: ignored
    EXPECT_TRUE(d.Told().empty());
}
