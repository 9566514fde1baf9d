/*
 * Runs the art export into temporary folders and reads the results back, decoding the PNGs with
 * stb_image and picking the WAV headers apart by byte offset. Pixels are compared with the card
 * and item colours, sample bytes with the clips in memory. Each test has its own TempFolder, so no
 * export meets the files of another.
 */
#include "art/Export.h"

#include "TempFolder.h"
#include "art/CardTex.h"
#include "art/Sfx.h"
#include "state/Store.h"

#include <stb_image.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>

namespace {

namespace fs = std::filesystem;
using art_test::TempFolder;
using Rgba = std::array<int, 4>;

// Copies share one decoded buffer. px is null when decoding failed, so tests assert on it before
// calling At.
struct Png {
    int w = 0, h = 0;
    std::shared_ptr<stbi_uc> px;
    Rgba At(int x, int y) const
    {
        // Four bytes a pixel, row after row: with w = 192, pixel (10, 144) starts at byte (144 *
        // 192 + 10) * 4 = 110632.
        const stbi_uc* p = px.get() + (static_cast<std::size_t>(y) * w + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
};

Png ReadPng(const fs::path& file)
{
    Png png;
    int channels = 0;
    // The final 4 asks for RGBA whatever channels the file has; At's stride depends on it.
    stbi_uc* px = stbi_load(file.c_str(), &png.w, &png.h, &channels, 4);
    png.px.reset(px, stbi_image_free);
    return png;
}

Rgba Of(base::Color32 c)
{
    return {c.R, c.G, c.B, c.A};
}

std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    // Little-endian. The top byte is made unsigned first, since 128 or more shifted by 24 would
    // not fit an int.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
}

TEST(ExportArt, WritesEveryCardTheEmblemAndTheSounds)
{
    TempFolder out;
    const fs::path dir = out.path / "art"; // made by the export
    ASSERT_EQ(art::ExportArt(dir), std::nullopt);

    std::size_t files = 0;
    // Folders are walked too but not counted.
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 54u + 5u + 1u + 6u);

    for (int id : {0, 9, 53}) {
        char name[32];
        // Ids are padded to two digits: 9 becomes face-09.png.
        std::snprintf(name, sizeof name, "face-%02d.png", id);
        Png face = ReadPng(dir / "cards" / name);
        ASSERT_TRUE(face.px) << name;
        EXPECT_EQ(face.w, 192);
        EXPECT_EQ(face.h, 288);
        EXPECT_EQ(face.At(0, 0)[3], 0); // a transparent corner
    }

    // The file's first row is the top of the card: on the jack the letter's top bar (rows
    // 102 to 113, x 90 to 125) is ink and its mirror place in the lower half is cream.
    Png jack = ReadPng(dir / "cards" / "face-32.png");
    ASSERT_TRUE(jack.px);
    EXPECT_EQ(jack.At(120, 105), Of(art::CardTex::BlackInk));
    EXPECT_EQ(jack.At(120, 287 - 105), Of(art::CardTex::Cream));

    for (const state::Item* item : state::Store::In(state::Category::Cards)) {
        Png back = ReadPng(dir / "cards" / ("back-" + item->Id + ".png"));
        ASSERT_TRUE(back.px) << item->Id;
        EXPECT_EQ(back.At(10, 144), Of(item->A.To32())) << item->Id;
    }

    Png emblem = ReadPng(dir / "emblem.png");
    ASSERT_TRUE(emblem.px);
    EXPECT_EQ(emblem.w, 256);
    // The extra parentheses keep the macro from splitting the braces at their commas.
    EXPECT_EQ(emblem.At(128, 128), (Rgba{242, 210, 140, 255}));
}

TEST(ExportArt, SoundsAreFloatWavesOfExactlyTheSamples)
{
    TempFolder out;
    ASSERT_EQ(art::ExportArt(out.path), std::nullopt);
    for (art::Snd s : art::Sfx::All) {
        const art::Clip& clip = art::Sfx::ClipOf(s);
        SCOPED_TRACE(clip.Name);
        const std::vector<std::uint8_t> wav = out.Read(fs::path("sounds") / (clip.Name + ".wav"));
        const std::size_t data = clip.Samples.size() * 4;
        // "data" stands at byte 50, followed by its four-byte length, so the samples start at 58.
        ASSERT_EQ(wav.size(), 58 + data);
        EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
        // The RIFF length leaves out its own tag and itself, eight bytes.
        EXPECT_EQ(U32(wav, 4), wav.size() - 8);
        EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
        // Two 16-bit fields in one read: the low half is the format, the high half the channel
        // count.
        EXPECT_EQ(U32(wav, 20) & 0xFFFF, 3u); // IEEE float
        EXPECT_EQ(U32(wav, 20) >> 16, 1u);    // mono
        EXPECT_EQ(U32(wav, 24), 44100u);      // samples per second
        EXPECT_EQ(U32(wav, 32) >> 16, 32u);   // bits per sample
        EXPECT_EQ(std::string(wav.begin() + 50, wav.begin() + 54), "data");
        EXPECT_EQ(U32(wav, 54), data);
        EXPECT_EQ(std::memcmp(&wav[58], clip.Samples.data(), data), 0);
    }
}

TEST(ExportArt, ReportsAFolderItCannotMake)
{
    TempFolder out;
    // A plain file at the path stops the export from making a folder there.
    out.Write("taken", {1});
    std::optional<std::string> error = art::ExportArt(out.path / "taken");
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("taken"), std::string::npos) << *error;
}

} // namespace
