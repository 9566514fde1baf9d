#include "base/Prefs.h"
#include "host/ImageFiles.h"
#include "host/sdl/MixerOutput.h"
#include "host/sdl/Window.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

using hosttest::EnvVar;
using hosttest::TempFolder;

namespace {

// The device mixes in real time on its own thread: wait for what it is doing to be done.
void WaitUntilMixed(const host::MixerOutput& out)
{
    while (out.Playing())
        SDL_Delay(1);
}

std::vector<float> ReadMix(const fs::path& capture)
{
    std::ifstream in(capture, std::ios::binary);
    std::vector<float> mix;
    float sample = 0;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample))
        mix.push_back(sample);
    return mix;
}

// How many threads this process runs.
int Threads()
{
    auto tasks = fs::directory_iterator("/proc/self/task");
    return static_cast<int>(std::distance(fs::begin(tasks), fs::end(tasks)));
}

} // namespace

TEST(MixerOutput, MixesOverlappingClipsAtTheirVolumes)
{
    // SDL's disk driver writes the device's mix to a file: what the speaker would have played.
    TempFolder folder;
    fs::path capture = folder.Path / "mix.raw";
    EnvVar driver("SDL_AUDIODRIVER", "disk");
    EnvVar file("SDL_DISKAUDIOFILE", capture.string());
    EnvVar delay("SDL_DISKAUDIODELAY", "1");
    {
        base::ManualClock clock;
        host::MixerOutput out(clock);
        // A clip added before the device opens plays once it has (on the first Play).
        base::ClipId steady = out.AddClip(std::vector<float>(44100 / 10, 0.4f));
        EXPECT_FALSE(out.IsOpen());
        out.Play(steady, 0.5f);
        ASSERT_TRUE(out.IsOpen());
        out.Play(steady, 0.5f);        // the same clip twice at once adds up
        out.Play(base::ClipId{99}, 1); // an unknown clip is ignored
        WaitUntilMixed(out);
    }
    std::vector<float> mix = ReadMix(capture);
    ASSERT_FALSE(mix.empty());
    float loudest = 0;
    for (float s : mix)
        loudest = std::max(loudest, s);
    EXPECT_NEAR(loudest, 0.4f, 0.02f); // 0.4 at half volume, twice
}

TEST(MixerOutput, WithoutADeviceKeepsClipsAndPlaysNothing)
{
    EnvVar driver("SDL_AUDIODRIVER", "no-such-driver");
    base::ManualClock clock;
    host::MixerOutput out(clock);
    EXPECT_FALSE(out.Open());
    EXPECT_EQ(out.AddClip({0.1f, 0.2f}), 0);
    EXPECT_EQ(out.AddClip({}), 1);
    out.Play(0, 1);
    out.Play(1, 1);
    out.Play(-1, 1);
}

TEST(MixerOutput, RestsASecondAfterTheLastClipAndStartsTheNextOneWhole)
{
    TempFolder folder;
    fs::path capture = folder.Path / "mix.raw";
    EnvVar driver("SDL_AUDIODRIVER", "disk");
    EnvVar file("SDL_DISKAUDIOFILE", capture.string());
    EnvVar delay("SDL_DISKAUDIODELAY", "1");
    base::ManualClock clock;
    host::MixerOutput out(clock);
    // 50 ms that start louder than they go on, so the capture shows whether the start is there.
    std::vector<float> samples(2205, 0.1f);
    std::fill(samples.begin(), samples.begin() + 64, 0.3f);
    base::ClipId clip = out.AddClip(samples);
    EXPECT_FALSE(out.RestDueMs());
    const int threadsAtRest = Threads();

    out.Play(clip, 1);
    ASSERT_TRUE(out.IsOpen());
    EXPECT_GT(Threads(), threadsAtRest); // the device's, which wakes for every buffer
    EXPECT_EQ(out.RestDueMs(), 50 + host::MixerOutput::RestAfterMs);
    clock.Advance(30);
    out.Play(clip, 1); // a later clip moves the rest on
    EXPECT_EQ(out.RestDueMs(), 80 + host::MixerOutput::RestAfterMs);
    WaitUntilMixed(out);
    clock.Advance(1049);
    out.Rest();
    EXPECT_TRUE(out.IsOpen()); // a millisecond early
    clock.Advance(1);
    out.Rest();
    EXPECT_FALSE(out.IsOpen());
    EXPECT_FALSE(out.RestDueMs());
    EXPECT_EQ(Threads(), threadsAtRest); // nothing wakes while it rests

    // The device opens again for the next clip (the disk driver starts a new capture), and the
    // clip plays from its first sample.
    out.Play(clip, 0.5f);
    ASSERT_TRUE(out.IsOpen());
    WaitUntilMixed(out);
    std::vector<float> mix = ReadMix(capture);
    auto first = std::find_if(mix.begin(), mix.end(), [](float s) { return s != 0; });
    ASSERT_NE(first, mix.end());
    EXPECT_NEAR(*first, 0.15f, 0.005f);
    EXPECT_EQ(std::count_if(first, mix.end(), [](float s) { return std::abs(s - 0.15f) < 0.005f; }),
              64);
}

TEST(ImageFiles, PngWrittenReadsBackAsWritten)
{
    TempFolder folder;
    std::vector<std::uint8_t> pixels = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0};
    EXPECT_FALSE(host::WritePng(folder.Path / "three.png", 3, 1, pixels));
    auto back = host::ReadImage(folder.Path / "three.png");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Width(), 3);
    EXPECT_EQ(back->Height(), 1);
    EXPECT_EQ(back->Pixels(), pixels);

    EXPECT_TRUE(host::WritePng(folder.Path / "short.png", 3, 2, pixels)); // too few pixels
    EXPECT_TRUE(host::WritePng(folder.Path / "missing" / "x.png", 3, 1, pixels));
    EXPECT_FALSE(host::ReadImage(folder.Path / "missing.png"));
    std::ofstream(folder.Path / "broken.png") << "not a png";
    EXPECT_FALSE(host::ReadImage(folder.Path / "broken.png"));
}

TEST(WindowPlacement, ComesBackAsStoredAndAnUnusableOneIsNone)
{
    base::MemoryPrefs prefs;
    EXPECT_FALSE(host::StoredPlacement(prefs));
    const host::Placement left{-40, 1200, {1000, 620}, true};
    host::StorePlacement(prefs, left);
    EXPECT_EQ(host::StoredPlacement(prefs), left);

    struct Case {
        const char* Key;
        int Value;
    };
    // Sizes no window can have, as a damaged or hand-edited file may hold.
    for (Case bad : {Case{"window.width", 0}, Case{"window.height", -5},
                     Case{"window.width", 100000}, Case{"window.height", 159}}) {
        base::MemoryPrefs edited;
        host::StorePlacement(edited, left);
        edited.SetInt(bad.Key, bad.Value);
        EXPECT_FALSE(host::StoredPlacement(edited)) << bad.Key << " " << bad.Value;
    }
    base::MemoryPrefs farAway;
    host::StorePlacement(farAway, left);
    farAway.SetInt("window.x", 1 << 30);
    farAway.SetString("window.fullscreen", "yes");
    auto p = host::StoredPlacement(farAway);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->X, 16384); // clamped; a place on no display is then centred instead
    EXPECT_FALSE(p->Fullscreen);
}
