// Whole matches among four computer seats, as tavrel-sim plays them: the figure to read is
// items_per_second, complete matches per second of CPU time.
#include "sim/Simulator.h"

#include <benchmark/benchmark.h>

namespace {

void Matches(benchmark::State& state)
{
    // The same seeded run every iteration, so runs and builds compare.
    sim::Options options;
    options.Matches = 200;
    options.Seed = 1;
    long long moves = 0;
    for (auto _ : state) {
        const sim::Summary summary = sim::Run(options);
        if (!summary.Error.empty()) {
            state.SkipWithError(summary.Error.c_str());
            return;
        }
        moves += summary.Moves;
    }
    state.SetItemsProcessed(state.iterations() * options.Matches);
    state.counters["moves_per_match"] =
        static_cast<double>(moves) / static_cast<double>(state.iterations() * options.Matches);
}

} // namespace

BENCHMARK(Matches)->Unit(benchmark::kMillisecond);
