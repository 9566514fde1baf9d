/*
 * Wraps the app's screen makers so that each leaves its key in a shared ScreenNote, and later
 * holds that note against the element tree and the app's current screen. The note and the seed
 * source are captured by reference, so both must outlive the registry. The table is reached
 * through a dynamic_cast, and its readers answer null or zero when there is none.
 */
#include "monkey/ScreenKeys.h"

#include "gfx/SceneRenderer.h"
#include "screens/Screens.h"
#include "screens/TableScreen.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace monkey {

app::ScreenRegistry NotingMakers(ScreenNote& note, game::Random& tableSeeds)
{
    app::ScreenRegistry r = screens::Registry();
    // `inner` takes the present maker before Register puts the wrapper in its place, so the
    // wrapper does not call itself.
    for (app::ScreenId id : app::AllScreens)
        r.Register(id, [&note, id, inner = r.Maker(id)] {
            note.Key = std::string(app::Key(id));
            return inner();
        });
    r.Register(app::ScreenId::Table, [&note, &tableSeeds] {
        note.Key = "table";
        // One draw fills bits 30 to 59 and the other bits 0 to 29, so they join without overlap
        // into a 60-bit seed.
        std::uint64_t seed = (std::uint64_t(tableSeeds.Below(1 << 30)) << 30) ^
                             std::uint64_t(tableSeeds.Below(1 << 30));
        return std::make_unique<screens::TableScreen>(seed);
    });
    return r;
}

std::string ScreenKey(const app::App& app)
{
    return std::string(app::Key(app.Current()));
}

bool AtTable(const app::App& app)
{
    return app.Current() == app::ScreenId::Table;
}

const game::TavrelGame* LiveMatch(const app::App& app)
{
    const auto* table = dynamic_cast<const screens::TableScreen*>(app.Table());
    return table ? table->Game() : nullptr;
}

std::size_t TablePictureBytes(const app::App& app)
{
    const auto* table = dynamic_cast<const screens::TableScreen*>(app.Table());
    const table3d::Table3D* view = table ? table->View() : nullptr;
    return view && view->Renderer() ? view->Renderer()->KeptBytes() : 0;
}

std::optional<std::string> OneScreenOnShow(app::App& app, const ScreenNote& note)
{
    const std::string current = ScreenKey(app);
    const ui::Element* shown = nullptr;
    int screensShown = 0;
    for (const auto& child : app.Frame().Children())
        if (child->Name() != "toast") {
            shown = child.get();
            ++screensShown;
        }
    // Past this check `shown` is set: a count of one means the loop found a child.
    if (screensShown != 1)
        return std::to_string(screensShown) + " screens on show in the frame";
    const auto* table = dynamic_cast<const screens::TableScreen*>(app.Table());
    if (current == "table") {
        if (!table || shown->Name() != "table")
            return "current is \"table\" but the table screen is not on show";
    } else if (table) {
        return "a table screen is live while current is \"" + current + "\"";
    } else if (shown != app.Page() || note.Key != current) {
        // The pointer test finds a foreign element in the frame; the note finds a page built by
        // another screen's maker.
        return "current is \"" + current + "\" but the screen on show was built as \"" +
               (shown == app.Page() ? note.Key : std::string("something else")) + "\"";
    }
    return std::nullopt;
}

} // namespace monkey
