// Stand-in screens for testing the shell, or one real screen without the others: each
// shows its own key on a button and counts how often it was built.
#pragma once

#include "app/App.h"
#include "app/UI.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace testing_support {

struct FakeScreens {
    std::map<std::string, int> built;
    std::function<void()> finishIntro;

    struct Table : app::LiveTable {
        FakeScreens& owner;
        explicit Table(FakeScreens& o) : owner(o) {}
        std::unique_ptr<ui::Element> Build() override { return owner.Page("table"); }
        void Begin() override { ++owner.built["table.begin"]; }
        void Resume() override { ++owner.built["table.resume"]; }
        void Dispose() override { ++owner.built["table.dispose"]; }
    };

    std::unique_ptr<ui::Element> Page(const std::string& key)
    {
        ++built[key];
        auto page = app::UI::Page(app::UI::Felt, 20);
        auto button = app::UI::Btn("go " + key, 48, "primary", [this, key] { ++built["tap " + key]; });
        page->Add(std::move(button));
        return page;
    }

    // Makers for every screen; with `real`, only the ones it leaves empty.
    app::ScreenMakers Makers(app::ScreenMakers real = {})
    {
        app::ScreenMakers m = std::move(real);
        if (!m.Intro)
            m.Intro = [this](std::function<void()> done) {
                finishIntro = std::move(done);
                return Page("intro");
            };
        if (!m.Language)
            m.Language = [this](bool first) { return Page(first ? "lang1" : "lang"); };
        if (!m.Settings)
            m.Settings = [this] { return Page("settings"); };
        if (!m.Menu)
            m.Menu = [this] { return Page("menu"); };
        if (!m.Shop)
            m.Shop = [this] { return Page("shop"); };
        if (!m.Table)
            m.Table = [this] { return std::make_unique<Table>(*this); };
        return m;
    }
};

} // namespace testing_support
