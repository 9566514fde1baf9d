// Mip levels made on the CPU. The GL's own glGenerateMipmap costs about 80 ms the first
// time on the software rasteriser (it compiles blit shaders), and on a texture array it
// redoes every layer each time one layer changes.
#pragma once

#include <cstdint>
#include <functional>

namespace gfx {

// Calls upload(level, width, height, pixels) for levels 1.. of the chain of a w x h image of
// bpp bytes a pixel: each texel the mean of the 2 x 2 texels under it (the last row or
// column of an odd size counts twice), down to 1 x 1.
void ForEachMipLevel(const std::uint8_t* level0, int w, int h, int bpp,
                     const std::function<void(int, int, int, const std::uint8_t*)>& upload);

} // namespace gfx
