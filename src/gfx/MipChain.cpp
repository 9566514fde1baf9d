/*
 * Shrinks an image level by level on the CPU, averaging blocks of texels, and hands each result to
 * a callback. Each level is made from the previous one, so rounding carries down the chain; level
 * 0 itself is not passed on.
 */
#include "gfx/MipChain.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace gfx {

namespace {

std::vector<std::uint8_t> HalfSize(const std::uint8_t* src, int w, int h, int bpp, int& outW,
                                   int& outH)
{
    outW = std::max(1, w / 2);
    outH = std::max(1, h / 2);
    std::vector<std::uint8_t> dst(static_cast<std::size_t>(outW) * outH * bpp);
    // The clamp matters once a side is down to 1: a 4 x 1 image reads row 0 twice.
    auto at = [&](int x, int y, int c) {
        return static_cast<unsigned>(
            src[(static_cast<std::size_t>(std::min(y, h - 1)) * w + std::min(x, w - 1)) * bpp + c]);
    };
    for (int y = 0; y < outH; ++y)
        for (int x = 0; x < outW; ++x)
            for (int c = 0; c < bpp; ++c) {
                unsigned sum = at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) +
                               at(2 * x, 2 * y + 1, c) + at(2 * x + 1, 2 * y + 1, c);
                // Adding 2 rounds to nearest: a sum of 3 gives 1, and 1020 still gives 255.
                dst[(static_cast<std::size_t>(y) * outW + x) * bpp + c] =
                    static_cast<std::uint8_t>((sum + 2) / 4);
            }
    return dst;
}

} // namespace

void ForEachMipLevel(const std::uint8_t* level0, int w, int h, int bpp,
                     const std::function<void(int, int, int, const std::uint8_t*)>& upload)
{
    std::vector<std::uint8_t> level;
    const std::uint8_t* src = level0;
    for (int n = 1; w > 1 || h > 1; ++n) {
        int nw = 0, nh = 0;
        // The new level is complete before it replaces the buffer src points into.
        level = HalfSize(src, w, h, bpp, nw, nh);
        upload(n, nw, nh, level.data());
        src = level.data();
        w = nw;
        h = nh;
    }
}

} // namespace gfx
