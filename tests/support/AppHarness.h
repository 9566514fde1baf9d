// The real app shell, headless: a real preferences file in a temporary folder, the real
// font, a manual clock, and a screen of any size. Tests drive it as a person would: tap a
// text, turn the device, press back, let time pass.
#pragma once

#include "app/App.h"
#include "base/Clock.h"
#include "base/Device.h"
#include "font/FreeTypeFont.h"
#include "ui/Label.h"

#include "support/TempPrefs.h"

#include <memory>
#include <string_view>

namespace testing_support {

class AppHarness {
  public:
    explicit AppHarness(app::ScreenRegistry screens, int width = 1080, int height = 2340)
        : registry(std::move(screens))
    {
        SetScreen(width, height);
        Boot();
    }
    ~AppHarness() { app.reset(); }

    // Starts the app on the current preferences file, as a start of the game does.
    void Boot()
    {
        app.reset();
        app = std::make_unique<app::App>(Font(), clock, registry);
        app->Panel().SetScreenSize(base::Device().ScreenWidth, base::Device().ScreenHeight);
        app->Start();
        Frame(0);
    }
    // Quits and starts again on the same file.
    void Restart()
    {
        app.reset();
        prefs.Reopen();
        Boot();
    }

    // One frame after ms milliseconds: the shell's step, then the panel's.
    void Frame(double ms = 16)
    {
        clock.Advance(ms);
        app->Step();
        app->Panel().Step();
        prefs.Store().Flush();
    }
    // Lets time pass in frames of at most 16 ms, so every scheduled action runs on time.
    void Wait(double ms)
    {
        for (; ms > 16; ms -= 16)
            Frame(16);
        Frame(ms);
    }

    // Taps the element under the first label showing exactly `text`. False if none shows it.
    bool Tap(std::string_view text)
    {
        ui::Label* label = ui::FindLabel(app->Root(), text);
        if (!label || !label->IsLaidOut())
            return false;
        app->Panel().Tap(*label);
        Frame(0);
        return true;
    }
    bool Shows(std::string_view text) { return ui::FindLabel(app->Root(), text) != nullptr; }

    void SetScreen(int width, int height)
    {
        base::Device().ScreenWidth = width;
        base::Device().ScreenHeight = height;
        if (app)
            app->Panel().SetScreenSize(width, height);
    }
    // Turns the device (or changes its shape) and runs a frame.
    void Turn(int width, int height)
    {
        SetScreen(width, height);
        Frame(16);
    }
    void Back()
    {
        app->Back();
        Frame(0);
    }

    static const ui::Font& Font()
    {
        static font::FreeTypeFont font;
        return font;
    }

    TempPrefs prefs;
    base::ManualClock clock;
    app::ScreenRegistry registry;
    std::unique_ptr<app::App> app;
};

} // namespace testing_support
