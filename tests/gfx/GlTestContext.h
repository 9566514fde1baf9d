// One GL ES 3.0 context for a whole test binary, and helpers to render into a framebuffer.
#pragma once

#include "gfx/Framebuffer.h"
#include "gfx/UiPainter.h"
#include "ui/Font.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace testgl {

// Makes the process's off-screen context current, creating it on first use. It is never torn
// down: tearing down Mesa's context and SDL shows up as a leak under the sanitizers.
void EnsureContext();

// The game's font (DejaVu through fontconfig), shared by every test.
const ui::Font& Font();

// One UI painter on that context and font, ready to draw, shared by every test.
gfx::UiPainter& Painter();

// Pixels of a w x h frame cleared to `clear` (RGBA, 0..1) and then drawn by `draw`, read
// top row first.
struct Frame {
    int Width = 0, Height = 0;
    std::vector<std::uint8_t> Pixels;

    struct Rgba {
        int R, G, B, A;
    };
    Rgba At(int x, int y) const;
    // Pixels in the rectangle whose alpha is above `threshold`.
    int InkCount(int x0, int y0, int x1, int y1, int threshold = 0) const;
};
Frame Render(int width, int height, const std::function<void()>& draw, float clearR = 0,
             float clearG = 0, float clearB = 0, float clearA = 0, int samples = 0);

} // namespace testgl
