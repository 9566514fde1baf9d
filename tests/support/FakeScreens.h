// Stand-in screens for testing the shell, or one real screen without the others: each
// shows its own key on a button and counts how often it was built, shown, sent the back key
// and disposed of.
#pragma once

#include "app/App.h"
#include "app/Screen.h"
#include "app/UI.h"

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>

namespace app {
// Screen ids in test messages by their keys.
inline void PrintTo(ScreenId id, std::ostream* os)
{
    *os << Key(id);
}
} // namespace app

namespace testing_support {

// The maker of a screen that only builds what `build` returns.
inline app::ScreenMaker BuiltBy(std::function<std::unique_ptr<ui::Element>()> build)
{
    struct Built : app::Screen {
        std::function<std::unique_ptr<ui::Element>()> build;
        std::unique_ptr<ui::Element> Build() override { return build(); }
    };
    return [build = std::move(build)] {
        auto screen = std::make_unique<Built>();
        screen->build = build;
        return screen;
    };
}

struct FakeScreens {
    // By "<key>", "<key>.shown", "<key>.rebuilt", "<key>.back", "<key>.dispose" and
    // "tap <key>".
    std::map<std::string, int> built;
    std::function<void()> finishIntro;

    // Behaves as the real screen of its id does towards the shell: the intro is not built
    // again after a turn, and the 3D view shows through the table.
    struct Fake : app::Screen {
        FakeScreens& owner;
        app::ScreenId id;
        std::string key;
        Fake(FakeScreens& o, app::ScreenId i) : owner(o), id(i), key(app::Key(i)) {}

        std::unique_ptr<ui::Element> Build() override { return owner.Page(key); }
        void Shown(bool rebuilt) override
        {
            ++owner.built[key + (rebuilt ? ".rebuilt" : ".shown")];
        }
        void Back() override { ++owner.built[key + ".back"]; }
        void Dispose() override { ++owner.built[key + ".dispose"]; }
        bool RebuildsOnTurn() const override { return id != app::ScreenId::Intro; }
        bool ShowsScene() const override { return id == app::ScreenId::Table; }
    };

    std::unique_ptr<ui::Element> Page(const std::string& key)
    {
        ++built[key];
        auto page = app::UI::Page(app::UI::Felt, 20);
        auto button = app::UI::Btn("go " + key, 48, app::UI::ButtonKind::Primary,
                                   [this, key] { ++built["tap " + key]; });
        page->Add(std::move(button));
        return page;
    }

    // Makers for every screen; with `real`, only the ones it leaves empty. The fake intro
    // hands over to the first-run language screen when finishIntro is called.
    app::ScreenRegistry Makers(app::ScreenRegistry real = {})
    {
        app::ScreenRegistry r = std::move(real);
        for (app::ScreenId id : app::AllScreens)
            if (!r.Maker(id))
                r.Register(id, [this, id] {
                    if (id == app::ScreenId::Intro)
                        finishIntro = [] { app::App::I().ShowLanguage(true); };
                    return std::make_unique<Fake>(*this, id);
                });
        return r;
    }
};

} // namespace testing_support
