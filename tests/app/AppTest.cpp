/*
 * Runs the app in a test harness with fake screens that count what happens to them, and checks
 * scaling, insets, navigation, rebuilding, toasts and points. A test changes something, such as
 * the screen on show, the device's shape or the time, usually lets a frame run so that the app
 * acts on it, and then reads the app's state or a counter in screens.built. Counters are keyed by
 * screen ("menu") or by screen and event ("menu.back").
 */
#include "app/App.h"
#include "app/UI.h"

#include "support/AppHarness.h"
#include "support/FakeScreens.h"

#include <gtest/gtest.h>

#include <map>

using app::ScreenId;
using testing_support::AppHarness;
using testing_support::FakeScreens;

namespace {

class AppTest : public ::testing::Test {
  protected:
    // GoogleTest makes a new fixture for each test, so the counters start afresh. As a member it
    // also outlives the harness, a local of the test body that was given its makers.
    FakeScreens screens;
};

} // namespace

TEST_F(AppTest, ScaleAndFrameForEveryScreenShape)
{
    struct Row {
        int w, h;
        float match, scale, frameWidth, frameX; // frame in units
    };
    // Match 0 holds the width at 390 units; 1 holds the height, at 844 upright or 390 turned. For
    // 1600 x 2000 the scale is 2000 / 844 = 2.37, so the panel is 675.2 units wide and the
    // 390-unit frame is centred at (675.2 - 390) / 2 = 142.6.
    const Row rows[] = {
        {1080, 2400, 0, 1080 / 390.0f, 390, 0},                                  // narrow phone
        {1600, 2000, 1, 2000 / 844.0f, 390, (1600 / (2000 / 844.0f) - 390) / 2}, // tablet
        {2000, 1600, 1, 1600 / 390.0f, 2000 / (1600 / 390.0f), 0},               // tablet turned
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.w) + "x" + std::to_string(row.h));
        AppHarness h(screens.Makers(), row.w, row.h);
        EXPECT_EQ(h.app->Panel().Match(), row.match);
        EXPECT_NEAR(app::App::Scale(), row.scale, 1e-4);
        EXPECT_NEAR(h.app->Panel().Scale(), row.scale, 1e-3);
        ui::Rect frame = h.app->Frame().LayoutRect();
        EXPECT_NEAR(frame.W, row.frameWidth, 0.05);
        EXPECT_NEAR(frame.X, row.frameX, 0.05);
    }
}

TEST_F(AppTest, SafeInsetsHaveFloors)
{
    AppHarness h(screens.Makers(), 1080, 2340);
    EXPECT_FLOAT_EQ(app::App::SafeTop(), 36);
    EXPECT_FLOAT_EQ(app::App::SafeBottom(), 28);
    // The cast drops part of a pixel: at scale 1080 / 390 = 2.77, 40 units are 110.8 pixels,
    // stored as 110, which is 39.7 units. The expected 52 is the inset plus 12, hence the
    // tolerance of half a unit.
    base::Device().Safe.Top = static_cast<int>(40 * app::App::Scale());
    EXPECT_NEAR(app::App::SafeTop(), 52, 0.5); // whole pixels
    base::Device().Safe = {};
    h.Turn(2340, 1080);
    EXPECT_FLOAT_EQ(app::App::SafeTop(), 10);
    EXPECT_FLOAT_EQ(app::App::SafeBottom(), 10);
    base::Device().Safe = {90, 0, 60, 0};
    h.Frame();
    EXPECT_NEAR(h.app->Frame().Style().Padding.Left.Value, 90 / app::App::Scale(), 1e-3);
    EXPECT_NEAR(h.app->Frame().Style().Padding.Right.Value, 60 / app::App::Scale(), 1e-3);
    // The insets live on the device and not in the harness, so they are cleared before the test
    // returns.
    base::Device().Safe = {};
}

TEST_F(AppTest, IntroEndsOnTheFirstRunLanguageScreen)
{
    AppHarness h(screens.Makers());
    EXPECT_EQ(h.app->Current(), ScreenId::Intro);
    EXPECT_TRUE(h.Shows("go intro"));
    screens.finishIntro();
    h.Frame();
    EXPECT_EQ(h.app->Current(), ScreenId::FirstLanguage);
    EXPECT_TRUE(h.Shows("go lang1"));
    EXPECT_FALSE(h.Shows("go intro"));
}

TEST_F(AppTest, TheBackKeyGoesToTheScreenOnShowOnceButNotInAFrameThatTurnsTheDevice)
{
    AppHarness h(screens.Makers());
    for (ScreenId id : app::AllScreens) {
        const std::string key(app::Key(id));
        SCOPED_TRACE(key);
        h.app->Show(id);
        h.Frame();
        ASSERT_EQ(h.app->Current(), id);
        h.Back();
        h.Frame();
        EXPECT_EQ(screens.built[key + ".back"], 1);
    }
    // The frame that turns the device rebuilds the screen and drops the key.
    h.app->ShowMenu();
    h.Frame();
    // No frame is asked for between the key and the turn, so the key is still waiting when the
    // shape changes. The menu's count must stay at the 1 it got in the loop; 2 would mean the key
    // outlived the rebuild.
    h.app->Back();
    h.Turn(2340, 1080);
    h.Frame();
    EXPECT_EQ(screens.built["menu.back"], 1);
    EXPECT_EQ(screens.built["menu.rebuilt"], 1);
}

TEST_F(AppTest, TurningTheDeviceRebuildsTheScreenButNotTheIntro)
{
    AppHarness h(screens.Makers(), 1080, 2340);
    h.Turn(2340, 1080);
    EXPECT_EQ(screens.built["intro"], 1);
    EXPECT_EQ(h.app->Current(), ScreenId::Intro);
    screens.finishIntro();
    h.Frame();
    EXPECT_EQ(h.app->Current(), ScreenId::FirstLanguage);

    // lang1 is already on show, so it needs no call. Turn gets the height as the width, so each
    // pass flips the orientation, starting from 2340 x 1080 and back there after four passes.
    for (const char* key : {"lang1", "settings", "shop", "menu"}) {
        SCOPED_TRACE(key);
        if (std::string(key) == "settings")
            h.app->ShowSettings();
        if (std::string(key) == "shop")
            h.app->ShowShop();
        if (std::string(key) == "menu")
            h.app->ShowMenu();
        h.Frame();
        const int before = screens.built[key];
        const app::Screen* object = h.app->Showing();
        h.Turn(base::Device().ScreenHeight, base::Device().ScreenWidth);
        EXPECT_EQ(screens.built[key], before + 1);
        EXPECT_EQ(app::Key(h.app->Current()), key);
        EXPECT_EQ(h.app->Showing(), object); // built again, not made again
    }

    // A change of shape within one orientation only switches the held dimension.
    h.Turn(1080, 2340);
    const int menus = screens.built["menu"];
    // Still upright, but 1600 / 2000 = 0.8 is wider than 390 / 844 = 0.46, so the height is held
    // instead of the width.
    h.Turn(1600, 2000);
    EXPECT_EQ(h.app->Panel().Match(), 1);
    h.Turn(1080, 2340);
    EXPECT_EQ(screens.built["menu"], menus);
    EXPECT_EQ(h.app->Panel().Match(), 0);
}

TEST_F(AppTest, TheTableKeepsItsObjectAcrossATurn)
{
    AppHarness h(screens.Makers(), 1080, 2340);
    h.app->ShowTable();
    h.Frame();
    app::Screen* table = h.app->Table();
    EXPECT_FALSE(h.app->Opaque());
    EXPECT_EQ(h.app->Root().Style().Background.A, 0);
    EXPECT_EQ(screens.built["table.shown"], 1);
    h.Turn(2340, 1080);
    EXPECT_EQ(h.app->Table(), table);
    EXPECT_FALSE(h.app->Opaque());
    EXPECT_EQ(screens.built["table"], 2);
    EXPECT_EQ(screens.built["table.rebuilt"], 1);
    EXPECT_EQ(screens.built["table.shown"], 1);
    // The old screen is disposed of in this call, so the pointer kept in table must not be used
    // from here on.
    h.app->ShowTable(); // play again: a new match on a new screen
    EXPECT_EQ(screens.built["table.dispose"], 1);
    EXPECT_EQ(screens.built["table.shown"], 2);
    h.app->ShowMenu();
    EXPECT_TRUE(h.app->Opaque());
    EXPECT_EQ(h.app->Table(), nullptr);
}

TEST_F(AppTest, NavigatingFromAHandlerOfTheScreenItReplaces)
{
    // A menu whose button leaves it, reading the menu's own object after the shop replaced it.
    struct Menu : app::Screen {
        int taps = 0;
        std::unique_ptr<ui::Element> Build() override
        {
            auto page = app::UI::Page(app::UI::Felt, 20);
            page->Add(app::UI::Btn("to shop", 48, app::UI::ButtonKind::Primary, [this] {
                // The shop replaces this menu while the button's lambda is still running. The app
                // has to keep the old screen and its elements alive until the handler returns, or
                // ++taps would write to freed memory.
                app::App::I().ShowShop();
                ++taps;
            }));
            return page;
        }
    };
    app::ScreenRegistry real;
    real.Register(ScreenId::Menu, [] { return std::make_unique<Menu>(); });
    AppHarness h(screens.Makers(std::move(real)));
    h.app->ShowMenu();
    h.Frame();
    ASSERT_TRUE(h.Tap("to shop"));
    EXPECT_EQ(h.app->Current(), ScreenId::Shop);
    EXPECT_TRUE(h.Shows("go shop"));
}

TEST_F(AppTest, ANewToastReplacesTheOneShowingAndEachLeavesAfterItsTime)
{
    AppHarness h(screens.Makers());
    h.app->ShowMenu();
    h.Frame();
    // Counts elements and not texts, so an old toast left in the tree would show up as a second
    // one.
    auto toasts = [&] {
        int n = 0;
        for (const auto& child : h.app->Frame().Children())
            n += child->Name() == "toast";
        return n;
    };
    h.app->Toast("first");
    h.Wait(1000);
    h.app->Toast("second");
    h.Frame();
    EXPECT_FALSE(h.Shows("first"));
    EXPECT_TRUE(h.Shows("second"));
    EXPECT_EQ(toasts(), 1);
    h.Wait(1450); // the first one's time is up; the second stays its own 2400 ms
    EXPECT_TRUE(h.Shows("second"));
    h.Wait(1000);
    EXPECT_FALSE(h.Shows("second"));
    EXPECT_EQ(toasts(), 0);

    // A toast never blocks a tap, and a screen change clears it.
    h.app->Toast("over the button");
    h.Frame();
    ASSERT_TRUE(h.Tap("go menu"));
    EXPECT_EQ(screens.built["tap menu"], 1);
    h.app->ShowShop();
    h.Frame();
    EXPECT_FALSE(h.Shows("over the button"));
    h.app->Toast("after the change");
    h.Wait(2300);
    EXPECT_TRUE(h.Shows("after the change"));
    h.app->Toast("and another");
    h.Frame();
    EXPECT_EQ(toasts(), 1);
}

TEST_F(AppTest, PointsNeverGoNegativeOrOverflow)
{
    AppHarness h(screens.Makers());
    EXPECT_EQ(h.app->Points(), 2450);
    h.app->AddPoints(-5000);
    EXPECT_EQ(h.app->Points(), 0);
    // Ten below the top, so adding 100 passes the int range by 90. The sum has to stop at the
    // maximum without overflowing on the way, which is undefined for signed integers.
    h.app->SetPoints(std::numeric_limits<int>::max() - 10);
    h.app->AddPoints(100);
    EXPECT_EQ(h.app->Points(), std::numeric_limits<int>::max());
}
