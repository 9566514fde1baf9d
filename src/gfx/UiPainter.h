// Draws the UI panel's draw list: rounded boxes with borders, text and images, in a few calls.
#pragma once

#include "gfx/GlyphAtlas.h"
#include "gfx/Shader.h"
#include "gfx/Texture.h"
#include "gfx/UiShader.h"
#include "ui/DrawList.h"

#include <glm/vec4.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace gfx {

// The UI painter. Every command of a frame becomes one instance of a unit quad; boxes get
// their rounded corners, borders and anti-aliased edges from signed distances in the
// shader, glyphs come from an atlas rasterised at the size they appear on screen, and clips
// (overflow hidden, rounded and transformed) are tested per pixel against a small table.
// Each kind of quad has a program of its own, with and without the clip test (a software
// rasteriser runs every branch of a shader for every fragment), so a frame is one instanced
// draw call per run of one kind, clipped or not, and picture. What cannot change a pixel is
// never drawn: whatever lies under an opaque box over the whole screen (a clear instead),
// quads wholly outside their clip, and clips that hold the whole screen.
//
// Colours are blended premultiplied over what is already in the target, so a 3D scene drawn
// first shows through transparent backgrounds.
class UiPainter {
  public:
    UiPainter();
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    // Makes the buffers; `font` rasterises glyphs and must outlive the painter. Throws
    // GlError when the driver cannot.
    void Init(const ui::Font& font);
    bool IsReady() const { return vao != 0; }

    // Draws the list into the bound framebuffer, whose size is the list's screen size (the
    // viewport is set to it). Each program is compiled when a frame first needs it (a start
    // compiles only what its first screen uses). Throws GlError if used before Init, or when
    // the driver cannot compile a program.
    void Draw(const ui::DrawList& list);

    // What the last Draw did, for tests and benchmarks.
    struct Stats {
        int DrawCalls = 0;
        int Clears = 0; // an opaque box over the whole screen is drawn as a clear
        int Instances = 0;
        int Images = 0; // textures of images kept on the GPU
    };
    const Stats& LastStats() const { return stats; }

    // The per-instance data of one quad, as the shader reads it (public for the layout check).
    struct Instance;

  private:
    struct Batch {
        int First = 0, Count = 0;
        int Variant = 0; // a uishader::Variant
        const Texture* Image = nullptr;
    };
    struct CachedImage {
        std::weak_ptr<const ui::Image> Source;
        Texture Tex;
    };

    void FindHiddenWork(const ui::DrawList& list);
    int EffectiveClip(int clip) const;
    bool Collect(const ui::DrawList& list);
    void AddBox(const ui::BoxCommand& box);
    bool AddText(const ui::TextCommand& text);
    void AddImage(const ui::ImageCommand& image);
    void Emit(const Instance& instance, uishader::Program program, const Texture* image);
    const Texture& ImageTexture(const std::shared_ptr<const ui::Image>& image);
    void UploadClips(const ui::DrawList& list);
    void BindInstances(int first);
    void UseProgram(int variant, const ui::DrawList& list);

    std::array<Shader, uishader::VariantCount> programs;
    const ui::Font* font = nullptr;
    std::unique_ptr<GlyphAtlas> atlas;
    std::unordered_map<std::uint64_t, CachedImage> images;
    std::vector<Instance> instances;
    std::vector<Batch> batches;
    std::vector<float> clipTable;
    // Of the frame being drawn: the clip each clip stands for once those that cover the
    // screen are left out; the first command not hidden under an opaque box over the whole
    // screen; that box's colour.
    std::vector<int> clipOf;
    std::vector<glm::vec4> clipBounds; // on screen, by clip: x0, y0, x1, y1
    std::size_t firstShown = 0;
    std::optional<base::Color> cover;
    GLuint vao = 0, quadBuffer = 0, instanceBuffer = 0, clipTexture = 0;
    std::size_t instanceCapacity = 0;
    int clipRows = 0;
    Texture blankImage;
    std::array<GLint, uishader::VariantCount> screenUniforms{};
    Stats stats;
};

// Sets the state the painter draws with: premultiplied colour over the target, nothing
// else tested. A kept picture of the UI is laid over with the same.
void UseUiBlend();

} // namespace gfx
