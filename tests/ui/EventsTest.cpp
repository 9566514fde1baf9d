#include "UiFixture.h"

#include "ui/Label.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

// A 100 x 60 box absolutely placed at (x, y) in parent.
Element& PlaceBox(Element& parent, const char* name, float x, float y)
{
    Element& e = parent.New<Element>(name);
    e.Style().Position = PositionMode::Absolute;
    e.Style().Left = x;
    e.Style().Top = y;
    e.Style().Width = 100;
    e.Style().Height = 60;
    return e;
}

struct Clicks : uitest::UiFixture {
    std::vector<std::string> log;

    void Count(Element& e)
    {
        e.OnClick([this, &e] { log.push_back(e.Name()); });
    }
    void ClickAt(float x, float y)
    {
        panel.PointerDown(x, y);
        panel.PointerUp(x, y);
    }
};

} // namespace

TEST(Picking, RotatedAndScaledElementsAreHitWhereTheyAreDrawn)
{
    uitest::UiFixture ui;
    ui.panel.SetScreenSize(780, 1688); // 2 pixels per point
    ui.panel.SetReference({390, 844}, 0);
    Element& card = PlaceBox(ui.panel.Root(), "card", 100, 100); // centre (150, 130)
    card.Style().Rotate = 90; // now 60 wide and 100 tall about the same centre
    ui.panel.Step();
    struct Case {
        float X, Y; // points
        bool Hit;
    } cases[] = {
        {150, 130, true},  // the centre stays put
        {150, 90, true},   // above the unrotated box, inside the turned one
        {105, 130, false}, // inside the unrotated box, outside the turned one
        {150, 185, false}, // below both
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui.panel.Pick(c.X * 2, c.Y * 2) == &card, c.Hit) << c.X << "," << c.Y;

    card.Style().Rotate = 0;
    card.Style().Scale = {0.5f, 0.5f}; // 50 x 30 about the centre
    card.Style().Translate = {10, 0};
    ui.Advance(16);
    EXPECT_EQ(ui.panel.Pick(160 * 2, 130 * 2), &card);
    EXPECT_EQ(ui.panel.Pick(130 * 2, 130 * 2), nullptr); // scaled away
    EXPECT_EQ(ui.panel.Pick(184 * 2, 144 * 2), &card);
}

TEST(Picking, SkipsWhatIsNotHitTestableHiddenOrClipped)
{
    Clicks ui;
    Element& button = PlaceBox(ui.panel.Root(), "button", 0, 0);
    Label& text = button.New<Label>("Play", "label");
    text.SetHitTestable(false);
    Element& badge = PlaceBox(button, "badge", 80, 40); // sticks out of the button
    Element& gone = PlaceBox(ui.panel.Root(), "gone", 0, 0);
    gone.Style().Display = DisplayMode::None;
    ui.panel.Step();

    EXPECT_EQ(ui.panel.Pick(10, 10), &button); // through the label, past the hidden box
    EXPECT_EQ(ui.panel.Pick(150, 80), &badge); // children outside their parent still count
    button.Style().Overflow = OverflowMode::Hidden;
    ui.panel.Step();
    EXPECT_EQ(ui.panel.Pick(150, 80), nullptr);
    EXPECT_EQ(ui.panel.Pick(90, 50), &badge);
}

TEST(Clicks, PressAndReleaseOnTheSameElementClickIt)
{
    Clicks ui;
    Element& a = PlaceBox(ui.panel.Root(), "a", 0, 0);
    Element& b = PlaceBox(ui.panel.Root(), "b", 0, 100);
    Element& inner = PlaceBox(b, "inner", 0, 0); // no handler: the click goes up to b
    ui.Count(a);
    ui.Count(b);
    ui.panel.Step();

    ui.ClickAt(50, 30);
    ui.ClickAt(10, 110);
    EXPECT_EQ(ui.log, (std::vector<std::string>{"a", "b"}));
    ui.panel.PointerDown(50, 30); // down on a, up on b: no click
    EXPECT_FALSE(ui.panel.PointerUp(50, 130));
    ui.panel.PointerDown(50, 30);
    ui.panel.PointerCancel();
    EXPECT_FALSE(ui.panel.PointerUp(50, 30));
    EXPECT_EQ(ui.log.size(), 2u);
    EXPECT_TRUE(ui.panel.Tap(inner));
    EXPECT_EQ(ui.log.back(), "b");
}

TEST(Clicks, AHandlerMayReplaceTheTreeItIsDispatchedIn)
{
    Clicks ui;
    Element& screen = ui.panel.Root().New<Element>("screen");
    Element& button = PlaceBox(screen, "button", 0, 0);
    std::string seen;
    button.OnClick([&] {
        ui.panel.Root().Clear(); // destroys the button whose handler is running
        seen = button.Name();    // still alive until the dispatch returns
        Element& next = PlaceBox(ui.panel.Root(), "next", 0, 0);
        next.OnClick([&] { seen = "next"; });
    });
    ui.panel.Step();
    ASSERT_TRUE(ui.panel.Tap(button));
    EXPECT_EQ(seen, "button");
    EXPECT_EQ(ui.panel.Root().ChildCount(), 1u);
    ui.panel.Step();
    EXPECT_TRUE(ui.panel.Tap(ui.panel.Root().Child(0)));
    EXPECT_EQ(seen, "next");
}

TEST(Clicks, RemovedElementDoesNotReceiveItsPendingRelease)
{
    Clicks ui;
    Element& a = PlaceBox(ui.panel.Root(), "a", 0, 0);
    ui.Count(a);
    ui.panel.Step();
    ui.panel.PointerDown(10, 10);
    ui.panel.Root().Remove(a);
    Element& b = PlaceBox(ui.panel.Root(), "b", 0, 0);
    ui.Count(b);
    ui.panel.Step();
    EXPECT_FALSE(ui.panel.PointerUp(10, 10)); // b was not pressed
    EXPECT_TRUE(ui.log.empty());
}

TEST(Geometry, FiresAfterALayoutThatChangedTheRect)
{
    uitest::UiFixture ui;
    Element& box = ui.panel.Root().New<Element>("box");
    box.Style().Height = 50;
    std::vector<std::string> seen;
    box.OnGeometryChanged([&] { seen.push_back(uitest::Box(box)); });
    ui.panel.Step();
    ui.panel.Step();         // nothing changed
    box.Style().Height = 50; // written, but the same
    ui.panel.Step();
    ui.panel.SetReference({400, 844}, 0); // wider in points, at the same scale
    ui.panel.SetScreenSize(400, 844);
    ui.panel.Step();
    EXPECT_EQ(seen, (std::vector<std::string>{"box [0,0 390x50]", "box [0,0 400x50]"}));
}

TEST(Geometry, ChangesMadeByAHandlerAreLaidOutInTheSameStep)
{
    uitest::UiFixture ui;
    Element& hand = ui.panel.Root().New<Element>("hand");
    hand.Style().Grow = 1;
    hand.Style().Direction = FlexDirection::Row;
    hand.OnGeometryChanged([&] {
        // Fill the box with cards as wide as it turned out to be, like a fanned hand.
        hand.Clear();
        for (int i = 0; i < 3; ++i) {
            Element& card = hand.New<Element>("card" + std::to_string(i));
            card.Style().Width = hand.LayoutRect().W / 3;
            card.Style().Opacity = 0.45f;
        }
    });
    ui.panel.Step();
    ASSERT_EQ(hand.ChildCount(), 3u);
    EXPECT_EQ(uitest::Box(hand.Child(2)), "card2 [260,0 130x844]");
    EXPECT_EQ(hand.Child(2).Shown().Opacity, 0.45f); // drawn as styled in this very frame
}
