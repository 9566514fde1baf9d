// What a frame of the full 3D table costs at the phone's size (390 x 844) on software GL: a
// frame in which a card flies (the shadow map and the lit table drawn again where it was and
// is), a frame drawn again whole (as when the sun or the screen changes), the multisampled
// frame that follows it once the table rests, a frame in which only the turn marker pulses
// (the kept picture copied, the marker drawn over it), all as CPU time of every thread of the
// process (the rasteriser's included, each frame finished); and the main thread's own share
// of a frame, apart from the driver.
#include "Scenarios.h"

#include "GlTestContext.h"

#include "base/Device.h"
#include "base/Prefs.h"
#include "gfx/SceneImage.h"
#include "gfx/SceneRenderer.h"
#include "table3d/GlTextures.h"

#include <benchmark/benchmark.h>

namespace {

using namespace table3d;

constexpr int W = 390, H = 844;

struct FullTable {
    FullTable()
    {
        base::UsePreferences(prefs);
        base::Device().ScreenWidth = W;
        base::Device().ScreenHeight = H;
        testgl::EnsureContext();
        UseGlTextures();
        table = Table3D::Create(scene, clock);
        scenarios::Stage(*table, clock, scenarios::Scenario::Full);
        target = gfx::Framebuffer(W, H);
        target.Bind();
        table->Draw(W, H);
        glFinish();
    }
    // A new entry in flight on top of the full pile, as mid-match: the entries under it stay
    // the same ones from flight to flight, as a match's do, so only the new one is made (and
    // its faces painted).
    void Launch()
    {
        pile.back() = scenarios::Entry(2, {25, 29});
        table->Sync(pile, true);
    }

    base::MemoryPrefs prefs;
    base::ManualClock clock;
    Pile pile = scenarios::FullPile();
    gfx::Scene scene;
    std::unique_ptr<Table3D> table;
    gfx::Framebuffer target;
};

FullTable& Table()
{
    static FullTable* full = new FullTable; // kept to the end, like the context
    return *full;
}

// The next frame's time, with a card in flight as mid-match.
void NextFlightFrame(FullTable& t)
{
    if (t.table->Flights().empty())
        t.Launch();
    t.clock.Advance(16);
}

void Count(benchmark::State& state, const FullTable& t)
{
    const gfx::SceneRenderer::Stats& stats = t.table->Renderer()->LastStats();
    state.counters["draw_calls"] = stats.IssuedDrawCalls;
    state.counters["shadow_drawn"] = stats.ShadowRedrawn;
    state.counters["table_drawn"] = stats.SceneRedrawn;
    constexpr double MiB = 1024.0 * 1024.0;
    state.counters["shadow_and_kept_MiB"] =
        static_cast<double>(t.table->Renderer()->BufferBytes()) / MiB;
    state.counters["card_arrays_MiB"] = static_cast<double>(gfx::SceneImage::ArrayBytes()) / MiB;
    state.counters["card_layers"] = gfx::SceneImage::ArrayLayersInUse();
    state.counters["table_redrawn_share"] =
        static_cast<double>(stats.ScenePixelsRedrawn) / static_cast<double>(W * H);
}

// A frame with a card in flight: the update, the shadow map, the lit table (multisampled, as
// the game draws it), the marker; every thread's CPU time until the frame is finished.
void TableFrame(benchmark::State& state)
{
    FullTable& t = Table();
    t.target.Bind();
    for (auto _ : state) {
        NextFlightFrame(t);
        t.table->Update();
        t.table->Draw(W, H);
        glFinish();
    }
    Count(state, t);
}
BENCHMARK(TableFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// Turns the sun by a hundredth of a degree each way in turn, so that the next draw redraws
// the shadow map and the lit table whole; puts the sun back when it goes.
class SunNudge {
  public:
    explicit SunNudge(FullTable& t)
        : sun(t.scene.At(t.scene.FindAll("Sun").front())), rest(sun.Rotation)
    {
    }
    ~SunNudge() { sun.Rotation = rest; }
    void Next()
    {
        sun.Rotation = rest * gfx::Euler(turn, 0, 0);
        turn = -turn;
    }

  private:
    gfx::Node& sun;
    const glm::quat rest;
    float turn = 0.01f;
};

// A frame in which nothing moves but the sun: the shadow map and the lit table are both drawn
// again whole.
void WholeTableFrame(benchmark::State& state)
{
    FullTable& t = Table();
    t.target.Bind();
    {
        SunNudge sun(t);
        for (auto _ : state) {
            sun.Next();
            t.table->Draw(W, H);
            glFinish();
        }
    }
    Count(state, t);
}
BENCHMARK(WholeTableFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The frame in which the table comes to rest after a whole frame: drawn once more,
// multisampled, as the picture it keeps. The whole frame before it is not counted.
void SettleFrame(benchmark::State& state)
{
    FullTable& t = Table();
    t.target.Bind();
    {
        SunNudge sun(t);
        for (auto _ : state) {
            state.PauseTiming();
            sun.Next();
            t.table->Draw(W, H);
            glFinish();
            state.ResumeTiming();
            t.table->Draw(W, H);
            glFinish();
        }
    }
    Count(state, t);
}
BENCHMARK(SettleFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// A frame of the table waiting for the person: only the marker's pulse changes.
void PulseFrame(benchmark::State& state)
{
    FullTable& t = Table();
    t.target.Bind();
    t.table->Sync(scenarios::FullPile(), false);
    t.clock.Advance(1000); // any flight has landed
    t.table->Update();
    t.table->SetTurn(0);
    t.table->Draw(W, H);
    for (auto _ : state) {
        t.clock.Advance(16);
        t.table->Update();
        t.table->Draw(W, H);
        glFinish();
    }
    Count(state, t);
}
BENCHMARK(PulseFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// Our part of a frame on the main thread: the update with a card in flight and the marker
// pulsing, then the renderer's walk, shadow fit, sorting, batching and keys (no GL).
void TableFrameOwnCpu(benchmark::State& state)
{
    FullTable& t = Table();
    gfx::SceneRenderer renderer; // Prepare needs no GL
    for (auto _ : state) {
        NextFlightFrame(t);
        t.table->Update();
        renderer.Prepare(t.table->Scene(), W, H);
    }
    state.counters["draw_calls"] = renderer.LastStats().DrawCalls;
    state.counters["meshes"] = renderer.LastStats().Instances;
}
BENCHMARK(TableFrameOwnCpu)->Unit(benchmark::kMicrosecond);

// The update alone: the size check, the pulse and one flight.
void TableUpdate(benchmark::State& state)
{
    FullTable& t = Table();
    for (auto _ : state) {
        NextFlightFrame(t);
        t.table->Update();
    }
}
BENCHMARK(TableUpdate)->Unit(benchmark::kMicrosecond);

// Syncing a pile entry into play: its cards are made, their faces already painted.
void SyncNewEntry(benchmark::State& state)
{
    FullTable& t = Table();
    Pile pile = scenarios::FullPile();
    // Held here as the cards on the table would hold them, so that no entry paints them.
    const gfx::MaterialPtr faces[] = {t.table->FaceMat(game::Card::Of(45)),
                                      t.table->FaceMat(game::Card::Of(46)),
                                      t.table->FaceMat(game::Card::Of(47))};
    for (auto _ : state) {
        pile.back() = scenarios::Entry(1, {45, 46, 47});
        t.table->Sync(pile, true);
    }
}
BENCHMARK(SyncNewEntry)->Unit(benchmark::kMicrosecond);

} // namespace
