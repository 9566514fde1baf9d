#include "gfx/KeptFrame.h"

#include "gfx/Framebuffer.h"

#include <algorithm>

namespace gfx {

namespace {

// Leaves the active unit's binding as it was: a pass that draws into these textures must not
// find them bound where it samples (a feedback loop, which WebGL refuses).
GLuint MakeTexture(GLenum internalFormat, int width, int height)
{
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexStorage2D(GL_TEXTURE_2D, 1, internalFormat, width, height);
    // Depth is not filterable in ES 3; both are read texel for texel anyway.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    return id;
}

// A rectangle of the target, its corners numbered by the vertex id; each pixel takes the
// picture's texel at its own place, so nothing is filtered.
constexpr const char* CopyVertex = R"(#version 300 es
uniform vec4 uRect;
void main()
{
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    gl_Position = vec4(mix(uRect.xy, uRect.zw, corner), 0.0, 1.0);
}
)";

constexpr const char* CopyFragment = R"(#version 300 es
precision mediump float;
uniform mediump sampler2D uColour;
uniform ivec2 uOrigin;
out vec4 outColor;
void main()
{
    outColor = texelFetch(uColour, ivec2(gl_FragCoord.xy) - uOrigin, 0);
}
)";

bool Complete()
{
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

} // namespace

KeptFrame::~KeptFrame()
{
    Release();
    if (copyVao != 0)
        glDeleteVertexArrays(1, &copyVao);
}

void KeptFrame::Release()
{
    ReleaseSamples();
    if (resolved != 0)
        glDeleteFramebuffers(1, &resolved);
    GLuint textures[] = {colourTexture, depthTexture};
    for (GLuint t : textures)
        if (t != 0)
            glDeleteTextures(1, &t);
    resolved = colourTexture = depthTexture = 0;
    width = height = 0;
    askedSamples = -1;
    samplesFailed = false;
}

bool KeptFrame::Fits(int w, int h, int asked) const
{
    return resolved != 0 && std::max(w, 1) == width && std::max(h, 1) == height &&
           std::max(asked, 0) == askedSamples;
}

bool KeptFrame::Resize(int w, int h, int asked)
{
    if (Fits(w, h, asked))
        return false;
    w = std::max(w, 1);
    h = std::max(h, 1);
    asked = std::max(asked, 0);
    Release();
    KeepFramebufferBinding keep;
    width = w;
    height = h;
    askedSamples = asked;

    colourTexture = MakeTexture(GL_RGBA8, w, h);
    // 16 bits of depth are enough: the scene's depth range is fitted to what it draws.
    depthTexture = MakeTexture(GL_DEPTH_COMPONENT16, w, h);
    glGenFramebuffers(1, &resolved);
    glBindFramebuffer(GL_FRAMEBUFFER, resolved);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colourTexture, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTexture, 0);
    if (!Complete()) {
        Release();
        throw GlError("kept scene frame: the framebuffer is incomplete");
    }

    CheckGl("kept scene frame");
    return true;
}

void KeptFrame::MakeSamples()
{
    KeepFramebufferBinding keep;
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    // Fewer samples where the driver offers fewer; none when even two fail.
    for (int s = std::min(askedSamples, static_cast<int>(most)); s >= 2; s /= 2) {
        colourSamples = MakeRenderbuffer(GL_RGBA8, s, width, height);
        depthSamples = MakeRenderbuffer(GL_DEPTH_COMPONENT16, s, width, height);
        glGenFramebuffers(1, &multisampled);
        glBindFramebuffer(GL_FRAMEBUFFER, multisampled);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  colourSamples);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  depthSamples);
        if (Complete()) {
            glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &most);
            samples = static_cast<int>(most);
            return;
        }
        ReleaseSamples();
    }
    samplesFailed = true;
}

void KeptFrame::ReleaseSamples()
{
    if (multisampled != 0) {
        glFinish(); // see BindForDrawing: the scene that holds them must be idle to be reused
        glDeleteFramebuffers(1, &multisampled);
    }
    GLuint renderbuffers[] = {colourSamples, depthSamples};
    for (GLuint r : renderbuffers)
        if (r != 0)
            glDeleteRenderbuffers(1, &r);
    multisampled = colourSamples = depthSamples = 0;
    samples = 0;
}

void KeptFrame::BindForDrawing(bool wantSamples)
{
    if (!wantSamples) {
        ReleaseSamples();
    } else if (multisampled == 0 && askedSamples >= 2 && !samplesFailed) {
        // Mesa's software rasteriser keeps each of its scenes (the batches of drawing it
        // bins and rasterises) holding the buffers it last drew into until the scene is
        // used again, and it always takes the first idle one. Drawing the multisampled
        // picture with nothing in flight puts it in that first scene, so the buffers go
        // with the next drawing after ReleaseSamples instead of staying while the table
        // rests, four times the picture's memory.
        glFinish();
        MakeSamples();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, multisampled != 0 ? multisampled : resolved);
    glViewport(0, 0, width, height);
}

void KeptFrame::Resolve() const
{
    if (multisampled == 0)
        return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, multisampled);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height,
                      GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
}

void KeptFrame::CopyColourTo(GLuint target, int x, int y, const PixelRect& part)
{
    if (!copy.IsReady()) {
        copy.Init("kept frame copy", CopyVertex, CopyFragment);
        copy.Use();
        glUniform1i(copy.Uniform("uColour"), 0);
        copyRect = copy.Uniform("uRect");
        copyOrigin = copy.Uniform("uOrigin");
        glGenVertexArrays(1, &copyVao);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(x, y, width, height);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_CULL_FACE);
    copy.Use();
    auto ndc = [](int at, int size) {
        return 2.0f * static_cast<float>(at) / static_cast<float>(size) - 1;
    };
    glUniform4f(copyRect, ndc(part.X, width), ndc(part.Y, height), ndc(part.X + part.Width, width),
                ndc(part.Y + part.Height, height));
    glUniform2i(copyOrigin, x, y);
    GLint active = 0, bound = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, colourTexture);
    glBindVertexArray(copyVao);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    glActiveTexture(static_cast<GLenum>(active));
}

std::size_t KeptFrame::Bytes() const
{
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    return pixels * (4 + 2) * (1 + static_cast<std::size_t>(samples));
}

} // namespace gfx
