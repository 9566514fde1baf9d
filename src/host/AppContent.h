// The app shell as the host runs it: its panel, its step, the back key, quitting, and the
// table's 3D view behind the UI.
#pragma once

#include "app/App.h"
#include "base/Clock.h"
#include "host/Content.h"

namespace host {

class AppContent final : public Content {
  public:
    // Simulated time per frame of a run on a manual clock: a 60 Hz frame.
    static constexpr double FrameMs = 1000.0 / 60.0;

    // With a frame clock, every step first moves it on by one frame (pictures, the monkey);
    // without one, the app runs on whatever clock it was made with.
    explicit AppContent(app::App& shown, base::ManualClock* frameClock = nullptr)
        : app(shown), clock(frameClock)
    {
    }

    ui::Panel& Panel() override { return app.Panel(); }
    void Step() override
    {
        if (clock)
            clock->Advance(FrameMs);
        app.Step();
    }
    void Back() override { app.Back(); }
    void Quitting() override { closed = true; }
    bool WantsQuit() const override { return app.WantsQuit(); }
    bool Animating() const override { return app.Table() && app.Table()->Animating(); }
    std::optional<double> NextFrameMs() const override
    {
        return app.Table() ? app.Table()->NextFrameMs() : std::nullopt;
    }
    std::optional<gfx::PixelRect> SceneChange(int widthPx, int heightPx) override
    {
        return app.Table() ? app.Table()->SceneChange(widthPx, heightPx) : std::nullopt;
    }
    void DrawScene(int widthPx, int heightPx, std::optional<gfx::PixelRect> clip) override
    {
        if (app.Table())
            app.Table()->DrawScene(widthPx, heightPx, clip);
    }

    // Whether the window was closed (for a headless run: Ctrl-C or a kill).
    bool Closed() const { return closed; }

  private:
    app::App& app;
    base::ManualClock* clock;
    bool closed = false;
};

} // namespace host
