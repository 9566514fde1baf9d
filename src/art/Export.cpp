#include "art/Export.h"

#include "art/Brand.h"
#include "art/CardTex.h"
#include "art/Icon.h"
#include "art/Sfx.h"
#include "state/Store.h"

#include <stb_image_write.h>

#include <cstdint>
#include <cstring>
#include <fmt/format.h>
#include <fstream>
#include <span>
#include <system_error>
#include <vector>

namespace art {

namespace fs = std::filesystem;

namespace {

bool WritePng(const fs::path& file, int w, int h, std::span<const std::uint8_t> topFirst)
{
    return stbi_write_png(file.c_str(), w, h, 4, topFirst.data(), w * 4) != 0;
}

// Pixels keep the bottom row first; a PNG starts at the top.
bool WritePng(const fs::path& file, const Pixels& px)
{
    const std::size_t row = static_cast<std::size_t>(px.W) * 4;
    std::span<const std::uint8_t> bytes = px.Bytes();
    std::vector<std::uint8_t> flipped(bytes.size());
    for (int y = 0; y < px.H; ++y)
        std::memcpy(&flipped[static_cast<std::size_t>(y) * row],
                    &bytes[static_cast<std::size_t>(px.H - 1 - y) * row], row);
    return WritePng(file, px.W, px.H, flipped);
}

void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void PutTag(std::vector<std::uint8_t>& out, const char (&tag)[5])
{
    out.insert(out.end(), tag, tag + 4);
}

// A RIFF WAVE file of IEEE float mono samples: the extended "fmt " chunk and the "fact"
// chunk that non-PCM formats carry, then the samples, little-endian.
bool WriteWav(const fs::path& file, const Clip& clip)
{
    const auto count = static_cast<std::uint32_t>(clip.Samples.size());
    const std::uint32_t dataBytes = count * 4;
    std::vector<std::uint8_t> out;
    out.reserve(58 + dataBytes);
    PutTag(out, "RIFF");
    PutU32(out, 50 + dataBytes); // everything after this field
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 18);
    PutU16(out, 3); // WAVE_FORMAT_IEEE_FLOAT
    PutU16(out, 1); // mono
    PutU32(out, Clip::Rate);
    PutU32(out, Clip::Rate * 4); // bytes per second
    PutU16(out, 4);              // bytes per sample frame
    PutU16(out, 32);             // bits per sample
    PutU16(out, 0);              // no extension
    PutTag(out, "fact");
    PutU32(out, 4);
    PutU32(out, count);
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (float s : clip.Samples) {
        std::uint32_t bits;
        std::memcpy(&bits, &s, 4);
        PutU32(out, bits);
    }
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    f.close();
    return !f.fail();
}

std::string CannotWrite(const fs::path& file) { return fmt::format("cannot write {}", file.string()); }

} // namespace

std::optional<std::string> ExportArt(const fs::path& dir)
{
    const fs::path cards = dir / "cards", sounds = dir / "sounds";
    for (const fs::path& folder : {cards, sounds}) {
        std::error_code error;
        fs::create_directories(folder, error);
        if (error)
            return fmt::format("cannot create {}: {}", folder.string(), error.message());
    }

    for (int id = 0; id < game::Card::Count; ++id) {
        const fs::path file = cards / fmt::format("face-{:02}.png", id);
        if (!WritePng(file, CardTex::PaintFace(game::Card::Of(id))))
            return CannotWrite(file);
    }
    for (const state::Item* item : state::Store::In(state::Category::Cards)) {
        const fs::path file = cards / ("back-" + item->Id + ".png");
        if (!WritePng(file, CardTex::PaintBack(item->A, item->B)))
            return CannotWrite(file);
    }
    const Brand::ImagePtr emblem = Brand::PaintEmblem();
    if (!WritePng(dir / "emblem.png", emblem->Width(), emblem->Height(), emblem->Pixels()))
        return CannotWrite(dir / "emblem.png");
    for (Snd s : Sfx::All) {
        const Clip& clip = Sfx::ClipOf(s);
        const fs::path file = sounds / (clip.Name + ".wav");
        if (!WriteWav(file, clip))
            return CannotWrite(file);
    }
    return std::nullopt;
}

std::optional<std::string> ExportIcons(const fs::path& dir)
{
    for (int side : IconSizes) {
        const fs::path folder = dir / fmt::format("{0}x{0}", side) / "apps";
        std::error_code error;
        fs::create_directories(folder, error);
        if (error)
            return fmt::format("cannot create {}: {}", folder.string(), error.message());
        const ui::Image icon = Icon(side);
        if (!WritePng(folder / "tavrel.png", side, side, icon.Pixels()))
            return CannotWrite(folder / "tavrel.png");
    }
    return std::nullopt;
}

} // namespace art
