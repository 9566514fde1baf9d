// The 3D scene's picture kept between frames, so that a frame in which only a small thing
// moves copies it instead of drawing the lit scene and its shadows again.
#pragma once

#include "gfx/Gl.h"
#include "gfx/Scene.h"
#include "gfx/Shader.h"

#include <cstddef>

namespace gfx {

// Colour and depth of one viewport, drawn with one sample a pixel into two textures: the
// colour is copied to the screen every frame, the depth lets what is drawn over it hide behind
// the kept surfaces. Once the scene stands still the picture can be smoothed: drawn again
// multisampled and resolved into a third texture, which is then the one shown, while the
// one-sample picture stays the source that later frames draw into in part and that the next
// smoothing reads. Not copyable; GL objects are made on the first Resize, the multisampled
// ones only while smoothing.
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

    // Makes the one-sample picture the drawing target, viewport the whole frame; the picture
    // shown is that one again.
    void BindForDrawing();
    // Makes the multisampled buffers the drawing target, viewport the whole frame, cleared to
    // `clear`; the scene drawn into them must be the one the one-sample picture holds. False,
    // with nothing bound, when the driver can make no multisampled buffers.
    bool BeginSmoothing(const base::Color& clear);
    // After the scene is drawn over BeginSmoothing: its colour resolved into the smooth
    // picture, which is then the one shown, and the multisampled buffers let go. The kept
    // depth stays the one-sample picture's. Changes the framebuffer bindings.
    void EndSmoothing();
    // Copies the colour of a part of the picture into the framebuffer `target`, in which the
    // picture's lower left corner lies at (x, y), and leaves `target` bound. It is drawn, not
    // blitted: Mesa's software rasteriser does a blit as a batch of drawing of its own, which
    // wakes every one of its threads once more a frame. Changes the viewport, the program and
    // the blend, depth, cull and stencil tests; the scissor test applies.
    void CopyColourTo(GLuint target, int x, int y, const PixelRect& part);

    // The one-sample picture's colour and depth.
    GLuint ColourTexture() const { return colourTexture; }
    GLuint DepthTexture() const { return depthTexture; }
    int Width() const { return width; }
    int Height() const { return height; }
    int Samples() const { return samples; }
    // Bytes of GL memory the buffers take now (colour 4 bytes a sample, depth 2; the smooth
    // picture 4 a pixel once made).
    std::size_t Bytes() const;

  private:
    void Release();
    void MakeSamples();
    void ReleaseSamples();

    GLuint resolved = 0; // framebuffer of the two textures
    GLuint colourTexture = 0, depthTexture = 0;
    GLuint smoothed = 0, smoothTexture = 0; // the smooth picture's framebuffer and colour
    bool smooth = false;
    Shader copy; // made on the first copy
    GLuint copyVao = 0;
    GLint copyRect = -1, copyOrigin = -1;
    GLuint multisampled = 0; // framebuffer of the two renderbuffers, when samples > 0
    GLuint colourSamples = 0, depthSamples = 0;
    int width = 0, height = 0, samples = 0, askedSamples = -1;
    bool samplesFailed = false; // the driver could make no multisampled buffers of this size
};

} // namespace gfx
