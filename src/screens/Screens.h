// Hands every screen to the app shell, and names the screens a run can start on.
#pragma once

#include "app/App.h"
#include "screens/ShopScreen.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace screens {

// The screen a picture or a tool starts on: any screen of the app, the menu with its rules
// sheet open, or the shop on a given tab.
struct StartScreen {
    app::ScreenId Id = app::ScreenId::Intro;
    bool RulesOpen = false;
    std::optional<ShopScreen::Tab> ShopTab;

    bool operator==(const StartScreen&) const = default;
};

// The start screen a command-line name stands for: a screen's key ("menu", "lang1"),
// "menu-rules", or "shop-1" to "shop-3" for the shop's item tabs; nothing for anything else.
std::optional<StartScreen> StartScreenNamed(std::string_view name);
// Every name StartScreenNamed knows, comma separated, for help and error texts.
std::string StartScreenNames();

// The makers of every screen, for app::App. The first menu shows the start screen's rules
// sheet, the shop opens on its tab, and with a seed every table deals and plays from it.
app::ScreenRegistry Registry(const StartScreen& start = {},
                             std::optional<std::uint64_t> tableSeed = std::nullopt);

} // namespace screens
