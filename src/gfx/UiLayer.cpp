#include "gfx/UiLayer.h"

#include "gfx/UiPainter.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace gfx {

namespace {

// The side of the square tiles the kept picture is laid over by: a tile with no pixel of the
// UI in it is left alone.
constexpr int Tile = 32;

// Rectangles over the tiles where the kept picture has anything; each pixel takes the kept
// texel at its own place, so nothing is filtered and the picture lands exactly where it was
// painted.
constexpr const char* VertexSource = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
void main()
{
    gl_Position = vec4(aCorner, 0.0, 1.0);
}
)";

constexpr const char* FragmentSource = R"(#version 300 es
precision mediump float;
uniform mediump sampler2D uLayer;
out vec4 outColor;
void main()
{
    outColor = texelFetch(uLayer, ivec2(gl_FragCoord.xy), 0);
}
)";

} // namespace

UiLayer::UiLayer(UiPainter& p) : painter(p) {}

UiLayer::~UiLayer()
{
    Release();
    if (vao != 0)
        glDeleteVertexArrays(1, &vao);
    if (corners != 0)
        glDeleteBuffers(1, &corners);
}

void UiLayer::Release()
{
    if (framebuffer != 0)
        glDeleteFramebuffers(1, &framebuffer);
    if (texture != 0)
        glDeleteTextures(1, &texture);
    framebuffer = texture = 0;
    width = height = vertexCount = inkedTiles = 0;
    kept = false;
}

std::size_t UiLayer::Bytes() const
{
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

void UiLayer::Draw(ui::DrawList list, bool still)
{
    if (kept && list == last) {
        way = Way::Reused;
    } else if (still && list.ScreenWidth > 0 && list.ScreenHeight > 0) {
        last = std::move(list);
        Keep();
        way = Way::Kept;
    } else {
        painter.Draw(list);
        // Held only while in use: a kept picture is as large as the screen, and screens
        // without a moving scene (and every change of size) would otherwise keep the last one.
        Release();
        way = Way::Painted;
        return;
    }
    LayOver(nullptr);
}

void UiLayer::Reuse(const PixelRect& within)
{
    way = Way::Reused;
    LayOver(&within);
}

// Paints `last` into the texture, over transparent black, and binds the target again.
void UiLayer::Keep()
{
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    if (width != last.ScreenWidth || height != last.ScreenHeight) {
        Release();
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, last.ScreenWidth, last.ScreenHeight);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture,
                               0);
        const bool complete =
            glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target));
        if (!complete) {
            Release();
            throw GlError("UI layer: the kept picture's framebuffer is incomplete");
        }
        width = last.ScreenWidth;
        height = last.ScreenHeight;
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    painter.Draw(last);
    FindInk();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target));
    kept = true;
}

// Reads the kept picture back once and lists, row by row, the runs of tiles that hold a
// pixel that is not transparent black, as two triangles each. Laying over only those is
// laying over everything: the rest would add nothing to any pixel.
void UiLayer::FindInk()
{
    GLint reading = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &reading);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    // One RGBA word a pixel: a pixel with anything in it is a word that is not zero.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) *
                                      static_cast<std::size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(reading));

    const int columns = (width + Tile - 1) / Tile, rows = (height + Tile - 1) / Tile;
    std::vector<bool> inked(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(x)] != 0)
                inked[static_cast<std::size_t>((y / Tile) * columns + x / Tile)] = true;

    std::vector<float> vertices;
    auto ndc = [](int at, int size) {
        return 2.0f * static_cast<float>(std::min(at, size)) / static_cast<float>(size) - 1;
    };
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns;) {
            if (!inked[static_cast<std::size_t>(row * columns + column)]) {
                ++column;
                continue;
            }
            int end = column;
            while (end < columns && inked[static_cast<std::size_t>(row * columns + end)])
                ++end;
            const float x0 = ndc(column * Tile, width), x1 = ndc(end * Tile, width);
            const float y0 = ndc(row * Tile, height), y1 = ndc((row + 1) * Tile, height);
            vertices.insert(vertices.end(), {x0, y0, x1, y0, x0, y1, x0, y1, x1, y0, x1, y1});
            column = end;
        }
    inkedTiles = static_cast<int>(std::count(inked.begin(), inked.end(), true));
    vertexCount = static_cast<int>(vertices.size() / 2);
    if (corners == 0)
        glGenBuffers(1, &corners);
    glBindBuffer(GL_ARRAY_BUFFER, corners);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                 vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void UiLayer::LayOver(const PixelRect* within)
{
    if (!program.IsReady()) {
        program.Init("ui layer", VertexSource, FragmentSource);
        program.Use();
        glUniform1i(program.Uniform("uLayer"), 0);
        glGenVertexArrays(1, &vao);
    }
    if (vertexCount == 0)
        return;
    glViewport(0, 0, width, height);
    UseUiBlend();
    program.Use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, corners);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (within) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(within->X, within->Y, within->Width, within->Height);
    }
    glDrawArrays(GL_TRIANGLES, 0, vertexCount);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glUseProgram(0);
}

} // namespace gfx
