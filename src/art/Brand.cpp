#include "art/Brand.h"

#include "art/Package.h"

#include <stb_image.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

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

} // namespace

ImagePtr Decode(std::span<const std::uint8_t> file)
{
    if (file.empty() || file.size() > static_cast<std::size_t>(INT_MAX))
        return nullptr;
    const auto* data = reinterpret_cast<const stbi_uc*>(file.data());
    const int length = static_cast<int>(file.size());
    // The header's size is checked before anything is decoded, so a file that claims a vast
    // picture costs nothing.
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(data, length, &w, &h, &channels) || w <= 0 || h <= 0 ||
        w > MaxLogoSide || h > MaxLogoSide)
        return nullptr;
    stbi_uc* rgba = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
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
            const bool ink = std::abs(e - 120) < 3              // outer ring
                             || std::abs(e - 106) < 1.3f        // inner ring
                             || (f > 0.9f && f < 1)             // diamond outline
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
