#include "host/ImageFiles.h"
#include "host/sdl/MixerOutput.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

using hosttest::EnvVar;
using hosttest::TempFolder;

TEST(MixerOutput, MixesOverlappingClipsAtTheirVolumes)
{
    // SDL's disk driver writes the device's mix to a file: what the speaker would have played.
    TempFolder folder;
    fs::path capture = folder.Path / "mix.raw";
    EnvVar driver("SDL_AUDIODRIVER", "disk");
    EnvVar file("SDL_DISKAUDIOFILE", capture.string());
    EnvVar delay("SDL_DISKAUDIODELAY", "1");
    {
        host::MixerOutput out;
        // A clip added before the device opens plays once it has (on the first Play).
        base::ClipId steady = out.AddClip(std::vector<float>(44100 / 10, 0.4f));
        EXPECT_FALSE(out.IsOpen());
        out.Play(steady, 0.5f);
        ASSERT_TRUE(out.IsOpen());
        out.Play(steady, 0.5f);        // the same clip twice at once adds up
        out.Play(base::ClipId{99}, 1); // an unknown clip is ignored
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    std::ifstream in(capture, std::ios::binary);
    std::vector<float> mix;
    float sample = 0;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample))
        mix.push_back(sample);
    ASSERT_FALSE(mix.empty());
    float loudest = 0;
    for (float s : mix)
        loudest = std::max(loudest, s);
    EXPECT_NEAR(loudest, 0.4f, 0.02f); // 0.4 at half volume, twice
}

TEST(MixerOutput, WithoutADeviceKeepsClipsAndPlaysNothing)
{
    EnvVar driver("SDL_AUDIODRIVER", "no-such-driver");
    host::MixerOutput out;
    EXPECT_FALSE(out.Open());
    EXPECT_EQ(out.AddClip({0.1f, 0.2f}), 0);
    EXPECT_EQ(out.AddClip({}), 1);
    out.Play(0, 1);
    out.Play(1, 1);
    out.Play(-1, 1);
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
