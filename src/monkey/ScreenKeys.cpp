#include "monkey/ScreenKeys.h"

#include "screens/Screens.h"
#include "screens/TableScreen.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace monkey {

app::ScreenMakers NotingMakers(ScreenNote& note, game::Random& tableSeeds)
{
    app::ScreenMakers m = screens::Makers();
    auto noted = [&note](std::unique_ptr<ui::Element> e, std::string key) {
        note.Made = e.get();
        note.Key = std::move(key);
        return e;
    };
    m.Intro = [noted, inner = m.Intro](std::function<void()> done) {
        return noted(inner(std::move(done)), "intro");
    };
    m.Language = [noted, inner = m.Language](bool first) {
        return noted(inner(first), first ? "lang1" : "lang");
    };
    m.Settings = [noted, inner = m.Settings] { return noted(inner(), "settings"); };
    m.Menu = [noted, inner = m.Menu] { return noted(inner(), "menu"); };
    m.Shop = [noted, inner = m.Shop] { return noted(inner(), "shop"); };
    m.Table = [&tableSeeds] {
        std::uint64_t seed = (std::uint64_t(tableSeeds.Below(1 << 30)) << 30) ^
                             std::uint64_t(tableSeeds.Below(1 << 30));
        return std::make_unique<screens::TableScreen>(seed);
    };
    return m;
}

std::string ScreenKey(const app::App& app)
{
    return app.Current();
}

bool AtTable(const app::App& app)
{
    return app.Current() == "table";
}

const game::TavrelGame* LiveMatch(const app::App& app)
{
    const auto* table = dynamic_cast<const screens::TableScreen*>(app.Table());
    return table ? table->Game() : nullptr;
}

std::optional<std::string> OneScreenOnShow(app::App& app, const ScreenNote& note)
{
    const std::string& current = app.Current();
    const ui::Element* shown = nullptr;
    int screensShown = 0;
    for (const auto& child : app.Frame().Children())
        if (child->Name() != "toast") {
            shown = child.get();
            ++screensShown;
        }
    if (screensShown != 1)
        return std::to_string(screensShown) + " screens on show in the frame";
    const auto* table = dynamic_cast<const screens::TableScreen*>(app.Table());
    if (current == "table") {
        if (!table || shown->Name() != "table")
            return "current is \"table\" but the table screen is not on show";
    } else if (table) {
        return "a table screen is live while current is \"" + current + "\"";
    } else if (shown != note.Made || note.Key != current) {
        return "current is \"" + current + "\" but the screen on show was built as \"" +
               (shown == note.Made ? note.Key : std::string("something else")) + "\"";
    }
    return std::nullopt;
}

} // namespace monkey
