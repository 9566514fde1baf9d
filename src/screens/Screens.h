// Hands every screen to the app shell.
#pragma once

#include "app/App.h"

#include <cstdint>
#include <optional>

namespace screens {

// Start-up choices for pictures and tools: the menu with its rules sheet open, the shop on a
// given tab, a table dealt from a seed.
struct Choices {
    bool RulesOpen = false;
    std::optional<int> ShopTab;
    std::optional<std::uint64_t> TableSeed;
};

// The makers of every screen, for app::App.
app::ScreenMakers Makers(const Choices& choices = {});

} // namespace screens
