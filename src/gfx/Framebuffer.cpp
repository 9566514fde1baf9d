/*
 * Makes, reads and frees off-screen render targets, and reads textures back through a temporary
 * one. A multisampled target has two framebuffer objects: drawing goes into the first, and
 * ReadRgba blits it into a single-sampled second before fetching pixels. A GL name of 0 means
 * nothing is owned, so one Release serves the destructor, move assignment and a constructor that
 * fails halfway. The constructor and ReadTexturePixels hold a KeepFramebufferBinding, which puts
 * the caller's bindings back even when GlError is thrown.
 */
#include "gfx/Framebuffer.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace gfx {

namespace {

void RequireComplete(GLenum target, const char* what)
{
    GLenum status = glCheckFramebufferStatus(target);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        throw GlError(std::string(what) + " is incomplete (status " + std::to_string(status) + ")");
}

// Reads whatever is bound to GL_READ_FRAMEBUFFER, so the caller binds the source first. Row 0 of
// the result is GL's bottom row.
std::vector<std::uint8_t> ReadBound(int width, int height)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) *
                                     static_cast<std::size_t>(height) * 4);
    // Alignment 1 packs rows without padding, as the vector's size assumes. Under an alignment of
    // 8, a row of 3 pixels (12 bytes) would take 16 and the read would run past the end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    CheckGl("reading pixels");
    return pixels;
}

void FlipRows(std::vector<std::uint8_t>& pixels, int width, int height)
{
    std::size_t stride = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> row(stride);
    // Swaps rows from both ends towards the middle. With height 5, rows 0 and 4 then 1 and 3
    // change places, and row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = pixels.data() + static_cast<std::size_t>(y) * stride;
        std::uint8_t* b = pixels.data() + static_cast<std::size_t>(height - 1 - y) * stride;
        std::memcpy(row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row.data(), stride);
    }
}

} // namespace

Framebuffer::Framebuffer(int w, int h, FramebufferOptions options) : width(w), height(h)
{
    if (w <= 0 || h <= 0)
        throw GlError("framebuffer: empty size " + std::to_string(w) + " x " + std::to_string(h));
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // A request for 8 samples on a driver that offers 4 becomes 4, and a negative one becomes 0,
    // which means no resolve framebuffer.
    samples = std::clamp(options.Samples, 0, static_cast<int>(maxSamples));

    KeepFramebufferBinding keep;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    colour = MakeRenderbuffer(GL_RGBA8, samples, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    if (options.DepthStencil) {
        depth = MakeRenderbuffer(GL_DEPTH24_STENCIL8, samples, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  depth);
    }
    // The destructor does not run for an object whose constructor throws, so the GL objects made
    // so far are deleted here before the error goes on.
    try {
        RequireComplete(GL_FRAMEBUFFER, "framebuffer");
        if (samples > 0) {
            glGenFramebuffers(1, &resolveFbo);
            glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
            // The resolve side has no samples and the same format and size, as a multisample blit
            // needs. It gets no depth buffer because only colour is read.
            resolveColour = MakeRenderbuffer(GL_RGBA8, 0, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                      resolveColour);
            RequireComplete(GL_FRAMEBUFFER, "framebuffer (resolve)");
        }
        CheckGl("framebuffer");
    } catch (...) {
        Release();
        throw;
    }
}

Framebuffer::~Framebuffer()
{
    Release();
}

void Framebuffer::Release()
{
    GLuint rbs[] = {colour, depth, resolveColour};
    for (GLuint rb : rbs)
        if (rb != 0)
            glDeleteRenderbuffers(1, &rb);
    GLuint fbs[] = {fbo, resolveFbo};
    for (GLuint fb : fbs)
        if (fb != 0)
            glDeleteFramebuffers(1, &fb);
    // Zeroed names make a second Release harmless and mark the object as empty for Bind and
    // ReadRgba.
    fbo = colour = depth = resolveFbo = resolveColour = 0;
}

// The source's names become 0, so its destructor deletes nothing. It keeps its sizes, but Bind and
// ReadRgba throw on it.
Framebuffer::Framebuffer(Framebuffer&& other) noexcept
    : fbo(std::exchange(other.fbo, 0)), colour(std::exchange(other.colour, 0)),
      depth(std::exchange(other.depth, 0)), resolveFbo(std::exchange(other.resolveFbo, 0)),
      resolveColour(std::exchange(other.resolveColour, 0)), width(other.width),
      height(other.height), samples(other.samples)
{
}

Framebuffer& Framebuffer::operator=(Framebuffer&& other) noexcept
{
    // Without this test, self-assignment would delete the very objects it is meant to keep.
    if (this != &other) {
        Release();
        fbo = std::exchange(other.fbo, 0);
        colour = std::exchange(other.colour, 0);
        depth = std::exchange(other.depth, 0);
        resolveFbo = std::exchange(other.resolveFbo, 0);
        resolveColour = std::exchange(other.resolveColour, 0);
        width = other.width;
        height = other.height;
        samples = other.samples;
    }
    return *this;
}

void Framebuffer::Bind() const
{
    // Name 0 is the default framebuffer, so binding it for an empty or moved-from object would
    // quietly draw to the window.
    if (fbo == 0)
        throw GlError("framebuffer used before it was made");
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, width, height);
}

std::vector<std::uint8_t> Framebuffer::ReadRgba()
{
    if (fbo == 0)
        throw GlError("framebuffer read before it was made");
    GLuint source = fbo;
    if (samples > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        source = resolveFbo;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    std::vector<std::uint8_t> pixels = ReadBound(width, height);
    // The steps above may have left the read and draw bindings on different framebuffers; this
    // points both at the drawing one again.
    Bind();
    // GL counts rows from the bottom; screens and image files count them from the top.
    FlipRows(pixels, width, height);
    return pixels;
}

std::vector<std::uint8_t> ReadTexturePixels(const Texture& texture)
{
    if (!texture.IsValid())
        throw GlError("reading an empty texture");
    // ReadBound fetches four bytes per pixel as GL_RGBA, so single-channel textures are refused.
    if (texture.Format() != PixelFormat::Rgba8)
        throw GlError("reading back a texture that is not RGBA");
    KeepFramebufferBinding keep;
    GLuint fb = 0;
    glGenFramebuffers(1, &fb);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fb);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.Id(),
                           0);
    std::vector<std::uint8_t> pixels;
    try {
        RequireComplete(GL_READ_FRAMEBUFFER, "texture read-back target");
        // The rows are not flipped: texture row 0 is the first one uploaded and also the first one
        // glReadPixels returns.
        pixels = ReadBound(texture.Width(), texture.Height());
    } catch (...) {
        glDeleteFramebuffers(1, &fb);
        throw;
    }
    glDeleteFramebuffers(1, &fb);
    return pixels;
}

// The caller owns the returned name. It stays bound to GL_RENDERBUFFER, and KeptFrame::MakeSamples
// relies on that when it asks for the sample count of the buffer made last.
GLuint MakeRenderbuffer(GLenum internalFormat, int samples, int width, int height)
{
    GLuint rb = 0;
    glGenRenderbuffers(1, &rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    if (samples > 0)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, internalFormat, width, height);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, internalFormat, width, height);
    return rb;
}

// The two bindings are saved apart because they can differ, while binding GL_FRAMEBUFFER
// overwrites both. The viewport is not saved.
KeepFramebufferBinding::KeepFramebufferBinding()
{
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
}

KeepFramebufferBinding::~KeepFramebufferBinding()
{
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
}

void BindDefaultFramebuffer(int width, int height)
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The viewport does not follow the binding, so it would otherwise keep the size of the
    // previous target.
    glViewport(0, 0, width, height);
}

} // namespace gfx
