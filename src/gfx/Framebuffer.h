// Off-screen render targets: screenshots, tests and reading pixels back from a texture.
#pragma once

#include "gfx/Gl.h"
#include "gfx/Texture.h"

#include <cstdint>
#include <vector>

namespace gfx {

struct FramebufferOptions {
    // Multisampling (0 = none). A multisampled target is resolved by a blit before reading:
    // reading a multisampled buffer directly gives unsmoothed pixels. Clamped to what the
    // driver offers.
    int Samples = 0;
    // A depth and stencil buffer, for 3D drawing and stencil clipping.
    bool DepthStencil = true;
};

// An owned framebuffer object with an RGBA8 colour buffer (move-only).
class Framebuffer {
  public:
    Framebuffer() = default;
    // Throws GlError if the driver cannot make it complete.
    Framebuffer(int width, int height, FramebufferOptions options = {});
    ~Framebuffer();
    Framebuffer(Framebuffer&& other) noexcept;
    Framebuffer& operator=(Framebuffer&& other) noexcept;
    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;

    // Makes this the target of drawing and sets the viewport to its whole size.
    void Bind() const;

    // The colour buffer's pixels, RGBA, rows top to bottom as seen on screen (a frame drawn
    // with y growing downwards reads upright). Resolves multisampling first. Leaves this
    // framebuffer bound for drawing.
    std::vector<std::uint8_t> ReadRgba();

    int Width() const { return width; }
    int Height() const { return height; }
    int Samples() const { return samples; }
    GLuint Id() const { return fbo; }

  private:
    void Release();

    GLuint fbo = 0;
    GLuint colour = 0; // renderbuffer
    GLuint depth = 0;  // renderbuffer
    GLuint resolveFbo = 0;
    GLuint resolveColour = 0;
    int width = 0;
    int height = 0;
    int samples = 0;
};

// Reads a texture's pixels back through a temporary off-screen target (this works for any
// texture the GL can render to, also one whose pixels the CPU never had). Rows in upload
// order. Restores the framebuffer that was bound before.
std::vector<std::uint8_t> ReadTexturePixels(const Texture& texture);

// Binds the window's own framebuffer (or the context's surface off screen) for drawing.
void BindDefaultFramebuffer(int width, int height);

// A renderbuffer of the given format, multisampled when samples > 0.
GLuint MakeRenderbuffer(GLenum internalFormat, int samples, int width, int height);

// Keeps the framebuffer bindings of its caller and puts them back when it goes.
class KeepFramebufferBinding {
  public:
    KeepFramebufferBinding();
    ~KeepFramebufferBinding();
    KeepFramebufferBinding(const KeepFramebufferBinding&) = delete;
    KeepFramebufferBinding& operator=(const KeepFramebufferBinding&) = delete;

  private:
    GLint draw = 0;
    GLint read = 0;
};

} // namespace gfx
