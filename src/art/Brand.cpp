#include "art/Brand.h"

#include "art/Package.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

// The logo decoder is our own build of stb_image, PNG only: a corrupt file must never reach
// the other formats' readers, allocate more than the picture it claims needs, or decode
// beyond the largest side we accept.
namespace {
// The largest block the decoder may ask for while decoding the current file; set from the
// file's header before decoding, so a small file that inflates without end is refused.
std::size_t decoderBudget = 0;
void* BudgetMalloc(std::size_t n)
{
    return n <= decoderBudget ? std::malloc(n) : nullptr;
}
void* BudgetRealloc(void* p, std::size_t n)
{
    return n <= decoderBudget ? std::realloc(p, n) : nullptr;
}
} // namespace
#define STBI_MALLOC BudgetMalloc
#define STBI_REALLOC BudgetRealloc
#define STBI_FREE std::free
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS 4096
#define STB_IMAGE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wpedantic"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace art::Brand {

namespace {

constexpr int EmblemSide = 256;

// Keeps a lazily made image. A decoded or painted image is shared and never destroyed, so
// once made it is kept for the run.
struct Lazy {
    bool Made = false;
    ImagePtr Image;

    template <class Make> const ImagePtr& Get(Make make)
    {
        if (!Made) {
            Image = make();
            Made = true;
        }
        return Image;
    }
};

Lazy logo, light, emblem;

// Moves each channel 60 % of the way toward (150, 175, 255).
void LightenBluish(std::uint8_t* p)
{
    static constexpr float Target[3] = {150, 175, 255};
    for (int i = 0; i < 3; ++i)
        p[i] = static_cast<std::uint8_t>(float(p[i]) + 0.6f * (Target[i] - float(p[i])));
}

// Inverts the luminance onto a cream-to-navy ramp: black becomes (246, 239, 223), white
// (18, 24, 35).
void InvertLuminance(std::uint8_t* p)
{
    float lum = (0.299f * float(p[0]) + 0.587f * float(p[1]) + 0.114f * float(p[2])) / 255;
    lum = std::clamp(lum, 0.0f, 1.0f);
    p[0] = static_cast<std::uint8_t>(246 - 228 * lum);
    p[1] = static_cast<std::uint8_t>(239 - 215 * lum);
    p[2] = static_cast<std::uint8_t>(223 - 188 * lum);
}

std::uint32_t BigEndian32(const std::uint8_t* p)
{
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

// Walks the file's chunks: a PNG signature, a header first, every chunk inside the file,
// and no empty data chunk (which would make the decoder copy from nothing). A file that
// fails is no logo, whatever the decoder might make of it.
bool SoundPng(std::span<const std::uint8_t> file)
{
    static constexpr std::uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 + 12 + 13 || std::memcmp(file.data(), Signature, 8) != 0)
        return false;
    std::size_t at = 8;
    bool first = true;
    while (at + 12 <= file.size()) {
        const std::uint32_t length = BigEndian32(&file[at]);
        const std::uint8_t* type = &file[at + 4];
        if (length > file.size() - at - 12)
            return false;
        if (first && std::memcmp(type, "IHDR", 4) != 0)
            return false;
        if (std::memcmp(type, "IDAT", 4) == 0 && length == 0)
            return false;
        if (std::memcmp(type, "IEND", 4) == 0)
            return true;
        first = false;
        at += 12 + length;
    }
    return false;
}

} // namespace

ImagePtr Decode(std::span<const std::uint8_t> file)
{
    if (file.empty() || file.size() > static_cast<std::size_t>(INT_MAX) || !SoundPng(file))
        return nullptr;
    const auto* data = reinterpret_cast<const stbi_uc*>(file.data());
    const int length = static_cast<int>(file.size());
    // The header's size is checked before anything is decoded, so a file that claims a vast
    // picture costs nothing.
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(data, length, &w, &h, &channels) || w <= 0 || h <= 0 ||
        w > MaxLogoSide || h > MaxLogoSide)
        return nullptr;
    // What decoding this picture can need at most: its inflated rows at 16 bits a channel
    // (and the doubling buffer that holds them), or its RGBA result.
    const std::size_t rows = static_cast<std::size_t>(h) * (static_cast<std::size_t>(w) * 8 + 1);
    decoderBudget = 2 * rows + 4096;
    stbi_uc* rgba = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
    decoderBudget = 0;
    if (!rgba)
        return nullptr;
    ImagePtr image;
    if (w > 0 && h > 0 && w <= MaxLogoSide && h <= MaxLogoSide) {
        const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
        image = std::make_shared<ui::Image>(w, h, std::vector<std::uint8_t>(rgba, rgba + bytes));
    }
    stbi_image_free(rgba);
    return image;
}

ImagePtr Lighten(const ui::Image& source)
{
    std::vector<std::uint8_t> px = source.Pixels();
    for (std::size_t i = 0; i + 3 < px.size(); i += 4) {
        std::uint8_t* p = &px[i];
        if (p[3] == 0)
            continue; // transparent background stays as it is
        if (p[2] > p[0] + 30)
            LightenBluish(p);
        else
            InvertLuminance(p);
    }
    return std::make_shared<ui::Image>(source.Width(), source.Height(), std::move(px));
}

ImagePtr PaintEmblem()
{
    std::vector<std::uint8_t> px(static_cast<std::size_t>(EmblemSide) * EmblemSide * 4);
    const float mid = (EmblemSide - 1) / 2.0f;
    for (int y = 0; y < EmblemSide; ++y) {
        for (int x = 0; x < EmblemSide; ++x) {
            const float dy = float(y) - mid, dx = float(x) - mid;
            const float e = std::sqrt(dx * dx + dy * dy);
            const float f = std::abs(dy) / 54 + std::abs(dx) / 38;
            const bool ink = std::abs(e - 120) < 3                         // outer ring
                             || std::abs(e - 106) < 1.3f                   // inner ring
                             || (f > 0.9f && f < 1)                        // diamond outline
                             || std::abs(dy) / 23 + std::abs(dx) / 16 < 1; // centre diamond
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * EmblemSide + x) * 4];
            p[0] = 242;
            p[1] = 210;
            p[2] = 140;
            p[3] = ink ? 255 : 0;
        }
    }
    return std::make_shared<ui::Image>(EmblemSide, EmblemSide, std::move(px));
}

ImagePtr Logo()
{
    return logo.Get([] {
        // A PNG of the largest accepted size, stored without compression, stays below this.
        constexpr std::size_t maxFile = std::size_t{MaxLogoSide} * MaxLogoSide * 4 + (1u << 20);
        auto file = ReadPackagedFile("solvamere_logo.png", maxFile);
        return file ? Decode(*file) : nullptr;
    });
}

ImagePtr LightLogo()
{
    return light.Get([] {
        ImagePtr source = Logo();
        return source ? Lighten(*source) : nullptr;
    });
}

ImagePtr Emblem()
{
    return emblem.Get(PaintEmblem);
}

} // namespace art::Brand
