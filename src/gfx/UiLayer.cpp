#include "gfx/UiLayer.h"

#include "gfx/UiPainter.h"

#include <utility>

namespace gfx {

namespace {

// One triangle over the whole viewport; each pixel takes the kept texel at its own place, so
// nothing is filtered and the picture lands exactly where it was painted.
constexpr const char* VertexSource = R"(#version 300 es
void main()
{
    vec2 corner = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    gl_Position = vec4(corner, 0.0, 1.0);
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

// Draws over the target as the painter does: premultiplied colour, nothing else tested.
void UseUiBlend()
{
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

} // namespace

UiLayer::UiLayer(UiPainter& p) : painter(p) {}

UiLayer::~UiLayer()
{
    Release();
    if (vao != 0)
        glDeleteVertexArrays(1, &vao);
}

void UiLayer::Release()
{
    if (framebuffer != 0)
        glDeleteFramebuffers(1, &framebuffer);
    if (texture != 0)
        glDeleteTextures(1, &texture);
    framebuffer = texture = 0;
    width = height = 0;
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
        kept = false;
        way = Way::Painted;
        return;
    }
    LayOver();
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
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target));
    kept = true;
}

void UiLayer::LayOver()
{
    if (!program.IsReady()) {
        program.Init("ui layer", VertexSource, FragmentSource);
        program.Use();
        glUniform1i(program.Uniform("uLayer"), 0);
        glGenVertexArrays(1, &vao);
    }
    glViewport(0, 0, width, height);
    UseUiBlend();
    program.Use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glUseProgram(0);
}

} // namespace gfx
