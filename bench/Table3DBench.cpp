// What a frame of the full 3D table costs the main thread: the table's update, and the
// renderer's CPU work (walking the scene, batching, uploading instances, issuing draws).
// The software rasteriser's own work is waited for outside the timed part.
#include "Scenarios.h"

#include "GlTestContext.h"

#include "base/Device.h"
#include "base/Prefs.h"
#include "gfx/SceneRenderer.h"
#include "table3d/GlTextures.h"

#include <benchmark/benchmark.h>

namespace {

using namespace table3d;

constexpr int W = 1080, H = 2340;

struct FullTable {
    FullTable()
    {
        base::UsePreferences(prefs);
        base::Device().ScreenWidth = W;
        base::Device().ScreenHeight = H;
        testgl::EnsureContext();
        UseGlTextures();
        renderer.Init();
        table = Table3D::Create(scene, clock);
        scenarios::Stage(*table, clock, scenarios::Scenario::Full);
        target = gfx::Framebuffer(W, H);
    }
    // A new entry in flight on top of the full pile, as mid-match.
    void Launch()
    {
        Pile pile = scenarios::FullPile();
        pile.pop_back();
        pile.push_back(scenarios::Entry(2, {25, 29}));
        table->Sync(pile, true);
    }

    base::MemoryPrefs prefs;
    gfx::Scene scene;
    base::ManualClock clock;
    gfx::SceneRenderer renderer;
    std::unique_ptr<Table3D> table;
    gfx::Framebuffer target;
};

FullTable& Table()
{
    static FullTable full;
    return full;
}

// The next frame's time, with a card in flight as mid-match.
void NextFrame(FullTable& t)
{
    if (t.table->Flights().empty())
        t.Launch();
    t.clock.Advance(16);
}

void CountDraws(benchmark::State& state, const gfx::SceneRenderer& renderer)
{
    state.counters["draw_calls"] = renderer.LastStats().DrawCalls;
    state.counters["shadow_draw_calls"] = renderer.LastStats().ShadowDrawCalls;
    state.counters["meshes"] = renderer.LastStats().Instances;
}

// Our part of a frame, the budget's figure: the update with a card in flight and the marker
// pulsing, then the renderer's walk, shadow fit, sorting and batching (no GL).
void FullTableFrameCpu(benchmark::State& state)
{
    FullTable& t = Table();
    for (auto _ : state) {
        NextFrame(t);
        t.table->Update();
        t.renderer.Prepare(t.scene, W, H);
    }
    CountDraws(state, t.renderer);
}
BENCHMARK(FullTableFrameCpu)->Unit(benchmark::kMicrosecond);

// The whole frame as the main thread issues it: the same, plus uploading the instances and
// issuing the draws to the driver (whose software rasteriser then works on other threads;
// the previous frame is finished outside the timed part).
void FullTableFrame(benchmark::State& state)
{
    FullTable& t = Table();
    t.target.Bind();
    for (auto _ : state) {
        state.PauseTiming();
        NextFrame(t);
        glFinish();
        state.ResumeTiming();
        t.table->Update();
        t.renderer.Draw(t.scene, W, H);
    }
    glFinish();
    CountDraws(state, t.renderer);
}
BENCHMARK(FullTableFrame)->Unit(benchmark::kMicrosecond);

// The update alone: the size check, the pulse and one flight.
void FullTableUpdate(benchmark::State& state)
{
    FullTable& t = Table();
    for (auto _ : state) {
        NextFrame(t);
        t.table->Update();
    }
}
BENCHMARK(FullTableUpdate)->Unit(benchmark::kMicrosecond);

// Syncing a pile entry into play: its cards are made, their faces already painted.
void SyncNewEntry(benchmark::State& state)
{
    FullTable& t = Table();
    Pile pile = scenarios::FullPile();
    for (auto _ : state) {
        pile.back() = scenarios::Entry(1, {45, 46, 47});
        t.table->Sync(pile, true);
    }
}
BENCHMARK(SyncNewEntry)->Unit(benchmark::kMicrosecond);

} // namespace
