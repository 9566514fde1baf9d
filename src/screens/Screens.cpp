#include "screens/Screens.h"

#include "screens/IntroScreen.h"
#include "screens/LanguageScreen.h"
#include "screens/MenuScreen.h"
#include "screens/SettingsScreen.h"
#include "screens/ShopScreen.h"
#include "screens/TableScreen.h"

namespace screens {

app::ScreenMakers Makers(const Choices& choices)
{
    if (choices.ShopTab)
        ShopScreen::SetTab(*choices.ShopTab);
    // Each screen object lives as long as the handlers of its elements need it: the makers
    // keep no pointer of their own.
    app::ScreenMakers m;
    m.Intro = [](std::function<void()> onDone) {
        return std::make_shared<IntroScreen>()->Build(std::move(onDone));
    };
    m.Language = [](bool first) { return std::make_shared<LanguageScreen>()->Build(first); };
    m.Settings = [] { return std::make_shared<SettingsScreen>()->Build(); };
    m.Menu = [rulesOpen = choices.RulesOpen]() mutable {
        // The sheet opens on the first menu only; later menus are built as a person sees them.
        auto page = std::make_shared<MenuScreen>(rulesOpen)->Build();
        rulesOpen = false;
        return page;
    };
    m.Shop = [] { return std::make_shared<ShopScreen>()->Build(); };
    m.Table = [seed = choices.TableSeed] { return std::make_unique<TableScreen>(seed); };
    return m;
}

} // namespace screens
