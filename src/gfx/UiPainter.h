// Draws the UI panel's draw list: rounded boxes with borders, text and images, in a few calls.
#pragma once

#include "gfx/GlyphAtlas.h"
#include "gfx/Shader.h"
#include "gfx/Texture.h"
#include "ui/DrawList.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace gfx {

// The UI painter. Every command of a frame becomes one instance of a unit quad; boxes get
// their rounded corners, borders and anti-aliased edges from signed distances in the
// shader, glyphs come from an atlas rasterised at the size they appear on screen, and clips
// (overflow hidden, rounded and transformed) are tested per pixel against a small table.
// So a frame is one instanced draw call, plus one for each change of image.
//
// Colours are blended premultiplied over what is already in the target, so a 3D scene drawn
// first shows through transparent backgrounds.
class UiPainter {
  public:
    UiPainter();
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    // Compiles the shader and makes the buffers; `font` rasterises glyphs and must outlive
    // the painter. Throws GlError when the driver cannot.
    void Init(const ui::Font& font);
    bool IsReady() const { return shader.IsReady(); }

    // Draws the list into the bound framebuffer, whose size is the list's screen size (the
    // viewport is set to it). Throws GlError if used before Init.
    void Draw(const ui::DrawList& list);

    // What the last Draw did, for tests and benchmarks.
    struct Stats {
        int DrawCalls = 0;
        int Instances = 0;
        int Images = 0; // textures of images kept on the GPU
    };
    const Stats& LastStats() const { return stats; }

    // The per-instance data of one quad, as the shader reads it (public for the layout check).
    struct Instance;

  private:
    struct Batch {
        int First = 0, Count = 0;
        const Texture* Image = nullptr;
    };
    struct CachedImage {
        std::weak_ptr<const ui::Image> Source;
        Texture Tex;
    };

    bool Collect(const ui::DrawList& list);
    void AddBox(const ui::BoxCommand& box);
    bool AddText(const ui::TextCommand& text);
    void AddImage(const ui::ImageCommand& image);
    void Emit(const Instance& instance, const Texture* image);
    const Texture& ImageTexture(const std::shared_ptr<const ui::Image>& image);
    void UploadClips(const ui::DrawList& list);
    void BindInstances(int first);

    Shader shader;
    const ui::Font* font = nullptr;
    std::unique_ptr<GlyphAtlas> atlas;
    std::unordered_map<std::uint64_t, CachedImage> images;
    std::vector<Instance> instances;
    std::vector<Batch> batches;
    std::vector<float> clipTable;
    GLuint vao = 0, quadBuffer = 0, instanceBuffer = 0, clipTexture = 0;
    std::size_t instanceCapacity = 0;
    int clipRows = 0;
    Texture blankImage;
    GLint screenUniform = -1;
    Stats stats;
};

} // namespace gfx
