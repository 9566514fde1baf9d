/*
 * Covers what depends on time: actions scheduled on elements, and style changes that animate. Time
 * moves only when a test moves the manual clock, and its effects show at the next panel step,
 * which runs due actions, picks up style changes and reports when the next action is due and
 * whether anything still animates. A transition starts at the step that first sees the change, not
 * at the assignment.
 */
#include "UiFixture.h"

#include "ui/Transition.h"

#include <gtest/gtest.h>

using namespace ui;

TEST(Scheduler, RunsOnceWhenDueAndReportsWhenTheNextIs)
{
    uitest::UiFixture ui;
    Element& e = ui.panel.Root().New<Element>();
    std::vector<std::string> ran;
    e.Schedule(900, [&] { ran.push_back("move"); });
    e.Schedule(450, [&] { ran.push_back("fast"); });
    e.Schedule(450, [&] { ran.push_back("fast, asked later"); });
    EXPECT_EQ(ui.panel.Step().NextActionMs, 450);
    // NextActionMs is a point on the clock, not the time left: at 449 it still reads 450.
    EXPECT_EQ(ui.Advance(449).NextActionMs, 450);
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(ui.Advance(1).NextActionMs, 900);
    // Equal due times run in the order they were asked for, and "move", asked first but due at
    // 900, waits.
    EXPECT_EQ(ran, (std::vector<std::string>{"fast", "fast, asked later"}));
    EXPECT_FALSE(ui.Advance(1000).NextActionMs);
    // Another second with nothing pending shows that no action runs twice.
    ui.Advance(1000);
    EXPECT_EQ(ran.size(), 3u);
}

TEST(Scheduler, ActionsOfARemovedElementNeverRun)
{
    uitest::UiFixture ui;
    Element& screen = ui.panel.Root().New<Element>("screen");
    Element& seat = screen.New<Element>("seat");
    int moves = 0, toasts = 0;
    seat.Schedule(900, [&] { ++moves; });
    // The root stays, so its action proves that the clock did pass the due times.
    ui.panel.Root().Schedule(2400, [&] { ++toasts; });
    ui.Advance(100);
    ui.panel.Root().Remove(screen); // leaving the table while a seat is thinking
    ui.Advance(5000);
    EXPECT_EQ(moves, 0);
    EXPECT_EQ(toasts, 1);
}

TEST(Scheduler, CountsFromAttachmentAndRunsWhatActionsScheduleNextFrame)
{
    uitest::UiFixture ui;
    ui.clock.Set(1000);
    auto built = std::make_unique<Element>("intro");
    std::vector<double> at;
    built->Schedule(150, [&] { at.push_back(ui.clock.NowMs()); });
    ui.Advance(500); // built but not shown yet: the count has not started
    // Add takes over the element and built is empty afterwards, so later code goes through the
    // returned reference.
    Element& intro = ui.panel.Root().Add(std::move(built));
    ui.Advance(149);
    EXPECT_TRUE(at.empty());
    ui.Advance(1);
    // Attached at 1500, so due at 1650; counted from the Schedule call it would have been 1150.
    ASSERT_EQ(at, (std::vector<double>{1650}));
    // An action that schedules another at once leaves it for the next step.
    intro.Schedule(0, [&] {
        at.push_back(-1);
        intro.Schedule(0, [&] { at.push_back(-2); });
    });
    // This step adds only -1 to the 1650 already there; the next one adds -2 and leaves nothing
    // pending.
    ui.panel.Step();
    EXPECT_EQ(at.size(), 2u);
    EXPECT_EQ(ui.panel.Step().NextActionMs, std::nullopt);
    EXPECT_EQ(at.back(), -2);
}

TEST(Transition, EaseCurveMatchesCssEase)
{
    // cubic-bezier(0.25, 0.1, 0.25, 1), solved by bisection in double precision.
    struct Case {
        float T, Y;
    } cases[] = {{0, 0},          {0.1f, 0.0948f},  {0.25f, 0.4085f},
                 {0.5f, 0.8024f}, {0.75f, 0.9605f}, {0.9f, 0.9943f},
                 {1, 1}};
    for (const Case& c : cases)
        EXPECT_NEAR(Ease(c.T), c.Y, 2e-4) << c.T;
}

TEST(Transition, AnimatesFromTheValueOnScreenToTheNewTarget)
{
    uitest::UiFixture ui;
    Element& mark = ui.panel.Root().New<Element>("mark");
    mark.Style().Opacity = 0;
    mark.Style().Scale = {0.4f, 0.4f};
    mark.Style().Transition.Opacity = 0.7f;
    mark.Style().Transition.Scale = 0.7f;
    ui.panel.Step();
    EXPECT_EQ(mark.Shown().Opacity, 0); // appears as styled, without animating from defaults

    mark.Style().Opacity = 1;
    mark.Style().Scale = {1, 1};
    // The 150 ms pass before the step that sees the change, so they do not count towards the 700.
    EXPECT_TRUE(ui.Advance(150).Animating); // the change is seen here: the start
    EXPECT_EQ(mark.Shown().Opacity, 0);
    ui.Advance(350);
    EXPECT_NEAR(mark.Shown().Opacity, Ease(0.5f), 1e-5);
    // Halfway in time is not halfway in value: Ease(0.5) is about 0.80, which puts the scale near
    // 0.88.
    EXPECT_NEAR(mark.Shown().Scale.x, 0.4f + 0.6f * Ease(0.5f), 1e-5);
    EXPECT_FLOAT_EQ(mark.WorldOpacity(), mark.Shown().Opacity);
    // Turned back halfway: from where it is now, over the full duration.
    float halfway = mark.Shown().Opacity;
    mark.Style().Opacity = 0;
    ui.panel.Step();
    EXPECT_EQ(mark.Shown().Opacity, halfway);
    ui.Advance(350);
    // From about 0.80 down to 0, with 0.80 of the way done: about 0.16 is left.
    EXPECT_NEAR(mark.Shown().Opacity, halfway * (1 - Ease(0.5f)), 1e-5);
    EXPECT_FALSE(ui.Advance(350).Animating);
    EXPECT_EQ(mark.Shown().Opacity, 0);
    EXPECT_EQ(mark.Shown().Scale.x, 1);
}

TEST(Transition, WithoutATransitionAChangeIsImmediate)
{
    uitest::UiFixture ui;
    Element& e = ui.panel.Root().New<Element>();
    e.Style().Transition.Opacity = 0.5f; // only opacity animates
    ui.panel.Step();
    e.Style().Translate = {0, 18};
    e.Style().Opacity = 0.5f;
    ui.Advance(16);
    EXPECT_EQ(e.Shown().Translate, glm::vec2(0, 18));
    // The same step has only started the opacity, so it still shows the old value, while the
    // translation has already arrived.
    EXPECT_EQ(e.Shown().Opacity, 1);
}

TEST(Transition, WidthAndLeftMoveTheLayout)
{
    uitest::UiFixture ui;
    Element& stage = ui.panel.Root().New<Element>("stage");
    stage.Style().Width = 340;
    stage.Style().Height = 340;
    Element& line = stage.New<Element>("line");
    line.Style().Position = PositionMode::Absolute;
    line.Style().Left = 170;
    line.Style().Top = 252;
    line.Style().Width = 0;
    line.Style().Height = 2;
    line.Style().Transition.Width = 0.7f;
    line.Style().Transition.Left = 0.7f;
    ui.panel.Step();
    line.Style().Left = 50;
    line.Style().Width = 240;
    // A step without moving the clock fixes the start, so the next 350 ms are exactly half of the
    // duration.
    ui.panel.Step();
    EXPECT_EQ(uitest::Box(line), "line [170,252 0x2]");
    ui.Advance(350);
    float e = Ease(0.5f);
    // Left falls by half of what the width gains, so the line grows outwards from a centre that
    // stays at 170. At e of about 0.80 it starts near 73.7 and is about 192.6 wide.
    EXPECT_NEAR(line.LayoutRect().X, 170 - 120 * e, 1e-3);
    EXPECT_NEAR(line.LayoutRect().W, 240 * e, 1e-3);
    ui.Advance(350);
    EXPECT_EQ(uitest::Box(line), "line [50,252 240x2]");
    // Auto has no in-between: a change to it applies at once.
    line.Style().Width = Length::Auto();
    ui.Advance(16);
    // The line has no content and no right edge set, so an automatic width comes out as 0.
    EXPECT_EQ(line.LayoutRect().W, 0);
}
