// A small screen built the way the game's screens are: rebuilt from state on every change,
// navigated from click handlers, with a toast that goes away on its own.
#include "UiFixture.h"

#include "ui/Label.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

class PointsScreen {
  public:
    explicit PointsScreen(Panel& p) : panel(p) {}

    void Show()
    {
        panel.Root().Clear();
        Element& page = panel.Root().New<Element>("page");
        page.Style().Grow = 1;
        page.Style().AlignItems = Align::Center;
        page.Style().SetPadding(20);
        page.New<Label>("Points: " + std::to_string(points), "balance");
        Element& button = page.New<Element>("button");
        button.Style().Height = 56;
        button.Style().AlignSelf = Align::Stretch;
        button.Style().AlignItems = Align::Center;
        button.Style().JustifyContent = Justify::Center;
        Label& text = button.New<Label>("Crew · 9,99 €");
        text.SetHitTestable(false);
        button.OnClick([this] {
            points += 6500;
            Show(); // replaces the tree this handler lives in
            Toast("Test mode: 6,500 points added, no charge.");
        });
    }

    void Toast(const std::string& message)
    {
        Element& toast = panel.Root().New<Element>("toast");
        toast.Style().Position = PositionMode::Absolute;
        toast.Style().Left = 24, toast.Style().Right = 24, toast.Style().Bottom = 100;
        toast.SetHitTestable(false);
        Label& text = toast.New<Label>(message);
        text.Style().WhiteSpace = WhiteSpaceMode::Normal;
        text.SetHitTestable(false);
        toast.Schedule(2400, [this, &toast] { panel.Root().Remove(toast); });
    }

  private:
    Panel& panel;
    int points = 0;
};

} // namespace

TEST(Screen, ClickedByTheTextOfItsButtonShowsTheResult)
{
    uitest::UiFixture ui;
    PointsScreen screen(ui.panel);
    screen.Show();
    ui.panel.Step();

    Label* buy = FindLabel(ui.panel.Root(), "Crew · 9,99 €");
    ASSERT_NE(buy, nullptr);
    EXPECT_TRUE(ui.panel.Tap(*buy)); // the label lets the click through to its button
    ui.panel.Step();
    EXPECT_NE(FindLabel(ui.panel.Root(), "Points: 6500"), nullptr);
    EXPECT_EQ(FindLabel(ui.panel.Root(), "Points: 0"), nullptr);
    Element* toast = ui.panel.Root().Find("toast");
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->IsLaidOut());
    EXPECT_NEAR(toast->LayoutRect().Y + toast->LayoutRect().H, 844 - 100, 1e-3);
    // The toast never blocks a tap, and it is gone 2400 ms after it appeared.
    EXPECT_TRUE(ui.panel.Tap(*FindLabel(ui.panel.Root(), "Crew · 9,99 €")));
    ui.Advance(2399);
    EXPECT_NE(ui.panel.Root().Find("toast"), nullptr);
    ui.Advance(1);
    EXPECT_EQ(ui.panel.Root().Find("toast"), nullptr);
    EXPECT_NE(FindLabel(ui.panel.Root(), "Points: 13000"), nullptr);
}
