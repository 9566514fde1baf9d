/*
 * Holds the window with its GL context, the font and the painter as function statics built on
 * first use, so the tests of a binary share them. Render gives each call a fresh framebuffer and
 * returns a copy of its pixels.
 */
#include "GlTestContext.h"

#include "font/FreeTypeFont.h"
#include "host/sdl/Window.h"

#include <cstdlib>

namespace testgl {

void EnsureContext()
{
    // Never deleted, on purpose (see the header); reachable through this pointer to the end.
    static host::Window* window = [] {
        // The last argument 0 keeps a driver already chosen in the environment; SDL reads this
        // when the window starts it.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        host::WindowOptions options;
        options.Target = host::Surface::Offscreen;
        options.Size = {64, 64};
        return new host::Window(options);
    }();
    (void)window;
}

const ui::Font& Font()
{
    static const font::FreeTypeFont font;
    return font;
}

gfx::UiPainter& Painter()
{
    static gfx::UiPainter painter;
    if (!painter.IsReady()) {
        EnsureContext();
        painter.Init(Font());
    }
    return painter;
}

Frame::Rgba Frame::At(int x, int y) const
{
    // Four bytes a pixel, rows from the top.
    const std::uint8_t* p = Pixels.data() + (static_cast<std::size_t>(y) * Width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

int Frame::InkCount(int x0, int y0, int x1, int y1, int threshold) const
{
    int count = 0;
    // x1 and y1 are exclusive, so an empty range counts 0.
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (At(x, y).A > threshold)
                ++count;
    return count;
}

Frame Render(int width, int height, const std::function<void()>& draw, float r, float g, float b,
             float a, int samples)
{
    EnsureContext();
    gfx::Framebuffer target(width, height, {samples, true});
    target.Bind();
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    draw();
    return {width, height, target.ReadRgba()};
}

} // namespace testgl
