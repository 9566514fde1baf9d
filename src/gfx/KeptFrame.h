// The 3D scene's picture kept between frames, so that a frame in which only a small thing
// moves copies it instead of drawing the lit scene and its shadows again.
#pragma once

#include "gfx/Gl.h"
#include "gfx/Scene.h"
#include "gfx/Shader.h"

#include <cstddef>

namespace gfx {

// Colour and depth of one viewport, drawn multisampled when asked and then resolved into two
// single-sampled textures: the colour is copied to the screen every frame, the depth lets
// what is drawn over it hide behind the kept surfaces. Not copyable; GL objects are made on
// the first Resize, the multisampled ones when drawing needs them.
class KeptFrame {
  public:
    KeptFrame() = default;
    ~KeptFrame();
    KeptFrame(const KeptFrame&) = delete;
    KeptFrame& operator=(const KeptFrame&) = delete;

    // Makes the buffers for this size and sample count (0: none) unless they already are;
    // false when nothing changed. Where the driver cannot make as many samples it gets fewer,
    // or none. Throws GlError when the resolved picture cannot be made.
    bool Resize(int width, int height, int samples);
    // Whether Resize with these would change nothing.
    bool Fits(int width, int height, int samples) const;

    // Makes the drawing buffers the target, viewport the whole frame: the multisampled ones
    // (made if there are none) or the resolved picture itself.
    void BindForDrawing(bool multisampled);
    // Lets go of the multisampled buffers (the resolved picture stays).
    void ReleaseSamples();
    // After drawing: the multisampled buffers resolved into the textures. Leaves the
    // drawing buffers bound for reading.
    void Resolve() const;
    // Copies the colour of a part of the picture into the framebuffer `target`, in which the
    // picture's lower left corner lies at (x, y), and leaves `target` bound. It is drawn, not
    // blitted: Mesa's software rasteriser does a blit as a batch of drawing of its own, which
    // wakes every one of its threads once more a frame. Changes the viewport, the program and
    // the blend, depth, cull and stencil tests; the scissor test applies.
    void CopyColourTo(GLuint target, int x, int y, const PixelRect& part);

    GLuint DepthTexture() const { return depthTexture; }
    int Width() const { return width; }
    int Height() const { return height; }
    int Samples() const { return samples; }
    // Bytes of GL memory the buffers take now (colour 4 bytes a sample, depth 2).
    std::size_t Bytes() const;

  private:
    void Release();
    void MakeSamples();

    GLuint resolved = 0; // framebuffer of the two textures
    GLuint colourTexture = 0, depthTexture = 0;
    Shader copy; // made on the first copy
    GLuint copyVao = 0;
    GLint copyRect = -1, copyOrigin = -1;
    GLuint multisampled = 0; // framebuffer of the two renderbuffers, when samples > 0
    GLuint colourSamples = 0, depthSamples = 0;
    int width = 0, height = 0, samples = 0, askedSamples = -1;
    bool samplesFailed = false; // the driver could make no multisampled buffers of this size
};

} // namespace gfx
