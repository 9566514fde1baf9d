// A fixed set of seeded matches in every language, every transcript line hashed to one value.
// Any change to a deal, to what the computer plays or to a text changes the value. When such
// a change is meant, the new value goes in with the reason in the commit message.
#include "sim/Simulator.h"

#include "state/Lang.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

using json = nlohmann::ordered_json;

namespace {

// 64-bit FNV-1a: simple, stable everywhere, and enough to tell transcripts apart.
struct Fnv1a {
    std::uint64_t value = 0xcbf29ce484222325ull;
    void Add(std::string_view bytes)
    {
        for (unsigned char c : bytes) {
            value ^= c;
            value *= 0x100000001b3ull;
        }
    }
};

// What the fixture holds besides ordinary plays, so that shrinking it cannot quietly drop
// the rare paths out of the signature.
struct Coverage {
    int bothJokers = 0;
    int raisedTargets = 0;
    int passes = 0;
    int straights = 0;
};

} // namespace

TEST(Simulator, SeededTranscriptsKeepTheirSignature)
{
    Fnv1a hash;
    Coverage seen;
    for (state::Language lang : state::Lang::All) {
        state::Lang::Set(lang);
        sim::Options options;
        options.Matches = 120;
        options.Seed = 20261224;
        const sim::Summary summary =
            sim::Run(options, [&](const json& ev, const game::TavrelGame&) {
                const std::string line = sim::TranscriptLine(ev);
                hash.Add(line);
                hash.Add("\n");
                if (ev.contains("none"))
                    ++seen.bothJokers;
                if (ev["ev"] == "hand_end" && ev["target"] != 21)
                    ++seen.raisedTargets;
                if (ev["ev"] == "pass")
                    ++seen.passes;
                if (ev["ev"] == "play" && ev["cards"].size() >= 5)
                    ++seen.straights;
            });
        ASSERT_TRUE(summary.Error.empty()) << summary.Error;
    }
    state::Lang::Set(state::Language::EN);
    EXPECT_GT(seen.bothJokers, 0);
    EXPECT_GT(seen.raisedTargets, 0);
    EXPECT_GT(seen.passes, 0);
    EXPECT_GT(seen.straights, 0);
    EXPECT_EQ(hash.value, 0xdbbf3d60fe7eb1f1ull) << std::hex << "0x" << hash.value;
}
