// What the procedural art costs on the main thread: painting the cards, the back, the emblem,
// and synthesising the clips at start-up.
#include "art/Brand.h"
#include "art/CardTex.h"
#include "art/Sfx.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

using namespace art;

// Every face once: the most a match ever paints.
void AllFaces(benchmark::State& state)
{
    for (auto _ : state)
        for (int id = 0; id < game::Card::Count; ++id)
            benchmark::DoNotOptimize(CardTex::PaintFace(game::Card::Of(id)));
}
BENCHMARK(AllFaces)->Unit(benchmark::kMillisecond);

void Back(benchmark::State& state)
{
    const base::Color a = base::Color::Bytes(140, 47, 42), b = base::Color::Bytes(110, 33, 29);
    for (auto _ : state)
        benchmark::DoNotOptimize(CardTex::PaintBack(a, b));
}
BENCHMARK(Back)->Unit(benchmark::kMicrosecond);

void Emblem(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Brand::PaintEmblem());
}
BENCHMARK(Emblem)->Unit(benchmark::kMicrosecond);

// The six clips, as Sfx::Init makes them before the first screen.
void AllClips(benchmark::State& state)
{
    constexpr std::array<float, 4> win = {523, 659, 784, 1046};
    constexpr std::array<float, 3> lose = {330, 262, 196};
    constexpr std::array<float, 2> pass = {480, 360};
    constexpr std::array<float, 1> tap = {1300}, card = {190}, error = {170};
    for (auto _ : state) {
        benchmark::DoNotOptimize(Sfx::Synth("tap", 0.05f, tap, 60, 0));
        benchmark::DoNotOptimize(Sfx::Synth("card", 0.09f, card, 45, 0.9f));
        benchmark::DoNotOptimize(Sfx::Synth("pass", 0.16f, pass, 18, 0));
        benchmark::DoNotOptimize(Sfx::Synth("error", 0.15f, error, 20, 0.1f));
        benchmark::DoNotOptimize(Sfx::Synth("win", 0.6f, win, 7, 0));
        benchmark::DoNotOptimize(Sfx::Synth("lose", 0.5f, lose, 7, 0));
    }
}
BENCHMARK(AllClips)->Unit(benchmark::kMillisecond);

} // namespace
