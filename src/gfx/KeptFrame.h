// The 3D scene's picture kept between frames, so that a frame in which only a small thing
// moves copies it instead of drawing the lit scene and its shadows again.
#pragma once

#include "gfx/Gl.h"

#include <cstddef>

namespace gfx {

// Colour and depth of one viewport, drawn multisampled when asked and then resolved into two
// single-sampled textures: the colour is copied to the screen every frame, the depth lets
// what is drawn over it hide behind the kept surfaces. Move-only; GL objects are made on the
// first Resize.
class KeptFrame {
  public:
    KeptFrame() = default;
    ~KeptFrame();
    KeptFrame(const KeptFrame&) = delete;
    KeptFrame& operator=(const KeptFrame&) = delete;

    // Makes the buffers for this size and sample count (0: none) unless they already are;
    // false when nothing changed. A multisampled set the driver cannot make falls back to
    // fewer samples. Throws GlError when even a single-sampled one cannot be made.
    bool Resize(int width, int height, int samples);

    // Makes the drawing buffers the target, viewport the whole frame.
    void BindForDrawing() const;
    // After drawing: the multisampled buffers resolved into the textures. Leaves the
    // drawing buffers bound for reading.
    void Resolve() const;
    // Copies the colour into the framebuffer `target` with its lower left corner at (x, y).
    void CopyColourTo(GLuint target, int x, int y) const;

    GLuint DepthTexture() const { return depthTexture; }
    int Width() const { return width; }
    int Height() const { return height; }
    int Samples() const { return samples; }
    // Bytes of GL memory the buffers take (as the driver stores them: 4 bytes a depth value).
    std::size_t Bytes() const;

  private:
    void Release();

    GLuint resolved = 0; // framebuffer of the two textures
    GLuint colourTexture = 0, depthTexture = 0;
    GLuint multisampled = 0; // framebuffer of the two renderbuffers, when samples > 0
    GLuint colourSamples = 0, depthSamples = 0;
    int width = 0, height = 0, samples = 0, askedSamples = -1;
};

} // namespace gfx
