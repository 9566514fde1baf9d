/*
 * Turns a start name into a StartScreen and builds the registry from which the app makes its
 * screens. A name is looked up among the app's screen keys, then in a small table of variants that
 * also carry the rules flag or a shop tab. Registry takes the result: the tab is applied at once,
 * while the rules flag waits inside the menu's maker.
 */
#include "screens/Screens.h"

#include "screens/IntroScreen.h"
#include "screens/LanguageScreen.h"
#include "screens/MenuScreen.h"
#include "screens/SettingsScreen.h"
#include "screens/TableScreen.h"

#include <array>

namespace screens {

namespace {

using app::ScreenId;

// The start screens that are more than a screen's key.
struct Variant {
    std::string_view Name;
    StartScreen Start;
};
const std::array<Variant, 4> Variants = {{
    {"menu-rules", {ScreenId::Menu, true, std::nullopt}},
    {"shop-1", {ScreenId::Shop, false, ShopScreen::Tab::Cards}},
    {"shop-2", {ScreenId::Shop, false, ShopScreen::Tab::Tables}},
    {"shop-3", {ScreenId::Shop, false, ShopScreen::Tab::Avatars}},
}};

} // namespace

// Screen keys are tried first, so a variant with the same name as a key would never be reached.
// When "shop-2" gets as far as the table, it gives the Shop screen, rules closed, on the Tables
// tab.
std::optional<StartScreen> StartScreenNamed(std::string_view name)
{
    if (std::optional<ScreenId> id = app::ScreenNamed(name))
        return StartScreen{*id, false, std::nullopt};
    for (const Variant& v : Variants)
        if (v.Name == name)
            return v.Start;
    return std::nullopt;
}

std::string StartScreenNames()
{
    std::string names;
    // The separator goes in front of a name once the list holds one, so no comma leads or trails.
    auto add = [&names](std::string_view name) {
        if (!names.empty())
            names += ", ";
        names += name;
    };
    for (ScreenId id : app::AllScreens)
        add(app::Key(id));
    for (const Variant& v : Variants)
        add(v.Name);
    return names;
}

app::ScreenRegistry Registry(const StartScreen& start, std::optional<std::uint64_t> tableSeed)
{
    // Takes effect now, before any shop is built; with no tab given, the current one stays.
    if (start.ShopTab)
        ShopScreen::SetTab(*start.ShopTab);
    app::ScreenRegistry r;
    r.Register(ScreenId::Intro, [] {
        return std::make_unique<IntroScreen>([] { app::App::I().ShowLanguage(true); });
    });
    r.Register(ScreenId::FirstLanguage, [] { return std::make_unique<LanguageScreen>(true); });
    r.Register(ScreenId::Language, [] { return std::make_unique<LanguageScreen>(false); });
    r.Register(ScreenId::Settings, [] { return std::make_unique<SettingsScreen>(); });
    r.Register(ScreenId::Menu, [rulesOpen = start.RulesOpen]() mutable {
        // The sheet opens on the first menu only; later menus are shown as a person sees them.
        auto menu = std::make_unique<MenuScreen>(rulesOpen);
        rulesOpen = false;
        return menu;
    });
    r.Register(ScreenId::Shop, [] { return std::make_unique<ShopScreen>(); });
    r.Register(ScreenId::Table, [tableSeed] { return std::make_unique<TableScreen>(tableSeed); });
    return r;
}

} // namespace screens
