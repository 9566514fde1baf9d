// The whole game from the keyboard: what the focus visits on every screen, and a match
// played to its end by key presses alone.
#include "game/Bot.h"
#include "game/Random.h"
#include "game/TavrelGame.h"
#include "screens/Screens.h"
#include "screens/TableScreen.h"
#include "state/Lang.h"
#include "state/Settings.h"
#include "ui/Label.h"
#include "ui/Panel.h"

#include "support/AppHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using game::GamePhase;
using testing_support::AppHarness;
using ui::NavKey;

// What a person sees of a focusable element: its first label's text, else its name.
std::string Shown(ui::Element& e)
{
    std::vector<ui::Element*> todo{&e};
    while (!todo.empty()) {
        ui::Element* at = todo.back();
        todo.pop_back();
        if (auto* label = dynamic_cast<ui::Label*>(at); label && !label->Text().empty())
            return label->Text();
        for (auto it = at->Children().rbegin(); it != at->Children().rend(); ++it)
            todo.push_back(it->get());
    }
    return "<" + e.Name() + ">";
}

// The real game, in English, at a phone's size, its table dealt from seed 11.
struct Keyboard {
    Keyboard() : harness(screens::Registry({}, 11))
    {
        state::Lang::Set(state::Language::EN);
        harness.Frame(0);
    }

    ui::Panel& Panel() { return harness.app->Panel(); }
    void Press(NavKey key)
    {
        Panel().Navigate(key);
        harness.Frame(0);
        ++presses;
    }
    std::vector<std::string> Order()
    {
        std::vector<std::string> shown;
        for (ui::Element* e : Panel().FocusOrder())
            shown.push_back(Shown(*e));
        return shown;
    }
    ui::Element* Focus() { return Panel().KeyFocus(); }
    // Tabs until the focus is on what `wanted` accepts; false after a whole round without.
    bool TabTo(const std::function<bool(ui::Element&)>& wanted)
    {
        const std::size_t round = Panel().FocusOrder().size() + 1;
        for (std::size_t i = 0; i < round; ++i) {
            if (Focus() && wanted(*Focus()))
                return true;
            Press(NavKey::Next);
        }
        return false;
    }
    bool TabTo(const std::string& text)
    {
        return TabTo([&](ui::Element& e) { return Shown(e) == text; });
    }
    // Clicks what shows `text`, reached by Tab, with Return.
    bool Choose(const std::string& text)
    {
        if (!TabTo(text))
            return false;
        Press(NavKey::Activate);
        return true;
    }
    // Moves along the hand with the arrows to the card and raises (or lowers) it.
    bool ToggleCard(game::Card c)
    {
        const std::string name = "card-" + std::to_string(c.Id());
        if (!TabTo([](ui::Element& e) { return e.Name().rfind("card-", 0) == 0; }))
            return false;
        for (int step = 0; step < 20 && Focus()->Name() != name; ++step) {
            const float at = Focus()->WorldTransform()[2].x;
            const float target = harness.app->Root().Find(name)->WorldTransform()[2].x;
            Press(target > at ? NavKey::Right : NavKey::Left);
        }
        if (Focus()->Name() != name)
            return false;
        Press(NavKey::Activate);
        return true;
    }

    const game::TavrelGame& Game()
    {
        return *dynamic_cast<screens::TableScreen&>(*harness.app->Table()).Game();
    }

    AppHarness harness;
    int presses = 0;
};

TEST(KeyboardPlay, TheFocusVisitsEveryScreenInTheOrderItReads)
{
    Keyboard k;
    using Texts = std::vector<std::string>;
    struct Case {
        const char* screen;
        std::function<void(app::App&)> show;
        Texts order;
    };
    const Case cases[] = {
        {"lang1", [](app::App& a) { a.ShowLanguage(true); }, {"SQ", "EN", "EL"}},
        {"menu",
         [](app::App& a) { a.ShowMenu(); },
         {"EN", "2,450", "Play online · 4 players", "Play with friends · room code",
          "Versus the computer", "Shop", "Ranking", "Rules", "Settings"}},
        {"settings",
         [](app::App& a) { a.ShowSettings(); },
         {"<", "Shqip", "English", "Ελληνικά", "Slow", "Normal", "Fast", "On", "Off", "<name>"}},
        {"lang", [](app::App& a) { a.ShowLanguage(false); }, {"<", "SQ", "EN", "EL"}},
        {"shop",
         [](app::App& a) { a.ShowShop(); },
         {"<", "Points", "Cards", "Tables", "Avatars", "0,99 €", "4,99 €", "9,99 €", "19,99 €"}},
        {"table",
         [](app::App& a) { a.ShowTable(); },
         {"<", "3", "4", "4", "5", "5", "7", "8", "9", "10", "10", "Q", "K", "2", "Pass", "Play"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        c.show(*k.harness.app);
        k.harness.Frame(0);
        EXPECT_EQ(k.Order(), c.order);
        // A new screen starts at its first element (the very first key only shows the
        // focus); Tab goes round every one and back to it, Shift+Tab the other way.
        if (!k.Focus())
            k.Press(NavKey::Next);
        ui::Element* first = k.Focus();
        EXPECT_EQ(first, k.Panel().FocusOrder().front());
        for (std::size_t i = 0; i < c.order.size(); ++i)
            k.Press(NavKey::Next);
        EXPECT_EQ(k.Focus(), first);
        k.Press(NavKey::Previous);
        EXPECT_EQ(k.Focus(), k.Panel().FocusOrder().back());
    }
}

// At the table the arrows go along the hand and on to Pass and Play, in either orientation.
TEST(KeyboardPlay, TheArrowsReachPlayAndPassFromTheHand)
{
    Keyboard k;
    auto isCard = [](ui::Element& e) { return e.Name().rfind("card-", 0) == 0; };
    auto go = [&](NavKey key, int times) {
        for (int i = 0; i < times; ++i)
            k.Press(key);
        return Shown(*k.Focus());
    };
    // Along the hand that way until the focus leaves it.
    auto past = [&](NavKey key) {
        for (int i = 0; i < 20 && isCard(*k.Focus()); ++i)
            k.Press(key);
        return Shown(*k.Focus());
    };
    k.harness.app->ShowTable();
    k.harness.Frame(0);
    ASSERT_TRUE(k.TabTo(isCard));
    EXPECT_EQ(go(NavKey::Down, 1), "Pass");
    EXPECT_EQ(go(NavKey::Right, 1), "Play");
    go(NavKey::Up, 1);
    EXPECT_TRUE(isCard(*k.Focus()));

    k.harness.Turn(2340, 1080);
    ASSERT_TRUE(k.TabTo(isCard));
    EXPECT_EQ(past(NavKey::Right), "Play");
    EXPECT_EQ(go(NavKey::Left, 1), "2"); // the hand's last card
    EXPECT_EQ(past(NavKey::Left), "Pass");
}

// From the first start to the end of a match and back to the menu, with nothing but Tab, the
// arrows and Return: the language, the play button, the cards of the hand, Play and Pass,
// every end-of-hand panel.
TEST(KeyboardPlay, AWholeMatchIsPlayedByKeyPressesAlone)
{
    Keyboard k;
    state::Settings::SetSpeed(state::Speed::Fast);
    const int points = state::Settings::Points();
    k.harness.Wait(6000); // the intro ends on the first language screen
    ASSERT_EQ(k.harness.app->Current(), app::ScreenId::FirstLanguage);
    ASSERT_TRUE(k.Choose("EN"));
    ASSERT_EQ(k.harness.app->Current(), app::ScreenId::Menu);
    ASSERT_TRUE(k.Choose("Versus the computer"));
    ASSERT_EQ(k.harness.app->Current(), app::ScreenId::Table);

    int hands = 1, plays = 0;
    game::Random choices(7); // what the person plays is chosen as a computer seat would
    for (int step = 0; step < 20000 && !k.harness.Shows("Play again"); ++step) {
        ASSERT_TRUE(k.Game().IsConsistent());
        if (k.harness.Shows("Continue")) {
            ASSERT_TRUE(k.Choose("Continue"));
            ++hands;
        } else if (k.Game().Phase == GamePhase::Playing && k.Game().Turn == 0) {
            if (auto choice = game::Bot::Choose(k.Game(), 0, choices)) {
                for (game::Card c : *choice)
                    ASSERT_TRUE(k.ToggleCard(c)) << c.ToString();
                const std::size_t held = k.Game().Hands[0].size();
                ASSERT_TRUE(k.Choose("Play"));
                ASSERT_EQ(k.Game().Hands[0].size(), held - choice->size())
                    << "the play was refused";
                ++plays;
            } else {
                ASSERT_TRUE(k.Choose("Pass"));
            }
        } else {
            k.harness.Frame(150);
        }
    }
    ASSERT_TRUE(k.harness.Shows("Play again"));
    EXPECT_EQ(k.Game().Phase, GamePhase::GameOver);
    EXPECT_GT(hands, 1);
    EXPECT_GT(plays, 10);
    EXPECT_EQ(state::Settings::Points(), points + (k.Game().Winner == 0 ? 100 : 20));
    ASSERT_TRUE(k.Choose("Menu"));
    EXPECT_EQ(k.harness.app->Current(), app::ScreenId::Menu);
}

} // namespace
