// The UI's picture kept between frames, so that a frame in which only the 3D view moves (the
// turn marker pulsing under a UI that stands still) lays the kept picture over the scene
// instead of painting every box and glyph again.
#pragma once

#include "gfx/Gl.h"
#include "gfx/Scene.h"
#include "gfx/Shader.h"
#include "ui/DrawList.h"

#include <cstddef>

namespace gfx {

class UiPainter;

// Draws the UI over whatever is in the bound framebuffer. A frame that expects the same UI in
// the frames after it (the scene moves under a UI that stands still) paints it into a
// transparent texture of premultiplied colour, the painter's own blend making it the UI's
// picture over nothing, and lays that over the target with the same blend, only on the
// tiles where it has anything; later frames with the same draw list only lay it over. Any
// other frame is painted straight into the target, as the painter alone would. Not
// copyable; GL objects are made when first needed.
class UiLayer {
  public:
    // The painter must be initialised and outlive the layer.
    explicit UiLayer(UiPainter& painter);
    ~UiLayer();
    UiLayer(const UiLayer&) = delete;
    UiLayer& operator=(const UiLayer&) = delete;

    // Draws `list` into the bound framebuffer, whose size is the list's screen size; `still`
    // when the next frames are expected to show the same list. Throws GlError when the
    // kept picture cannot be made.
    void Draw(ui::DrawList list, bool still);
    // Whether the kept picture shows `list`, so that a Draw of it would only lay it over.
    bool Holds(const ui::DrawList& list) const { return kept && list == last; }
    // Lays the kept picture over the bound framebuffer only inside `within` (pixels from the
    // lower left corner), as a Draw of the list it Holds would there.
    void Reuse(const PixelRect& within);

    // How the last Draw put the UI on the target.
    enum class Way {
        Painted, // straight into the target
        Kept,    // into the kept picture, then laid over
        Reused,  // the kept picture laid over: the painter did not run
    };
    Way LastWay() const { return way; }
    UiPainter& Painter() const { return painter; }
    // Bytes of GL memory the kept picture takes (4 a pixel; none before it is first needed).
    std::size_t Bytes() const;
    // The squares of 32 pixels the kept picture covers, the only ones it is laid over.
    int InkedTiles() const { return inkedTiles; }

  private:
    void Keep();
    void FindInk();
    void LayOver(const PixelRect* within);
    void Release();

    UiPainter& painter;
    ui::DrawList last; // the list last drawn
    bool kept = false; // the texture holds `last`'s picture
    Way way = Way::Painted;
    Shader program;
    GLuint framebuffer = 0, texture = 0, vao = 0, corners = 0;
    int vertexCount = 0; // of the rectangles the kept picture is laid over by
    int inkedTiles = 0;
    int width = 0, height = 0;
};

} // namespace gfx
