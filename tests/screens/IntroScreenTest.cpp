/*
 * Boots the app shell with the real IntroScreen and checks when it hands over to the language
 * screen, what its timeline sets moving, and where its parts stand. A test makes a Booted, drives
 * it with taps, turns and waits, then reads the element tree or the screen in force. Time passes
 * in frames the test asks for, so a check can sit 1 ms before a step and again on it. Moments have
 * to be visited in rising order.
 */
#include "screens/IntroScreen.h"

#include "support/AppHarness.h"
#include "support/FakeScreens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using screens::IntroScreen;
using testing_support::AppHarness;
using testing_support::FakeScreens;

namespace {

// The real intro in the real shell; every other screen is a stand-in.
struct Booted {
    explicit Booted(art::Brand::ImagePtr logo = nullptr, int width = 1080, int height = 2340)
        : h(fakes.Makers(Makers(intros, std::move(logo))), width, height)
    {
    }

    // Static, because it runs while h is still being initialised. The counter is captured by
    // reference and must outlive the registry; the logo is captured by value, so a later build
    // gets the same image.
    static app::ScreenRegistry Makers(int& built, art::Brand::ImagePtr logo)
    {
        app::ScreenRegistry r;
        r.Register(app::ScreenId::Intro, [&built, logo] {
            ++built;
            return std::make_unique<IntroScreen>([] { app::App::I().ShowLanguage(true); }, logo);
        });
        return r;
    }

    ui::Element& Find(std::string_view name) { return *h.app->Root().Find(name); }
    // A press and release near the top-left corner of the screen: away from every mark.
    void TapCorner()
    {
        h.app->Panel().PointerDown(20, 20);
        h.app->Panel().PointerUp(20, 20);
        // A frame of zero length lets the tap be handled without moving the clock, so a tap at
        // 1200 counts from exactly 1200.
        h.Frame(0);
    }
    // Advances the clock to `ms` after the start, in frames of 10 ms: every step of the
    // timeline falls on a multiple of 10, so each runs on a frame of its own exact time.
    void WaitUntil(double ms)
    {
        // The last frame takes the remainder: from 0 to 149 this runs fourteen frames of 10 ms and
        // one of 9, and a following wait until 150 runs one of 1 ms. A moment already reached runs
        // no frame.
        for (double left = ms - h.clock.NowMs(); left > 0; left -= 10)
            h.Frame(std::min(left, 10.0));
    }
    // Turns the device to landscape in a frame of no time.
    void Turn()
    {
        h.SetScreen(2340, 1080);
        h.Frame(0);
    }

    // The counter and the fakes stand before h, whose initialiser uses both: members are
    // initialised in the order of declaration and destroyed in reverse.
    int intros = 0;
    FakeScreens fakes;
    AppHarness h;
};

std::shared_ptr<const ui::Image> SomeLogo()
{
    return std::make_shared<ui::Image>(4, 4, std::vector<std::uint8_t>(64, 200));
}

} // namespace

TEST(IntroScreen, HandsOverToTheLanguageScreenExactlyOnce)
{
    enum class Do { Tap, Turn };
    struct Case {
        const char* name;
        std::vector<std::pair<double, Do>> events; // at ms after the start
        double handOverAt;
    };
    // An untouched intro starts its fade at 3300 and leaves 450 ms later. A tap starts that fade
    // early: 1200 + 450 = 1650, and the second tap at 1300 does not push it to 1750. A tap at
    // 3400, with the fade already running, leaves 3750 as it is, and so does a turn at 1000.
    const Case cases[] = {
        {"watched to the end", {}, 3300 + 450},
        {"tapped at once", {{0, Do::Tap}}, 450},
        {"tapped before the mark", {{100, Do::Tap}}, 550},
        {"tapped twice", {{1200, Do::Tap}, {1300, Do::Tap}}, 1650},
        {"tapped during the fade", {{3400, Do::Tap}}, 3750},
        {"turned mid-way", {{1000, Do::Turn}}, 3750},
        {"turned, then tapped", {{1000, Do::Turn}, {2000, Do::Tap}}, 2450},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Booted b;
        for (auto [at, what] : c.events) {
            b.WaitUntil(at);
            if (what == Do::Tap)
                b.TapCorner();
            else
                b.Turn();
        }
        b.WaitUntil(c.handOverAt - 1);
        EXPECT_EQ(b.h.app->Current(), app::ScreenId::Intro);
        b.WaitUntil(c.handOverAt);
        EXPECT_EQ(b.h.app->Current(), app::ScreenId::FirstLanguage);
        // Longer than a whole intro, so a leftover step or a second fade would show as another
        // build of the language screen.
        b.h.Wait(5000);
        EXPECT_EQ(b.fakes.built["lang1"], 1);
        EXPECT_EQ(b.intros, 1); // a turn does not build the intro again
    }
}

// Style() holds the value a step has set as the target, Shown() the value on screen on the way
// there. Checks on Style() therefore fix when a step ran, and checks on Shown() that the change is
// gradual.
TEST(IntroScreen, TheTimelineMovesEachPartInTurn)
{
    Booted b;
    ui::Element& mark = b.Find("mark");
    ui::Element& name = b.Find("name");
    ui::Label& tag = *ui::FindLabel(b.h.app->Root(), "GAMES PRODUCTIONS");
    ui::Element& line = b.Find("line");
    ui::Element& shine = b.Find("shine");
    ui::Element& intro = b.Find("intro");
    ASSERT_EQ(name.ChildCount(), 10u); // nine letters and the shine
    auto letter = [&](std::size_t k) -> ui::Element& { return name.Child(k); };

    // At each moment, what has been set moving and what has not.
    b.WaitUntil(149);
    EXPECT_EQ(mark.Style().Opacity, 0);
    b.WaitUntil(150);
    EXPECT_EQ(mark.Style().Opacity, 1);
    EXPECT_EQ(mark.Style().Scale.x, 1);
    b.WaitUntil(500); // the mark pops in over 0.7 s
    EXPECT_GT(mark.Shown().Opacity, 0.2f);
    EXPECT_LT(mark.Shown().Scale.x, 1.0f);

    b.WaitUntil(820);
    EXPECT_EQ(letter(0).Style().Opacity, 1);
    EXPECT_EQ(letter(1).Style().Opacity, 1);
    EXPECT_EQ(letter(2).Style().Opacity, 0);
    EXPECT_EQ(letter(2).Style().Translate.y, 18);
    b.WaitUntil(1310);
    EXPECT_EQ(letter(8).Style().Opacity, 1);
    EXPECT_EQ(letter(8).Style().Translate.y, 0);

    EXPECT_EQ(tag.Style().Opacity, 0);
    b.WaitUntil(1500);
    EXPECT_EQ(tag.Style().Opacity, 1);
    EXPECT_EQ(shine.Style().Translate.x, 0);
    b.WaitUntil(1850); // the underline grows from the centre
    // Taken 100 ms into the growth. The bounds leave out both the start and the full width of 240,
    // and the centre must stay 170 from the stage's left edge while the width changes.
    const ui::Rect growing = line.LayoutRect();
    EXPECT_GT(growing.W, 10);
    EXPECT_LT(growing.W, 230);
    EXPECT_NEAR(growing.X + growing.W / 2, b.Find("stage").LayoutRect().X + 170, 1);

    b.WaitUntil(1750 + 800 + 10);
    EXPECT_EQ(shine.Shown().Translate.x, 460);
    EXPECT_NEAR(line.LayoutRect().W, 240, 0.01);

    EXPECT_EQ(intro.Style().Opacity, 1);
    b.WaitUntil(3300);
    EXPECT_EQ(intro.Style().Opacity, 0);
    b.WaitUntil(3300 + 225); // halfway through the fade
    EXPECT_GT(intro.Shown().Opacity, 0.1f);
    EXPECT_LT(intro.Shown().Opacity, 0.9f);
}

// The tap at 100 comes before the mark's step at 150, and the hand-over follows at 550. At 449 the
// intro is still on show, and the mark would have opacity 1 had its step not been dropped.
TEST(IntroScreen, ASkipStopsEveryStepStillToCome)
{
    Booted b;
    b.WaitUntil(100);
    b.TapCorner();
    b.WaitUntil(449);
    EXPECT_EQ(b.Find("mark").Style().Opacity, 0);
    for (std::size_t k = 0; k < 9; ++k)
        EXPECT_EQ(b.Find("name").Child(k).Style().Opacity, 0);
    EXPECT_EQ(b.Find("dot").Style().Opacity, 0);
}

TEST(IntroScreen, DotsLandInTheSamePlacesOnEveryRun)
{
    // Plays one run and returns 36 entries: 18 rectangles as laid out, then 18 drifts in the same
    // order, with the translation kept in X and Y. Entry 18 + i belongs to the dot of entry i.
    auto dots = [] {
        Booted b;
        std::vector<ui::Rect> found;
        const ui::Element& stage = b.Find("stage");
        const ui::Rect origin = stage.LayoutRect();
        for (const auto& child : stage.Children())
            if (child->Name() == "dot") {
                ui::Rect r = child->LayoutRect();
                r.X -= origin.X;
                r.Y -= origin.Y;
                found.push_back(r);
            }
        // Their drift upward also comes from the same draws.
        b.WaitUntil(850);
        for (const auto& child : stage.Children())
            if (child->Name() == "dot")
                found.push_back({child->Style().Translate.x, child->Style().Translate.y, 0, 0});
        return found;
    };
    const std::vector<ui::Rect> first = dots(), second = dots();
    ASSERT_EQ(first.size(), 36u);
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].X, second[i].X);
        EXPECT_EQ(first[i].Y, second[i].Y);
        EXPECT_EQ(first[i].W, second[i].W);
    }
    for (std::size_t i = 0; i < 18; ++i) {
        EXPECT_GE(first[i].W, 3);
        EXPECT_LT(first[i].W, 7);
        EXPECT_GE(first[i].X, 0);
        EXPECT_LT(first[i].X, 330);
        EXPECT_GE(first[i].Y, 200);
        EXPECT_LT(first[i].Y, 340);
        EXPECT_LE(first[18 + i].Y, -90);
        EXPECT_GT(first[18 + i].Y, -260);
    }
    // Not all in one spot: the draws differ from dot to dot.
    EXPECT_NE(first[0].X, first[1].X);
}

TEST(IntroScreen, TheLogoTakesThePlaceOfTheMonogramAndTheName)
{
    struct Case {
        const char* name;
        art::Brand::ImagePtr logo;
        bool nameShown;
        float markLeft, markTop, markSide, tagTop, lineTop;
    };
    // Both marks are centred 170 from the stage's left edge: 110 + 120 / 2 and 60 + 220 / 2.
    const Case cases[] = {
        {"drawn monogram", nullptr, true, 110, 20, 120, 226, 252},
        {"studio logo", SomeLogo(), false, 60, 0, 220, 240, 268},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Booted b(c.logo);
        const ui::Rect stage = b.Find("stage").LayoutRect();
        const ui::Rect mark = b.Find("mark").LayoutRect();
        EXPECT_EQ(mark.X - stage.X, c.markLeft);
        EXPECT_EQ(mark.Y - stage.Y, c.markTop);
        EXPECT_EQ(mark.W, c.markSide);
        // With a logo the name stays in the tree and only drops out of the layout, so Find still
        // reaches it. The monogram is not in the tree at all then, hence the null check.
        EXPECT_EQ(b.Find("name").IsLaidOut(), c.nameShown);
        EXPECT_EQ(b.h.app->Root().Find("monogram") != nullptr, !c.logo);
        EXPECT_EQ(ui::FindLabel(b.h.app->Root(), "GAMES PRODUCTIONS")->LayoutRect().Y - stage.Y,
                  c.tagTop);
        EXPECT_EQ(b.Find("line").LayoutRect().Y - stage.Y, c.lineTop);
        EXPECT_EQ(b.h.app->Root().Find("logo") != nullptr, c.logo != nullptr);
    }
}

TEST(IntroScreen, TheStageIsCentredOnEveryScreenShape)
{
    for (auto [w, h] : {std::pair{1080, 2340}, std::pair{2340, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Booted b(nullptr, w, h);
        const glm::vec2 screen = b.h.app->Panel().Size();
        const ui::Rect stage = b.Find("stage").LayoutRect();
        EXPECT_NEAR(stage.X + stage.W / 2, screen.x / 2, 0.5);
        EXPECT_NEAR(stage.Y + stage.H / 2, screen.y / 2, 0.5);
        // The name fits its row: no letter is cut off by the row's clipping.
        const ui::Element& name = b.Find("name");
        const ui::Rect row = name.LayoutRect();
        for (std::size_t k = 0; k < 9; ++k) {
            const ui::Rect r = name.Child(k).LayoutRect();
            EXPECT_GE(r.X, row.X);
            EXPECT_LE(r.X + r.W, row.X + row.W);
            EXPECT_LE(r.Y + r.H, row.Y + row.H);
        }
    }
}
