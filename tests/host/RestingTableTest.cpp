// The table waiting for the person's move, through the real app, host and loop: the turn
// marker pulses on, at the pace its size changes on screen, each frame drawn only round the
// marker, the UI is not painted again, and the process takes no more memory while it waits.
#include "app/App.h"
#include "art/CardTex.h"
#include "base/Clock.h"
#include "base/Prefs.h"
#include "game/TavrelGame.h"
#include "host/AppContent.h"
#include "host/HeapSettings.h"
#include "host/sdl/Host.h"
#include "screens/Screens.h"
#include "screens/TableScreen.h"
#include "table3d/GlTextures.h"

#include "CountedWaits.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <fstream>
#include <optional>

#include <unistd.h>

namespace {

long long ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// The app until the person is to move and only the marker moves, then for `restMs` more of
// the clock; what the host's loop did meanwhile is taken from its own counts.
class UntilRested final : public host::Content {
  public:
    UntilRested(app::App& a, const host::Host& h, double rest)
        : app(a), inner(a), host(h), restMs(rest)
    {
    }

    ui::Panel& Panel() override { return inner.Panel(); }
    void Step() override
    {
        inner.Step();
        if (!restingSince && Waiting()) {
            restingSince = host.Clock().NowMs();
            atRest = host.LastRun();
            residentAtRest = ResidentBytes();
        }
    }
    bool WantsQuit() const override
    {
        return restingSince && host.Clock().NowMs() - *restingSince >= restMs;
    }
    bool Animating() const override { return inner.Animating(); }
    std::optional<double> NextFrameMs() const override { return inner.NextFrameMs(); }
    std::optional<gfx::PixelRect> SceneChange(int w, int h) override
    {
        return inner.SceneChange(w, h);
    }
    void DrawScene(int w, int h, std::optional<gfx::PixelRect> clip) override
    {
        inner.DrawScene(w, h, clip);
    }

    bool Rested() const { return restingSince.has_value(); }
    long long ResidentAtRest() const { return residentAtRest; }
    // The host's counts from the first frame at rest on.
    host::Host::RunStats SinceRest() const
    {
        host::Host::RunStats now = host.LastRun();
        return {now.Frames - atRest.Frames,   now.Waits - atRest.Waits,
                now.Sleeps - atRest.Sleeps,   now.Repaints - atRest.Repaints,
                now.Partial - atRest.Partial, now.LastPaint};
    }

  private:
    bool Waiting() const
    {
        const auto* table = dynamic_cast<const screens::TableScreen*>(app.Table());
        const game::TavrelGame* g = table ? table->Game() : nullptr;
        return g && g->Phase == game::GamePhase::Playing && g->Turn == 0 &&
               inner.NextFrameMs().has_value();
    }

    app::App& app;
    host::AppContent inner;
    const host::Host& host;
    double restMs;
    std::optional<double> restingSince;
    host::Host::RunStats atRest;
    long long residentAtRest = 0;
};

TEST(RestingTable, TheMarkerPulsesAtThePaceItsSizeChangesDrawnOnlyRoundItInMemoryThatStaysFlat)
{
    host::UseHeapSettings(); // as the game's own process places its memory
    base::MemoryPrefs prefs;
    base::UsePreferences(prefs);
    prefs.SetInt("lang", 1);
    base::ManualClock clock;
    CountedWaits waits(clock);
    host::HostOptions options;
    options.Window.Target = host::Surface::Desktop;
    options.Window.Size = {390, 844};
    options.Waits = &waits;
    // Never torn down: tearing down Mesa's context shows up as a leak under the sanitizers.
    auto* host = new host::Host(options, clock);
    table3d::UseGlTextures();
    {
        app::App shown(host->Font(), clock, screens::Registry({}, 1));
        shown.Start();
        shown.ShowTable();
        constexpr int Seconds = 30;
        UntilRested content(shown, *host, Seconds * 1000);
        ASSERT_FALSE(host->Run(content));
        ASSERT_TRUE(content.Rested()) << "the person's turn never came";

        const host::Host::RunStats rest = content.SinceRest();
        // The marker's edge moves by at most ~20 pixels a second at this size, so its frames
        // come far less often than the display refreshes, and never more than 30 a second;
        // the pulse goes on all the while.
        EXPECT_LE(rest.Frames, Seconds * 30 + 1);
        EXPECT_GE(rest.Frames, Seconds * 5);
        // Every one of them was slept towards, not drawn at once.
        EXPECT_GE(rest.Waits, rest.Frames - 1);
        // The UI stood still: its kept picture was laid over, not painted again.
        EXPECT_EQ(rest.Repaints, 0);
        // The window keeps its picture, so the pulse's frames draw only round the marker;
        // the first at rest may still follow a whole one that settled the table.
        EXPECT_GE(rest.Partial, rest.Frames - 2);
        // A frame drawn in part leaves the rest of the target as it was, so nothing the
        // driver queued for the last one may be dropped: every frame must reach it whole.
        // Off screen, where a present flushes nothing, the queue grew by ~270 KB a frame (some
        // 80 MB here). A rasteriser that lags behind on a busy machine fills the memory of
        // its batches in flight, up to a bound (~20 MiB seen with ten of these at once).
#if !defined(__SANITIZE_ADDRESS__) // whose allocator holds freed memory back on purpose
        EXPECT_LT(ResidentBytes() - content.ResidentAtRest(), 32LL << 20)
            << "over " << rest.Frames << " frames";
#endif
    }
    art::CardTex::Forget();
}

} // namespace
