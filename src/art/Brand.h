// The studio's images: the optional packaged logo, its light version for dark backgrounds,
// and an emblem drawn from code for where there is no logo.
#pragma once

#include "ui/Image.h"

#include <cstdint>
#include <memory>
#include <span>

namespace art::Brand {

using ImagePtr = std::shared_ptr<const ui::Image>;

// The largest logo side accepted; a file claiming more is refused before it is decoded.
inline constexpr int MaxLogoSide = 4096;

// The logo decoded from the packaged "solvamere_logo.png", or null when there is none or it
// cannot be read. The file is looked for on the first call only; later calls answer the same.
ImagePtr Logo();
// The logo recoloured to read on the game's dark backgrounds (made once); null without a logo.
ImagePtr LightLogo();
// The 256 x 256 drawn emblem: gold rings and diamonds on transparent (made once).
ImagePtr Emblem();

// An image file decoded to RGBA, or null when it is not an image this build can read, is
// damaged, or is wider or taller than MaxLogoSide.
ImagePtr Decode(std::span<const std::uint8_t> file);
// The light version of a logo: dark artwork drawn for light backgrounds turns light, its
// blue accents lighter; alpha is kept and fully transparent pixels are left as they are.
ImagePtr Lighten(const ui::Image& logo);
// Paints the emblem.
ImagePtr PaintEmblem();

} // namespace art::Brand
