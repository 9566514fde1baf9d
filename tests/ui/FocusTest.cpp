#include "UiFixture.h"

#include "ui/TextField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ui;

namespace {

// Boxes of 100 x 60 absolutely placed on a 390 x 844 screen, each logging its clicks.
struct Keys : uitest::UiFixture {
    std::vector<std::string> clicks;

    Element& Button(Element& parent, const char* name, float x, float y, bool clickable = true)
    {
        Element& e = parent.New<Element>(name);
        e.Style().Position = PositionMode::Absolute;
        e.Style().Left = x;
        e.Style().Top = y;
        e.Style().Width = 100;
        e.Style().Height = 60;
        if (clickable)
            e.OnClick([this, &e] { clicks.push_back(e.Name()); });
        return e;
    }

    std::vector<std::string> Order()
    {
        std::vector<std::string> names;
        for (Element* e : panel.FocusOrder())
            names.push_back(e->Name());
        return names;
    }
    std::string Focus() { return panel.KeyFocus() ? panel.KeyFocus()->Name() : "none"; }
};

// A grid of three by two, a label that only decorates, and three that a pointer cannot click:
// one hidden, one under another box, one clipped away by its parent.
struct Grid : Keys {
    Grid()
    {
        Element& root = panel.Root();
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 3; ++col)
                Button(root, ("b" + std::to_string(row) + std::to_string(col)).c_str(),
                       10 + 130.0f * col, 100 + 100.0f * row);
        Button(root, "label", 10, 400, false);
        Button(root, "hidden", 10, 500).Style().Display = DisplayMode::None;
        Button(root, "covered", 150, 500);
        Element& cover = Button(root, "cover", 140, 490, false); // drawn later, so on top
        cover.Style().Width = 150;
        cover.Style().Height = 80;
        Element& clip = Button(root, "clip", 10, 700, false);
        clip.Style().Overflow = OverflowMode::Hidden;
        Button(clip, "clipped", 0, 80);
        panel.Step();
    }
};

TEST(KeyboardFocus, VisitsWhatAPointerCanClickInTreeOrder)
{
    Grid ui;
    EXPECT_EQ(ui.Order(), (std::vector<std::string>{"b00", "b01", "b02", "b10", "b11", "b12"}));
    EXPECT_EQ(ui.Focus(), "none");
}

TEST(KeyboardFocus, TabCyclesBothWaysAndArrowsFollowTheScreen)
{
    Grid ui;
    struct Step {
        NavKey key;
        const char* focus;
    } steps[] = {
        {NavKey::Next, "b00"}, // the first key shows the focus
        {NavKey::Next, "b01"},  {NavKey::Previous, "b00"}, {NavKey::Previous, "b12"}, // wraps
        {NavKey::Next, "b00"},  {NavKey::Right, "b01"},    {NavKey::Down, "b11"},
        {NavKey::Right, "b12"}, {NavKey::Right, "b12"}, // nothing further right: stays
        {NavKey::Up, "b02"},    {NavKey::Left, "b01"},     {NavKey::Left, "b00"},
    };
    for (const Step& s : steps) {
        ui.panel.Navigate(s.key);
        EXPECT_EQ(ui.Focus(), s.focus) << "after key " << static_cast<int>(s.key);
    }
    EXPECT_TRUE(ui.clicks.empty());
}

TEST(KeyboardFocus, ActivateClicksTheFocusAndThePointerHidesTheRing)
{
    Grid ui;
    EXPECT_FALSE(ui.panel.Navigate(NavKey::Activate) && !ui.clicks.empty()); // only shows it
    ui.panel.Navigate(NavKey::Right);
    ASSERT_EQ(ui.Focus(), "b01");
    EXPECT_TRUE(ui.panel.Navigate(NavKey::Activate));
    EXPECT_EQ(ui.clicks, (std::vector<std::string>{"b01"}));

    // The ring is drawn over everything else, around the focused box.
    const DrawList drawn = ui.panel.Paint();
    ASSERT_FALSE(drawn.Commands.empty());
    const auto* ring = std::get_if<BoxCommand>(&drawn.Commands.back());
    ASSERT_TRUE(ring);
    EXPECT_GT(ring->Border.Top, 0);
    EXPECT_GT(ring->Size.x, 100);
    const glm::vec2 corner(ring->Transform * glm::vec3(0, 0, 1));
    EXPECT_LT(corner.x, 140);
    EXPECT_GT(corner.x, 125);

    ui.panel.PointerDown(20, 110);
    ui.panel.PointerUp(20, 110);
    EXPECT_EQ(ui.Focus(), "none");
    EXPECT_EQ(ui.panel.Paint().Commands.size(), drawn.Commands.size() - 2);
}

// Screens rebuild their whole tree after an action: the focus comes back to the new element
// of the same name, or to the same place in the order.
TEST(KeyboardFocus, SurvivesATreeRebuiltByTheClick)
{
    Keys ui;
    std::function<void(int)> build = [&](int round) {
        ui.panel.Root().Clear();
        ui.Button(ui.panel.Root(), "first", 10, 10);
        Element& again = ui.Button(ui.panel.Root(), round == 0 ? "again" : "renamed", 10, 100);
        again.OnClick([&, round] { build(round + 1); });
        ui.Button(ui.panel.Root(), "last", 10, 200);
    };
    build(0);
    ui.panel.Step();
    ui.panel.Navigate(NavKey::Next);
    ui.panel.Navigate(NavKey::Next);
    ASSERT_EQ(ui.Focus(), "again");
    ui.panel.Navigate(NavKey::Activate);
    ui.panel.Step();
    EXPECT_EQ(ui.Focus(), "renamed"); // no element of the old name: the same place
    ui.panel.Navigate(NavKey::Activate);
    ui.panel.Step();
    EXPECT_EQ(ui.Focus(), "renamed"); // the same name, found again
}

TEST(KeyboardFocus, ATextFieldUnderTheFocusTakesTheTyping)
{
    Keys ui;
    ui.Button(ui.panel.Root(), "before", 10, 10);
    auto& field = ui.panel.Root().New<TextField>();
    field.SetName("field");
    field.Style().Width = 200;
    field.Style().Height = 40;
    field.Style().Position = PositionMode::Absolute;
    field.Style().Top = 100;
    ui.panel.Step();
    ui.panel.Navigate(NavKey::Next);
    EXPECT_FALSE(ui.panel.WantsTextInput());
    ui.panel.Navigate(NavKey::Next);
    EXPECT_EQ(ui.Focus(), "field");
    EXPECT_TRUE(ui.panel.WantsTextInput());
    ui.panel.Navigate(NavKey::Next);
    EXPECT_EQ(ui.Focus(), "before");
    EXPECT_FALSE(ui.panel.WantsTextInput());
}

} // namespace

namespace {

TEST(Hover, LightsWhatThePointerWouldClickUnderWhatCoversIt)
{
    Grid ui;
    ASSERT_TRUE(ui.panel.Hover(glm::vec2(20, 110)));
    EXPECT_EQ(ui.panel.Hovered(), ui.panel.Root().Find("b00"));
    EXPECT_FALSE(ui.panel.Hover(glm::vec2(30, 120))); // the same element: nothing to redraw
    // The light is one box more, over the element.
    const DrawList lit = ui.panel.Paint();
    ui.panel.Hover(std::nullopt);
    const DrawList unlit = ui.panel.Paint();
    ASSERT_EQ(lit.Commands.size(), unlit.Commands.size() + 1);

    ui.panel.Hover(glm::vec2(20, 110));
    EXPECT_TRUE(ui.panel.Hover(glm::vec2(20, 410))); // the label clicks nothing
    EXPECT_FALSE(ui.panel.Hover(glm::vec2(20, 420)));
    EXPECT_EQ(ui.panel.Hovered(), nullptr);
    EXPECT_FALSE(ui.panel.Hover(glm::vec2(200, 520))); // covered: nothing to click
    EXPECT_EQ(ui.panel.Hovered(), nullptr);
}

} // namespace
