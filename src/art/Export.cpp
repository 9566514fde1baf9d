/*
 * Paints the game's pictures and sounds in memory and saves them as PNG and WAV files. The export
 * loops ask the painters for raw pixels, not for kept textures, then hand each result to an
 * encoder that builds the complete file as bytes. Those bytes all leave through one function that
 * replaces the target file. An empty optional means success throughout; the first error text ends
 * the run and goes up to the caller, and files already written stay.
 */
#include "art/Export.h"

#include "art/Brand.h"
#include "art/CardTex.h"
#include "art/Icon.h"
#include "art/Sfx.h"
#include "base/Files.h"
#include "state/Store.h"

#include <stb_image_write.h>

#include <cstdint>
#include <cstring>
#include <fmt/format.h>
#include <span>
#include <string_view>
#include <system_error>
#include <vector>

namespace art {

namespace fs = std::filesystem;

namespace {

// stb's own file writer reports success whatever fwrite and fclose said: files are made in
// memory and written with every step checked.
std::optional<std::string> WriteBytes(const fs::path& file, std::string_view bytes)
{
    if (auto error = base::ReplaceFile(file, bytes, base::NewFileMode()))
        return "cannot write " + *error;
    return std::nullopt;
}

// Pixels keep the bottom row first; a PNG starts at the top.
std::optional<std::string> WritePng(const fs::path& file, const Pixels& px)
{
    // Output row y is copied from row H - 1 - y: for a card 288 rows high, row 0 comes from row
    // 287.
    const std::size_t row = static_cast<std::size_t>(px.W) * 4;
    std::span<const std::uint8_t> bytes = px.Bytes();
    std::vector<std::uint8_t> flipped(bytes.size());
    for (int y = 0; y < px.H; ++y)
        std::memcpy(&flipped[static_cast<std::size_t>(y) * row],
                    &bytes[static_cast<std::size_t>(px.H - 1 - y) * row], row);
    // The qualifier is needed: inside the unnamed namespace a plain WritePng would find only this
    // overload, which takes Pixels.
    return art::WritePng(file, px.W, px.H, flipped);
}

// Low byte first, whatever the machine's own byte order: 3 becomes 03 00.
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Low byte first again: 44100, or 0xAC44, becomes 44 AC 00 00.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The array type admits only four-character literals; the terminating zero is not written.
void PutTag(std::vector<std::uint8_t>& out, const char (&tag)[5])
{
    out.insert(out.end(), tag, tag + 4);
}

// A RIFF WAVE file of IEEE float mono samples: the extended "fmt " chunk and the "fact"
// chunk that non-PCM formats carry, then the samples, little-endian.
std::optional<std::string> WriteWav(const fs::path& file, const Clip& clip)
{
    const auto count = static_cast<std::uint32_t>(clip.Samples.size());
    const std::uint32_t dataBytes = count * 4;
    std::vector<std::uint8_t> out;
    // The header takes 58 bytes: 12 for RIFF and WAVE, 26 for "fmt ", 12 for "fact" and 8 for the
    // "data" heading. A change to any chunk must also change this sum and the RIFF size below,
    // which is 8 less.
    out.reserve(58 + dataBytes);
    PutTag(out, "RIFF");
    PutU32(out, 50 + dataBytes); // everything after this field
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    // The 16 basic bytes plus the two-byte extension length that ends the chunk.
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
        // Copies the bit pattern without converting the value: 1.0f is 0x3F800000 and is stored as
        // 00 00 80 3F.
        std::memcpy(&bits, &s, 4);
        PutU32(out, bits);
    }
    return WriteBytes(file,
                      std::string_view(reinterpret_cast<const char*>(out.data()), out.size()));
}

} // namespace

std::optional<std::string> WritePng(const fs::path& file, int w, int h,
                                    std::span<const std::uint8_t> topFirst)
{
    std::string png;
    // Captures nothing, so it converts to the plain function pointer stb takes; the string arrives
    // through the void pointer instead.
    auto append = [](void* to, void* data, int size) {
        static_cast<std::string*>(to)->append(static_cast<const char*>(data), std::size_t(size));
    };
    // Reads h rows of w * 4 bytes, so topFirst must hold at least that many.
    if (stbi_write_png_to_func(append, &png, w, h, 4, topFirst.data(), w * 4) == 0)
        return "cannot write " + file.string() + ": the PNG could not be made";
    return WriteBytes(file, png);
}

std::optional<std::string> ExportArt(const fs::path& dir)
{
    const fs::path cards = dir / "cards", sounds = dir / "sounds";
    for (const fs::path& folder : {cards, sounds}) {
        // With an error code the call reports failure without throwing; a folder that already
        // exists is no error.
        std::error_code error;
        fs::create_directories(folder, error);
        if (error)
            return fmt::format("cannot create {}: {}", folder.string(), error.message());
    }

    for (int id = 0; id < game::Card::Count; ++id) {
        const fs::path file = cards / fmt::format("face-{:02}.png", id);
        if (auto error = WritePng(file, CardTex::PaintFace(game::Card::Of(id))))
            return error;
    }
    for (const state::Item* item : state::Store::In(state::Category::Cards)) {
        const fs::path file = cards / ("back-" + item->Id + ".png");
        if (auto error = WritePng(file, CardTex::PaintBack(item->A, item->B)))
            return error;
    }
    // These pixels go to the public overload unflipped, as they are taken to be top row first.
    const Brand::ImagePtr emblem = Brand::PaintEmblem();
    if (auto error =
            WritePng(dir / "emblem.png", emblem->Width(), emblem->Height(), emblem->Pixels()))
        return error;
    for (Snd s : Sfx::All) {
        const Clip& clip = Sfx::ClipOf(s);
        const fs::path file = sounds / (clip.Name + ".wav");
        if (auto error = WriteWav(file, clip))
            return error;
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
        // Icon throws for a side outside 1 to 1024 and nothing here catches it, so IconSizes must
        // stay within that range.
        const ui::Image icon = Icon(side);
        if (auto failed = WritePng(folder / "tavrel.png", side, side, icon.Pixels()))
            return failed;
    }
    return std::nullopt;
}

} // namespace art
