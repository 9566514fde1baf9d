#include "gfx/UiPainter.h"

#include "gfx/UiShader.h"

#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace gfx {

struct UiPainter::Instance {
    float Linear[4] = {1, 0, 0, 1}; // column 0, column 1 of the local-to-screen matrix
    float Place[4] = {0, 0, 0, 0};  // translation; the quad's width and height
    float Shade[4] = {1, -1, 0, 1}; // opacity, clip, edge margin, local units per pixel
    float Fill[4] = {0, 0, 0, 0};
    float Shape[4] = {0, 0, 0, 0};  // a box's corner radii; a glyph's texture rectangle
    float Origin[4] = {0, 0, 0, 0}; // a glyph's or picture's top left (a box's is at 0, 0)
    float Border[4] = {0, 0, 0, 0};
    std::uint32_t Sides[4] = {0, 0, 0, 0};
};

namespace {

// The edge of a box or picture fades over about one pixel; its quad grows by this much.
constexpr float EdgeMargin = 1.5f;

std::uint32_t Pack(const base::Color& c)
{
    base::Color32 b = c.To32();
    return static_cast<std::uint32_t>(b.R) | static_cast<std::uint32_t>(b.G) << 8 |
           static_cast<std::uint32_t>(b.B) << 16 | static_cast<std::uint32_t>(b.A) << 24;
}

void SetColor(float (&out)[4], const base::Color& c)
{
    out[0] = c.R;
    out[1] = c.G;
    out[2] = c.B;
    out[3] = c.A;
}

// Pixels on screen per local pixel; 0 for a transform that flattens everything.
float ScaleOf(const ui::Affine& m)
{
    float det = m[0][0] * m[1][1] - m[1][0] * m[0][1];
    return std::sqrt(std::abs(det));
}

// Fills the transform, opacity and clip of an instance, and the margin its edge fades in
// unless it is a glyph's (whose mask fades by itself); false when it would draw nothing.
bool Place(UiPainter::Instance& out, const ui::Affine& m, bool fades, float opacity, int clip)
{
    float scale = ScaleOf(m);
    if (scale < 1e-6f || opacity <= 0)
        return false;
    out.Linear[0] = m[0][0];
    out.Linear[1] = m[0][1];
    out.Linear[2] = m[1][0];
    out.Linear[3] = m[1][1];
    out.Place[0] = m[2][0];
    out.Place[1] = m[2][1];
    out.Shade[0] = std::min(opacity, 1.0f);
    out.Shade[1] = static_cast<float>(clip);
    out.Shade[2] = fades ? EdgeMargin / scale : 0;
    out.Shade[3] = 1 / scale;
    return true;
}

// The screen rectangle (x0, y0, x1, y1) round a local one under a transform.
glm::vec4 ScreenBounds(const ui::Affine& m, glm::vec2 origin, glm::vec2 size)
{
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (int i = 0; i < 4; ++i) {
        const glm::vec2 local = origin + size * glm::vec2(i & 1, i >> 1);
        const glm::vec2 p(m * glm::vec3(local, 1));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo, hi};
}

bool AxisAligned(const ui::Affine& m)
{
    return std::abs(m[0][1]) < 1e-6f && std::abs(m[1][0]) < 1e-6f && m[0][0] > 0 && m[1][1] > 0 &&
           std::abs(m[0][0] - m[1][1]) < 1e-4f * m[0][0];
}

bool HasVisibleBorder(const ui::BoxCommand& box)
{
    const ui::Sides& b = box.Border;
    return (b.Top > 0 && box.BorderColors.Top.A > 0) ||
           (b.Right > 0 && box.BorderColors.Right.A > 0) ||
           (b.Bottom > 0 && box.BorderColors.Bottom.A > 0) ||
           (b.Left > 0 && box.BorderColors.Left.A > 0);
}

// Whether an upright, unscaled, square-cornered rectangle covers every pixel of the screen:
// then its edge is off screen and every pixel's coverage is exactly 1.
bool CoversScreen(const ui::Affine& m, glm::vec2 size, const ui::Corners& r, int width, int height)
{
    return m[0][0] == 1 && m[1][1] == 1 && m[0][1] == 0 && m[1][0] == 0 && m[2][0] <= 0 &&
           m[2][1] <= 0 && m[2][0] + size.x >= static_cast<float>(width) &&
           m[2][1] + size.y >= static_cast<float>(height) && r.TopLeft == 0 && r.TopRight == 0 &&
           r.BottomRight == 0 && r.BottomLeft == 0;
}

// The picture's pixels with colour multiplied by alpha, so that filtering never bleeds the
// colour of transparent texels into the edge.
std::vector<std::uint8_t> Premultiply(const ui::Image& image)
{
    std::vector<std::uint8_t> px = image.Pixels();
    for (std::size_t i = 0; i + 3 < px.size(); i += 4) {
        unsigned a = px[i + 3];
        for (std::size_t c = 0; c < 3; ++c)
            px[i + c] = static_cast<std::uint8_t>((px[i + c] * a + 127) / 255);
    }
    return px;
}

} // namespace

UiPainter::UiPainter() = default;

UiPainter::~UiPainter()
{
    if (vao != 0)
        glDeleteVertexArrays(1, &vao);
    GLuint buffers[] = {quadBuffer, instanceBuffer};
    for (GLuint b : buffers)
        if (b != 0)
            glDeleteBuffers(1, &b);
    if (clipTexture != 0)
        glDeleteTextures(1, &clipTexture);
}

void UiPainter::Init(const ui::Font& textFont)
{
    font = &textFont;
    atlas = std::make_unique<GlyphAtlas>(textFont);
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    const float corners[] = {0, 0, 1, 0, 0, 1, 1, 1};
    glGenBuffers(1, &quadBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenBuffers(1, &instanceBuffer);
    for (GLuint loc = 1; loc <= 8; ++loc) {
        glEnableVertexAttribArray(loc);
        glVertexAttribDivisor(loc, 1);
    }
    glBindVertexArray(0);

    glGenTextures(1, &clipTexture);
    glBindTexture(GL_TEXTURE_2D, clipTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    // Bound where no picture is, so that no program ever samples a missing texture.
    blankImage = Texture::FromRgba(1, 1, white, {Filter::Trilinear, Wrap::Clamp, 1});
    glUseProgram(0);
    CheckGl("UI painter set-up");
}

void UiPainter::Draw(const ui::DrawList& list)
{
    if (!IsReady())
        throw GlError("UI painter: Draw before Init");
    stats = {};
    if (list.ScreenWidth <= 0 || list.ScreenHeight <= 0) {
        glUseProgram(0);
        return;
    }
    // Pictures whose last owner let go are dropped with their textures.
    std::erase_if(images, [](const auto& entry) { return entry.second.Source.expired(); });

    FindHiddenWork(list);
    // A frame whose glyphs do not all fit gets a fresh atlas and is collected once more.
    if (!Collect(list)) {
        atlas->Clear();
        Collect(list);
    }
    atlas->Upload();
    UploadClips(list);

    glViewport(0, 0, list.ScreenWidth, list.ScreenHeight);
    UseUiBlend();
    if (cover) {
        glClearColor(cover->R, cover->G, cover->B, cover->A);
        glClear(GL_COLOR_BUFFER_BIT);
        ++stats.Clears;
    }

    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    std::size_t bytes = instances.size() * sizeof(Instance);
    if (instances.size() > instanceCapacity) {
        instanceCapacity = std::max(instances.size(), instanceCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity * sizeof(Instance)),
                     nullptr, GL_STREAM_DRAW);
    }
    if (bytes > 0)
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());

    atlas->Tex().Bind(0);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, clipTexture);
    for (const Batch& batch : batches) {
        UseProgram(batch.Variant, list);
        (batch.Image ? *batch.Image : blankImage).Bind(1);
        BindInstances(batch.First);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, batch.Count);
        ++stats.DrawCalls;
    }
    stats.Instances = static_cast<int>(instances.size());
    stats.Images = static_cast<int>(images.size());

    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(0);
}

void UiPainter::UseProgram(int variant, const ui::DrawList& list)
{
    Shader& program = programs[static_cast<std::size_t>(variant)];
    if (!program.IsReady()) {
        const auto kind = static_cast<uishader::Program>(variant % uishader::ProgramCount);
        program.Init("ui", uishader::VertexSource(kind),
                     uishader::FragmentSource(kind, variant >= uishader::ProgramCount));
        program.Use();
        glUniform1i(program.Uniform("uAtlas"), 0);
        glUniform1i(program.Uniform("uImage"), 1);
        glUniform1i(program.Uniform("uClips"), 2);
        screenUniforms[static_cast<std::size_t>(variant)] = program.Uniform("uScreen");
    }
    program.Use();
    glUniform2f(screenUniforms[static_cast<std::size_t>(variant)],
                static_cast<float>(list.ScreenWidth), static_cast<float>(list.ScreenHeight));
}

// ES 3.0 has no base instance, so each batch points the instance attributes at its own
// first instance.
void UiPainter::BindInstances(int first)
{
    auto at = [first](std::size_t offset) {
        return reinterpret_cast<const void*>(static_cast<std::size_t>(first) * sizeof(Instance) +
                                             offset);
    };
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, Linear)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, Place)));
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, Shade)));
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, Fill)));
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, Shape)));
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, Origin)));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, Border)));
    glVertexAttribIPointer(8, 4, GL_UNSIGNED_INT, stride, at(offsetof(Instance, Sides)));
}

// Software rasterisers pay for every fragment, so what cannot change a pixel is left out
// here: clips that cover the whole screen (their coverage is 1 everywhere), and everything
// under the last opaque box that fills the screen, which becomes a clear to its colour.
void UiPainter::FindHiddenWork(const ui::DrawList& list)
{
    const int w = list.ScreenWidth, h = list.ScreenHeight;
    clipOf.assign(list.Clips.size(), -1);
    for (std::size_t i = 0; i < list.Clips.size(); ++i) {
        const ui::ClipShape& clip = list.Clips[i];
        const int parent = clip.Parent >= 0 && static_cast<std::size_t>(clip.Parent) < i
                               ? clipOf[static_cast<std::size_t>(clip.Parent)]
                               : clip.Parent;
        clipOf[i] = CoversScreen(clip.Transform, clip.Size, clip.Radii, w, h) ? parent
                                                                              : static_cast<int>(i);
    }
    // Where each clip lets anything through: its rectangle and a pixel of fading edge, within
    // its parent's.
    clipBounds.assign(list.Clips.size(), glm::vec4(0));
    for (std::size_t i = 0; i < list.Clips.size(); ++i) {
        const ui::ClipShape& clip = list.Clips[i];
        glm::vec4 b =
            ScreenBounds(clip.Transform, glm::vec2(0), clip.Size) + glm::vec4(-1, -1, 1, 1);
        if (clip.Parent >= 0 && static_cast<std::size_t>(clip.Parent) < i) {
            const glm::vec4& outer = clipBounds[static_cast<std::size_t>(clip.Parent)];
            b = glm::vec4(glm::max(glm::vec2(b), glm::vec2(outer)),
                          glm::min(glm::vec2(b.z, b.w), glm::vec2(outer.z, outer.w)));
        }
        clipBounds[i] = b;
    }
    firstShown = 0;
    cover.reset();
    for (std::size_t i = list.Commands.size(); i-- > 0;) {
        const auto* box = std::get_if<ui::BoxCommand>(&list.Commands[i]);
        if (box && box->Background.A >= 1 && box->Opacity >= 1 && !HasVisibleBorder(*box) &&
            EffectiveClip(box->Clip) < 0 &&
            CoversScreen(box->Transform, box->Size, box->Radii, w, h)) {
            firstShown = i + 1;
            cover = box->Background;
            break;
        }
    }
}

int UiPainter::EffectiveClip(int clip) const
{
    return clip >= 0 && static_cast<std::size_t>(clip) < clipOf.size()
               ? clipOf[static_cast<std::size_t>(clip)]
               : clip;
}

bool UiPainter::Collect(const ui::DrawList& list)
{
    instances.clear();
    batches.clear();
    bool allGlyphsFit = true;
    for (std::size_t i = firstShown; i < list.Commands.size(); ++i) {
        const ui::DrawCommand& command = list.Commands[i];
        if (const auto* box = std::get_if<ui::BoxCommand>(&command))
            AddBox(*box);
        else if (const auto* text = std::get_if<ui::TextCommand>(&command))
            allGlyphsFit = AddText(*text) && allGlyphsFit;
        else if (const auto* image = std::get_if<ui::ImageCommand>(&command))
            AddImage(*image);
    }
    return allGlyphsFit;
}

void UiPainter::Emit(const Instance& instance, uishader::Program program, const Texture* image)
{
    const int clip = static_cast<int>(instance.Shade[1]);
    if (clip >= 0 && static_cast<std::size_t>(clip) < clipBounds.size()) {
        const float margin = instance.Shade[2];
        const ui::Affine m(instance.Linear[0], instance.Linear[1], 0, instance.Linear[2],
                           instance.Linear[3], 0, instance.Place[0], instance.Place[1], 1);
        const glm::vec4 quad =
            ScreenBounds(m, glm::vec2(instance.Origin[0], instance.Origin[1]) - margin,
                         glm::vec2(instance.Place[2], instance.Place[3]) + 2 * margin);
        const glm::vec4& open = clipBounds[static_cast<std::size_t>(clip)];
        if (quad.x >= open.z || quad.z <= open.x || quad.y >= open.w || quad.w <= open.y)
            return; // wholly outside its clip: every fragment would be dropped
    }
    const int variant = uishader::Variant(program, clip >= 0);
    if (batches.empty() || batches.back().Variant != variant || batches.back().Image != image)
        batches.push_back({static_cast<int>(instances.size()), 0, variant, image});
    ++batches.back().Count;
    instances.push_back(instance);
}

void UiPainter::AddBox(const ui::BoxCommand& box)
{
    const ui::Sides& b = box.Border;
    const bool hasBorder = HasVisibleBorder(box);
    if ((box.Background.A <= 0 && !hasBorder) || box.Size.x <= 0 || box.Size.y <= 0)
        return;
    Instance in;
    if (!Place(in, box.Transform, true, box.Opacity, EffectiveClip(box.Clip)))
        return;
    in.Place[2] = box.Size.x;
    in.Place[3] = box.Size.y;
    in.Shape[0] = box.Radii.TopLeft;
    in.Shape[1] = box.Radii.TopRight;
    in.Shape[2] = box.Radii.BottomRight;
    in.Shape[3] = box.Radii.BottomLeft;
    if (hasBorder) {
        in.Border[0] = std::max(b.Top, 0.0f);
        in.Border[1] = std::max(b.Right, 0.0f);
        in.Border[2] = std::max(b.Bottom, 0.0f);
        in.Border[3] = std::max(b.Left, 0.0f);
        in.Sides[0] = Pack(box.BorderColors.Top);
        in.Sides[1] = Pack(box.BorderColors.Right);
        in.Sides[2] = Pack(box.BorderColors.Bottom);
        in.Sides[3] = Pack(box.BorderColors.Left);
    }
    SetColor(in.Fill, box.Background);
    Emit(in, hasBorder ? uishader::Program::BorderedBox : uishader::Program::Box, nullptr);
}

// Glyphs are rasterised at the size they cover on screen. Upright text at an even scale is
// drawn texel for texel on whole pixels (the crispest it can be); rotated or stretched text
// is drawn from the same masks through linear filtering.
bool UiPainter::AddText(const ui::TextCommand& text)
{
    if (text.Color.A <= 0 || text.PixelSize <= 0)
        return true;
    Instance base;
    if (!Place(base, text.Transform, false, text.Opacity, EffectiveClip(text.Clip)))
        return true;
    SetColor(base.Fill, text.Color);
    const ui::Affine& m = text.Transform;
    float scale = ScaleOf(m);
    int raster = std::max(1, static_cast<int>(std::lround(text.PixelSize * scale)));
    bool upright = AxisAligned(m);
    float texelsPerLocal = upright ? scale : static_cast<float>(raster) / text.PixelSize;
    bool allFit = true;
    for (const ui::PositionedGlyph& glyph : text.Glyphs) {
        std::optional<AtlasGlyph> g = atlas->Find(text.Face, glyph.Codepoint, raster);
        if (!g) {
            allFit = false;
            continue;
        }
        if (g->Width == 0 || g->Height == 0)
            continue;
        Instance in = base;
        float x = glyph.Pen.x + g->Left / texelsPerLocal;
        float y = glyph.Pen.y - g->Top / texelsPerLocal;
        if (upright) {
            // Snap the pen to the pixel grid, then step back into local pixels.
            float sx = std::round(m[0][0] * glyph.Pen.x + m[2][0]) + static_cast<float>(g->Left);
            float sy = std::round(m[1][1] * glyph.Pen.y + m[2][1]) - static_cast<float>(g->Top);
            x = (sx - m[2][0]) / m[0][0];
            y = (sy - m[2][1]) / m[1][1];
        }
        in.Origin[0] = x;
        in.Origin[1] = y;
        in.Place[2] = static_cast<float>(g->Width) / texelsPerLocal;
        in.Place[3] = static_cast<float>(g->Height) / texelsPerLocal;
        in.Shape[0] = static_cast<float>(g->X);
        in.Shape[1] = static_cast<float>(g->Y);
        in.Shape[2] = static_cast<float>(g->X + g->Width);
        in.Shape[3] = static_cast<float>(g->Y + g->Height);
        Emit(in, uishader::Program::Glyph, nullptr);
    }
    return allFit;
}

void UiPainter::AddImage(const ui::ImageCommand& image)
{
    if (!image.Source || image.Source->Width() <= 0 || image.Source->Height() <= 0 ||
        image.Size.x <= 0 || image.Size.y <= 0)
        return;
    Instance in;
    if (!Place(in, image.Transform, true, image.Opacity, EffectiveClip(image.Clip)))
        return;
    in.Origin[0] = image.Origin.x;
    in.Origin[1] = image.Origin.y;
    in.Place[2] = image.Size.x;
    in.Place[3] = image.Size.y;
    Emit(in, uishader::Program::Picture, &ImageTexture(image.Source));
}

const Texture& UiPainter::ImageTexture(const std::shared_ptr<const ui::Image>& image)
{
    auto it = images.find(image->Serial());
    if (it == images.end()) {
        // Pictures lie flat on the screen: anisotropic filtering would buy nothing.
        std::vector<std::uint8_t> pixels = Premultiply(*image);
        CachedImage cached{image, Texture::FromRgba(image->Width(), image->Height(), pixels,
                                                    {Filter::Trilinear, Wrap::Clamp, 1})};
        it = images.emplace(image->Serial(), std::move(cached)).first;
    }
    return it->second.Tex;
}

// Four texels a clip: the screen-to-clip matrix, its translation and the clip's size, the
// corner radii, then the parent's index and the clip's local units per screen pixel.
void UiPainter::UploadClips(const ui::DrawList& list)
{
    int rows = std::max<int>(1, static_cast<int>(list.Clips.size()));
    clipTable.assign(static_cast<std::size_t>(rows) * 16, 0.0f);
    for (std::size_t i = 0; i < list.Clips.size(); ++i) {
        const ui::ClipShape& clip = list.Clips[i];
        float* row = clipTable.data() + i * 16;
        float scale = ScaleOf(clip.Transform);
        if (scale < 1e-6f) {
            // A flattened clip shows nothing: every point maps far outside it.
            row[4] = row[5] = -1e9f;
            row[13] = 1;
        } else {
            glm::mat3 inv = glm::inverse(clip.Transform);
            row[0] = inv[0][0];
            row[1] = inv[0][1];
            row[2] = inv[1][0];
            row[3] = inv[1][1];
            row[4] = inv[2][0];
            row[5] = inv[2][1];
            row[13] = 1 / scale;
        }
        row[6] = clip.Size.x;
        row[7] = clip.Size.y;
        row[8] = clip.Radii.TopLeft;
        row[9] = clip.Radii.TopRight;
        row[10] = clip.Radii.BottomRight;
        row[11] = clip.Radii.BottomLeft;
        row[12] = static_cast<float>(EffectiveClip(clip.Parent));
    }
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, clipTexture);
    if (rows != clipRows) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 4, rows, 0, GL_RGBA, GL_FLOAT, clipTable.data());
        clipRows = rows;
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 4, rows, GL_RGBA, GL_FLOAT, clipTable.data());
    }
}

void UseUiBlend()
{
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

} // namespace gfx
