#include "art/Sfx.h"

#include "state/Settings.h"
#include "support/TempPrefs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace {

using art::Clip;
using art::Snd;
namespace Sfx = art::Sfx;

struct Row {
    Snd snd;
    const char* name;
    std::size_t samples;
    float dur;
    std::vector<double> notes;
    double decay, noise;
};

const std::vector<Row>& Table()
{
    static const std::vector<Row> rows = {
        {Snd::Tap, "tap", 2205, 0.05f, {1300}, 60, 0},
        {Snd::Card, "card", 3969, 0.09f, {190}, 45, 0.9},
        {Snd::Pass, "pass", 7056, 0.16f, {480, 360}, 18, 0},
        {Snd::Error, "error", 6615, 0.15f, {170}, 20, 0.1},
        {Snd::Win, "win", 26460, 0.6f, {523, 659, 784, 1046}, 7, 0},
        {Snd::Lose, "lose", 22050, 0.5f, {330, 262, 196}, 7, 0},
    };
    return rows;
}

TEST(SfxSynth, ClipsHaveTheirNamesAndSampleCounts)
{
    std::size_t total = 0;
    for (const Row& row : Table()) {
        const Clip& clip = Sfx::ClipOf(row.snd);
        EXPECT_EQ(clip.Name, row.name);
        EXPECT_EQ(clip.Samples.size(), row.samples) << row.name;
        total += clip.Samples.size();
    }
    EXPECT_EQ(total, 68355u);
}

TEST(SfxSynth, ToneClipsPlayTheirNotesInEqualParts)
{
    // The clips without noise against the same formula in double precision. A sample at a
    // note boundary may fall on either side in the two precisions, so those are skipped.
    for (const Row& row : Table()) {
        if (row.noise != 0)
            continue;
        SCOPED_TRACE(row.name);
        const std::vector<float>& samples = Sfx::ClipOf(row.snd).Samples;
        const double seg = double(row.dur) / double(row.notes.size());
        double worst = 0;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const double t = double(i) / 44100, notesIn = t / seg;
            if (std::abs(notesIn - std::round(notesIn)) < 1e-4 && std::round(notesIn) > 0)
                continue;
            const std::size_t k = std::min(static_cast<std::size_t>(notesIn), row.notes.size() - 1);
            const double local = t - seg * double(k);
            const double want = std::exp(-local * row.decay) *
                                std::sin(2 * std::numbers::pi * row.notes[k] * local) * 0.5;
            worst = std::max(worst, std::abs(want - double(samples[i])));
        }
        EXPECT_LT(worst, 1e-4);
    }
}

TEST(SfxSynth, SamplesAreTheSinglePrecisionOnes)
{
    // Values of the single-precision synthesis (double precision differs from them by more
    // than a few float steps), including the last sample of every clip with several notes,
    // the first sample of the second note of "pass" (phase and envelope restart at zero),
    // and samples of the noisy clips, whose noise is fixed by its seed.
    struct Pin {
        Snd snd;
        std::size_t i;
        float value;
    };
    for (const Pin& pin :
         {Pin{Snd::Tap, 1, 0x1.78a656p-4f}, Pin{Snd::Tap, 2204, -0x1.2cd838p-8f},
          Pin{Snd::Pass, 3527, 0x1.377e6ap-4f}, Pin{Snd::Pass, 3528, 0},
          Pin{Snd::Pass, 7055, -0x1.d4c0aap-4f}, Pin{Snd::Win, 26459, -0x1.f6d836p-4f},
          Pin{Snd::Lose, 22049, -0x1.0fa394p-3f}, Pin{Snd::Card, 0, 0x1.d4e20ap-3f},
          Pin{Snd::Card, 1, 0x1.9f09bep-2f}, Pin{Snd::Error, 3000, -0x1.13742ep-5f}}) {
        const Clip& clip = Sfx::ClipOf(pin.snd);
        EXPECT_FLOAT_EQ(clip.Samples.at(pin.i), pin.value) << clip.Name << "[" << pin.i << "]";
    }
}

TEST(SfxSynth, NoiseIsTheSameEveryTimeAndForEveryClipOnItsOwn)
{
    // Made after the other clips, and again: each clip seeds its own generator.
    for (const Row& row : Table()) {
        SCOPED_TRACE(row.name);
        std::vector<float> notes(row.notes.begin(), row.notes.end());
        Clip again = Sfx::Synth(row.name, row.dur, notes, float(row.decay), float(row.noise));
        EXPECT_EQ(again.Samples, Sfx::ClipOf(row.snd).Samples);
    }
}

TEST(SfxSynth, PeaksStayWithinHalfAndNoisyClipsAreNotPureTones)
{
    for (const Row& row : Table()) {
        const std::vector<float>& samples = Sfx::ClipOf(row.snd).Samples;
        float peak = 0;
        for (float s : samples)
            peak = std::max(peak, std::abs(s));
        EXPECT_LE(peak, 0.5f) << row.name;
        EXPECT_GT(peak, 0.05f) << row.name;
    }
    // Without noise "card" would be a 190 Hz tone: its first samples near zero.
    std::vector<float> tone = Sfx::Synth("card", 0.09f, std::vector<float>{190}, 45, 0).Samples;
    EXPECT_LT(std::abs(tone[1]), 0.02f);
    EXPECT_GT(std::abs(Sfx::ClipOf(Snd::Card).Samples[1]), 0.1f);
}

// Records every clip and every play with its volume.
class RecordingOutput final : public base::SoundOutput {
  public:
    base::ClipId AddClip(std::vector<float> samples) override
    {
        clips.push_back(std::move(samples));
        return static_cast<base::ClipId>(clips.size()) + 99; // ids need not be indexes
    }
    void Play(base::ClipId clip, float volume) override { played.emplace_back(clip, volume); }

    std::vector<std::vector<float>> clips;
    std::vector<std::pair<base::ClipId, float>> played;
};

class SfxPlay : public ::testing::Test {
  protected:
    void SetUp() override { Sfx::Close(); }
    void TearDown() override { Sfx::Close(); }

    testing_support::TempPrefs prefs;
    RecordingOutput output;
};

// Nothing is synthesised or handed over at start: each clip goes to the output once, when
// its effect first plays.
TEST_F(SfxPlay, EachClipIsHandedOverOnceWhenItFirstPlays)
{
    Sfx::Init(output);
    EXPECT_TRUE(output.clips.empty());
    Sfx::Play(Snd::Win);
    Sfx::Play(Snd::Tap);
    Sfx::Play(Snd::Win);
    ASSERT_EQ(output.clips.size(), 2u);
    EXPECT_EQ(output.clips[0], Sfx::ClipOf(Snd::Win).Samples);
    EXPECT_EQ(output.clips[1], Sfx::ClipOf(Snd::Tap).Samples);
    using Played = std::pair<base::ClipId, float>;
    EXPECT_EQ(output.played, (std::vector<Played>{{100, 0.6f}, {101, 0.6f}, {100, 0.6f}}));
}

TEST_F(SfxPlay, PlaysOverlappingOneShotsAtSixTenths)
{
    Sfx::Init(output);
    Sfx::Play(Snd::Card);
    Sfx::Play(Snd::Card); // a seat's card right after the person's: both sound
    Sfx::Play(Snd::Lose);
    using Played = std::pair<base::ClipId, float>;
    EXPECT_EQ(output.played, (std::vector<Played>{{100, 0.6f}, {100, 0.6f}, {101, 0.6f}}));
}

TEST_F(SfxPlay, SilentWithSoundOffAndNothingIsKeptForLater)
{
    Sfx::Init(output);
    state::Settings::SetSound(false);
    for (Snd s : Sfx::All)
        Sfx::Play(s);
    EXPECT_TRUE(output.played.empty());
    EXPECT_TRUE(output.clips.empty());

    state::Settings::SetSound(true);
    EXPECT_TRUE(output.played.empty());
    Sfx::Play(Snd::Tap);
    EXPECT_EQ(output.played.size(), 1u);
}

TEST_F(SfxPlay, SilentBeforeInitAndAfterClose)
{
    Sfx::Play(Snd::Win);
    Sfx::Init(output);
    Sfx::Close();
    Sfx::Play(Snd::Win);
    EXPECT_TRUE(output.played.empty());
}

} // namespace

TEST_F(SfxPlay, StartingAgainOnTheSameOutputHandsTheClipsOverOnce)
{
    Sfx::Init(output);
    Sfx::Play(Snd::Win);
    Sfx::Init(output);
    Sfx::Play(Snd::Win);
    EXPECT_EQ(output.clips.size(), 1u);
    using Played = std::pair<base::ClipId, float>;
    EXPECT_EQ(output.played, (std::vector<Played>{{100, 0.6f}, {100, 0.6f}}));
}
