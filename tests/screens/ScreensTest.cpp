#include "screens/Screens.h"

#include "app/App.h"

#include "support/AppHarness.h"
#include "support/FakeScreens.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

using app::ScreenId;
using screens::ShopScreen;
using screens::StartScreen;
using testing_support::AppHarness;

namespace {
StartScreen Start(ScreenId id, bool rulesOpen = false,
                  std::optional<ShopScreen::Tab> tab = std::nullopt)
{
    StartScreen start;
    start.Id = id;
    start.RulesOpen = rulesOpen;
    start.ShopTab = tab;
    return start;
}
} // namespace

TEST(Screens, EveryStartScreenNameAndNoOther)
{
    struct Case {
        const char* name;
        std::optional<StartScreen> start;
    };
    const Case cases[] = {
        {"intro", Start(ScreenId::Intro)},
        {"lang1", Start(ScreenId::FirstLanguage)},
        {"lang", Start(ScreenId::Language)},
        {"settings", Start(ScreenId::Settings)},
        {"menu", Start(ScreenId::Menu)},
        {"menu-rules", Start(ScreenId::Menu, true)},
        {"shop", Start(ScreenId::Shop)},
        {"shop-1", Start(ScreenId::Shop, false, ShopScreen::Tab::Cards)},
        {"shop-2", Start(ScreenId::Shop, false, ShopScreen::Tab::Tables)},
        {"shop-3", Start(ScreenId::Shop, false, ShopScreen::Tab::Avatars)},
        {"table", Start(ScreenId::Table)},
        {"shop-0", std::nullopt},
        {"shop-4", std::nullopt},
        {"Menu", std::nullopt},
        {"menu ", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(screens::StartScreenNamed(c.name), c.start) << c.name;

    // The names listed for help are exactly the ones that parse.
    std::istringstream listed(screens::StartScreenNames());
    int count = 0;
    for (std::string name; std::getline(listed >> std::ws, name, ',');) {
        EXPECT_TRUE(screens::StartScreenNamed(name)) << name;
        ++count;
    }
    EXPECT_EQ(count, 11);
}

// The real screens, each reached as the navigation reaches it.
class ScreensTest : public ::testing::Test {
  protected:
    AppHarness h{screens::Registry({}, 1)};
};

TEST_F(ScreensTest, TheBackKeyOnEveryScreen)
{
    struct Row {
        ScreenId from;
        std::optional<ScreenId> to; // none: the app ends
    };
    const Row rows[] = {
        {ScreenId::Intro, ScreenId::Intro},
        {ScreenId::FirstLanguage, ScreenId::FirstLanguage},
        {ScreenId::Language, ScreenId::Settings},
        {ScreenId::Settings, ScreenId::Menu},
        {ScreenId::Shop, ScreenId::Menu},
        {ScreenId::Table, ScreenId::Menu},
        {ScreenId::Menu, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(app::Key(row.from)));
        h.app->Show(row.from);
        h.Frame();
        h.Back();
        if (row.to) {
            EXPECT_EQ(h.app->Current(), *row.to);
            EXPECT_FALSE(h.app->WantsQuit());
        } else {
            EXPECT_TRUE(h.app->WantsQuit());
        }
    }
    EXPECT_EQ(h.app->Table(), nullptr); // back from the table drops the match
}

// A picture run builds its first screen before the host reports the screen's real size, so
// its first frame turns the device.
TEST(Screens, APictureOfTheRulesSheetKeepsItWhenTheFirstFrameTurnsTheDevice)
{
    AppHarness h(screens::Registry(*screens::StartScreenNamed("menu-rules")), 390, 844);
    h.app->ShowMenu();
    h.Turn(2340, 1080);
    EXPECT_NE(h.app->Root().Find("rules"), nullptr);

    // Menus shown later are built as a person first sees them.
    h.app->ShowSettings();
    h.app->ShowMenu();
    h.Frame();
    EXPECT_EQ(h.app->Root().Find("rules"), nullptr);
}
