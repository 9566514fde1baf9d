#include "GlTestContext.h"

#include "gfx/UiPainter.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <string>

namespace {

using testgl::Frame;
using testgl::Painter;

ui::Affine Translate(float x, float y)
{
    ui::Affine m(1);
    m[2] = {x, y, 1};
    return m;
}

// A w x h box whose centre sits at (cx, cy), turned by `degrees` (clockwise on screen, y down)
// and scaled by `scale` about that centre, as the element tree folds transforms.
ui::Affine AboutCentre(float cx, float cy, float w, float h, float degrees, float scale = 1)
{
    float a = degrees * 3.14159265f / 180;
    ui::Affine rs(1);
    rs[0] = {std::cos(a) * scale, std::sin(a) * scale, 0};
    rs[1] = {-std::sin(a) * scale, std::cos(a) * scale, 0};
    return Translate(cx, cy) * rs * Translate(-w / 2, -h / 2);
}

ui::BoxCommand Box(float x, float y, float w, float h, base::Color background)
{
    ui::BoxCommand box;
    box.Size = {w, h};
    box.Transform = Translate(x, y);
    box.Background = background;
    return box;
}

// A run of text laid out with the font's advances and kerning, as the UI engine does.
ui::TextCommand Text(const std::u32string& text, float pixelSize, ui::Affine transform,
                     ui::FontFace face = ui::FontFace::Regular)
{
    const ui::Font& font = testgl::Font();
    ui::TextCommand run;
    run.Face = face;
    run.PixelSize = pixelSize;
    run.Color = {1, 1, 1, 1};
    run.Transform = transform;
    float pen = 0;
    float baseline = font.Metrics(face, pixelSize).Ascent;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i > 0)
            pen += font.Kerning(face, text[i - 1], text[i], pixelSize);
        if (text[i] != U' ')
            run.Glyphs.push_back({text[i], {pen, baseline}});
        pen += font.Advance(face, text[i], pixelSize);
    }
    return run;
}

Frame Draw(const ui::DrawList& list, float clearA = 0)
{
    return testgl::Render(
        list.ScreenWidth, list.ScreenHeight, [&] { Painter().Draw(list); }, 0, 0, 0, clearA);
}

ui::DrawList Screen(int w, int h)
{
    return {w, h, {}, {}};
}

constexpr base::Color Red{1, 0, 0, 1}, Green{0, 1, 0, 1}, Blue{0, 0, 1, 1}, White{1, 1, 1, 1};

void ExpectColor(const Frame& f, int x, int y, testgl::Frame::Rgba want, int tolerance = 2)
{
    testgl::Frame::Rgba got = f.At(x, y);
    EXPECT_NEAR(got.R, want.R, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(got.G, want.G, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(got.B, want.B, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(got.A, want.A, tolerance) << "at " << x << "," << y;
}

} // namespace

TEST(UiPainter, RoundedBoxHasItsBorderOnTheEdgeBackgroundInsideAndTransparentCorners)
{
    // The card face's look: thin borders on three sides, a thick bottom edge of its own colour.
    ui::DrawList list = Screen(80, 64);
    ui::BoxCommand box = Box(10, 10, 60, 40, Green);
    box.Radii = ui::Corners::All(12);
    box.Border = {2, 2, 6, 2};
    box.BorderColors = {Blue, Blue, Red, Blue};
    list.Commands.push_back(box);
    Frame f = Draw(list);

    ExpectColor(f, 40, 30, {0, 255, 0, 255}); // inside: the background
    ExpectColor(f, 40, 10, {0, 0, 255, 255}); // top edge
    ExpectColor(f, 10, 30, {0, 0, 255, 255}); // left edge
    ExpectColor(f, 40, 47, {255, 0, 0, 255}); // the thick bottom band
    ExpectColor(f, 40, 45, {255, 0, 0, 255});
    ExpectColor(f, 40, 42, {0, 255, 0, 255}); // just above it
    ExpectColor(f, 11, 11, {0, 0, 0, 0});     // outside the rounded corner, inside the box's square
    ExpectColor(f, 68, 48, {0, 0, 0, 0});
    ExpectColor(f, 5, 5, {0, 0, 0, 0}); // outside the box
    // The rounded edge is smoothed: pixels along the corner's arc are partly covered.
    int partial = 0;
    for (int y = 10; y < 22; ++y)
        for (int x = 10; x < 22; ++x)
            partial += f.At(x, y).A > 0 && f.At(x, y).A < 255;
    EXPECT_GT(partial, 8);
}

TEST(UiPainter, ASideWithoutABorderTakesNoTintFromItsNeighbours)
{
    // A bar with only a top border, its other edges between pixels: the edge pixels of the
    // bare sides are the background, partly covered, never the top border's colour.
    ui::DrawList list = Screen(80, 64);
    ui::BoxCommand bar = Box(10.5f, 10, 59, 40.5f, Green);
    bar.Border = {2, 0, 0, 0};
    bar.BorderColors = {Red, Red, Red, Red};
    list.Commands.push_back(bar);
    Frame f = Draw(list);
    ExpectColor(f, 40, 10, {255, 0, 0, 255}); // the top border
    for (auto [x, y] : {std::pair{10, 30}, std::pair{69, 30}, std::pair{40, 50}}) {
        const auto px = f.At(x, y);
        EXPECT_EQ(px.R, 0) << x << "," << y;
        EXPECT_GT(px.G, 0) << x << "," << y;
    }
}

TEST(UiPainter, RotatedElementIsDrawnRotated)
{
    // A horizontal bar 40 x 6, turned a quarter about its centre, stands upright.
    ui::DrawList list = Screen(64, 64);
    ui::BoxCommand bar = Box(0, 0, 40, 6, White);
    bar.Transform = AboutCentre(32, 32, 40, 6, 90);
    list.Commands.push_back(bar);
    Frame f = Draw(list);

    EXPECT_EQ(f.At(32, 15).A, 255);
    EXPECT_EQ(f.At(32, 48).A, 255);
    EXPECT_EQ(f.At(15, 32).A, 0);
    EXPECT_EQ(f.At(48, 32).A, 0);

    // Turned by 45 degrees, its ends lie on the diagonal.
    list.Commands[0] = bar;
    std::get<ui::BoxCommand>(list.Commands[0]).Transform = AboutCentre(32, 32, 40, 6, 45);
    Frame diagonal = Draw(list);
    EXPECT_EQ(diagonal.At(45, 45).A, 255);
    EXPECT_EQ(diagonal.At(19, 19).A, 255);
    EXPECT_EQ(diagonal.At(45, 19).A, 0);
}

TEST(UiPainter, ClippedChildIsCutAtItsParentsEdge)
{
    ui::DrawList list = Screen(64, 64);
    // Clip 0: a parent 30 x 30 at (10, 10) with rounded corners. Clip 1: a child of it that
    // starts further right, so what it clips is the overlap of both.
    ui::ClipShape parent;
    parent.Size = {30, 30};
    parent.Transform = Translate(10, 10);
    parent.Radii = ui::Corners::All(8);
    ui::ClipShape inner;
    inner.Size = {40, 40};
    inner.Transform = Translate(25, 0);
    inner.Parent = 0;
    list.Clips = {parent, inner};

    ui::BoxCommand child = Box(0, 0, 64, 64, Red);
    child.Clip = 0;
    list.Commands.push_back(child);
    Frame f = Draw(list);
    EXPECT_EQ(f.At(20, 20).A, 255); // inside the parent
    EXPECT_EQ(f.At(38, 25).A, 255);
    EXPECT_EQ(f.At(42, 25).A, 0); // past its right edge
    EXPECT_EQ(f.At(25, 42).A, 0); // past its bottom edge
    EXPECT_EQ(f.At(10, 10).A, 0); // its rounded corner cuts too

    std::get<ui::BoxCommand>(list.Commands[0]).Clip = 1;
    Frame nested = Draw(list);
    EXPECT_EQ(nested.At(20, 20).A, 0);   // left of the inner clip
    EXPECT_EQ(nested.At(30, 20).A, 255); // in both
    EXPECT_EQ(nested.At(45, 20).A, 0);   // in the inner clip, outside the parent
}

TEST(UiPainter, ClipFollowsARotatedParent)
{
    // A clip turned 45 degrees: its corners poke out along the axes, its sides cut the diagonals.
    ui::DrawList list = Screen(64, 64);
    ui::ClipShape diamond;
    diamond.Size = {30, 30};
    diamond.Transform = AboutCentre(32, 32, 30, 30, 45);
    list.Clips = {diamond};
    ui::BoxCommand child = Box(0, 0, 64, 64, Red);
    child.Clip = 0;
    list.Commands.push_back(child);
    Frame f = Draw(list);
    EXPECT_EQ(f.At(32, 32).A, 255);
    EXPECT_EQ(f.At(32, 12).A, 255); // the top corner reaches 21 px above the centre
    EXPECT_EQ(f.At(14, 14).A, 0);   // the square's own corner is cut off
}

TEST(UiPainter, LabelPutsInkWhereItsGlyphsAre)
{
    ui::DrawList list = Screen(120, 40);
    list.Commands.push_back(Text(U"Tavël ♠♥", 20, Translate(4, 6)));
    Frame f = Draw(list);
    float width = 0;
    for (char32_t c : std::u32string(U"Tavël ♠♥"))
        width += testgl::Font().Advance(ui::FontFace::Regular, c, 20);
    int right = 4 + static_cast<int>(width) + 2;
    EXPECT_GT(f.InkCount(4, 6, right, 34), 150);
    EXPECT_EQ(f.InkCount(right, 0, 120, 40), 0); // nothing past the run's end
    EXPECT_EQ(f.InkCount(0, 0, 120, 5), 0);      // nothing above the line box
    // The ♥ is there: ink in the run's last 14 pixels.
    EXPECT_GT(f.InkCount(right - 16, 6, right, 34, 128), 20);

    // Bold is heavier.
    list.Commands[0] = Text(U"Tavël ♠♥", 20, Translate(4, 6), ui::FontFace::Bold);
    Frame bold = Draw(list);
    EXPECT_GT(bold.InkCount(0, 0, 120, 40, 128), f.InkCount(0, 0, 120, 40, 128) * 11 / 10);
}

TEST(UiPainter, TextIsRasterisedAtItsSizeOnScreen)
{
    // 10-pixel text scaled 4 times must look like 40-pixel text, not like an enlarged
    // 10-pixel bitmap: the same pixels, glyph for glyph.
    ui::DrawList big = Screen(200, 60), scaled = Screen(200, 60);
    big.Commands.push_back(Text(U"Εσύ ë", 40, Translate(8, 4)));
    ui::Affine fourTimes = Translate(8, 4) * glm::mat3(4, 0, 0, 0, 4, 0, 0, 0, 1);
    scaled.Commands.push_back(Text(U"Εσύ ë", 10, fourTimes));
    Frame a = Draw(big), b = Draw(scaled);
    EXPECT_GT(a.InkCount(0, 0, 200, 60), 300);
    int differing = 0;
    for (std::size_t i = 0; i < a.Pixels.size(); ++i)
        differing += std::abs(a.Pixels[i] - b.Pixels[i]) > 8;
    EXPECT_LT(differing, 20);
}

TEST(UiPainter, HalfOpacityHalvesAColourOverBlack)
{
    ui::DrawList list = Screen(32, 32);
    ui::BoxCommand box = Box(4, 4, 24, 24, base::Color::Bytes(200, 100, 40));
    box.Opacity = 0.5f;
    list.Commands.push_back(box);
    Frame f = testgl::Render(
        32, 32, [&] { Painter().Draw(list); }, 0, 0, 0, 1);
    ExpectColor(f, 16, 16, {100, 50, 20, 255}, 1);

    // A background's own alpha multiplies with the opacity.
    std::get<ui::BoxCommand>(list.Commands[0]).Background = base::Color::Bytes(200, 100, 40, 128);
    Frame both = testgl::Render(
        32, 32, [&] { Painter().Draw(list); }, 0, 0, 0, 1);
    ExpectColor(both, 16, 16, {50, 25, 10, 255}, 1);
}

TEST(UiPainter, ImageFillsItsRectangleAndItsTextureGoesWithIt)
{
    // 2 x 2 pixels: red, green / blue, half-transparent white.
    std::vector<std::uint8_t> px = {255, 0, 0,   255, 0,   255, 0,   255,
                                    0,   0, 255, 255, 255, 255, 255, 128};
    auto image = std::make_shared<const ui::Image>(2, 2, px);
    ui::DrawList list = Screen(40, 40);
    ui::ImageCommand draw;
    draw.Source = image;
    draw.Origin = {0, 0};
    draw.Size = {32, 32};
    draw.Transform = Translate(4, 4);
    list.Commands.push_back(draw);
    Frame f = Draw(list);
    ExpectColor(f, 8, 8, {255, 0, 0, 255});
    ExpectColor(f, 32, 8, {0, 255, 0, 255});
    ExpectColor(f, 8, 32, {0, 0, 255, 255});
    ExpectColor(f, 32, 32, {128, 128, 128, 128}); // premultiplied in the frame
    ExpectColor(f, 2, 2, {0, 0, 0, 0});
    EXPECT_EQ(Painter().LastStats().Images, 1);

    list.Commands.clear();
    draw.Source.reset();
    image.reset();
    Draw(list);
    EXPECT_EQ(Painter().LastStats().Images, 0);
}

// Quads of one kind in a row share a draw call however many there are; a change of kind
// (plain box, bordered box, text, picture) or of picture starts the next.
TEST(UiPainter, QuadsOfOneKindInARowAreOneDrawCall)
{
    std::vector<std::uint8_t> one = {9, 9, 9, 255};
    auto a = std::make_shared<const ui::Image>(1, 1, one);
    auto b = std::make_shared<const ui::Image>(1, 1, one);
    auto picture = [](const std::shared_ptr<const ui::Image>& image) {
        ui::ImageCommand draw;
        draw.Source = image;
        draw.Size = {10, 10};
        return draw;
    };
    auto bordered = [](float x, float y) {
        ui::BoxCommand box = Box(x, y, 18, 11, Green);
        box.Radii = ui::Corners::All(3);
        box.Border = ui::Sides::All(1);
        box.BorderColors = {Blue, Blue, Blue, Blue};
        return box;
    };
    ui::DrawList list = Screen(200, 200);
    for (int i = 0; i < 150; ++i) // one draw
        list.Commands.push_back(
            bordered(static_cast<float>(i % 10) * 20, static_cast<float>(i / 10) * 13));
    list.Commands.push_back(Text(U"12", 9, Translate(0, 20)));  // two: two glyphs
    list.Commands.push_back(Text(U"345", 9, Translate(0, 40))); // the same draw
    list.Commands.push_back(Box(0, 0, 5, 5, Red));              // three
    list.Commands.push_back(Box(5, 0, 5, 5, Red));
    list.Commands.push_back(picture(a)); // four
    list.Commands.push_back(picture(a));
    list.Commands.push_back(picture(b));           // five
    list.Commands.push_back(Box(0, 0, 5, 5, Red)); // six
    list.Commands.push_back(picture(b));           // seven
    list.Commands.push_back(bordered(50, 50));     // eight
    Draw(list);
    EXPECT_EQ(Painter().LastStats().DrawCalls, 8);
    EXPECT_EQ(Painter().LastStats().Instances, 151 + 5 + 3 + 4);
}

// What cannot change a pixel is not drawn: everything under an opaque box over the whole
// screen (which becomes a clear), clips that hold the whole screen, and quads wholly outside
// their clip (one reaching into the clip's fading edge stays).
TEST(UiPainter, WhatAnOpaqueScreenCoversIsNotDrawn)
{
    ui::DrawList list = Screen(60, 40);
    list.Commands.push_back(Box(0, 0, 60, 40, Blue));
    list.Commands.push_back(Box(10, 10, 20, 20, Red));
    list.Clips.push_back({{60, 40}, Translate(0, 0), {}, -1});
    list.Clips.push_back({{30, 20}, Translate(5, 5), ui::Corners::All(6), 0});
    ui::BoxCommand cover = Box(0, 0, 60, 40, base::Color::Bytes(20, 90, 60));
    cover.Clip = 0;
    list.Commands.push_back(cover);
    ui::BoxCommand inside = Box(0, 0, 40, 30, Red);
    inside.Clip = 1;
    list.Commands.push_back(inside);
    ui::BoxCommand outside = Box(40, 30, 10, 10, Red);
    outside.Clip = 1;
    list.Commands.push_back(outside);
    ui::BoxCommand edge = Box(36, 10, 10, 10, Red);
    edge.Clip = 1;
    list.Commands.push_back(edge);
    ui::BoxCommand translucent = Box(-5, -5, 70, 50, {1, 1, 1, 0.5f});
    translucent.Clip = 0;
    list.Commands.push_back(translucent);

    const testgl::Frame frame = Draw(list);
    EXPECT_EQ(Painter().LastStats().Clears, 1);
    EXPECT_EQ(Painter().LastStats().Instances, 3);
    // Half white over the cover's green, to the screen's corners; red inside the rounded
    // clip, which still cuts its corner.
    for (glm::ivec2 at :
         {glm::ivec2(0, 0), glm::ivec2(59, 39), glm::ivec2(59, 0), glm::ivec2(2, 20),
          glm::ivec2(5, 5), glm::ivec2(45, 35), glm::ivec2(40, 15)})
        ExpectColor(frame, at.x, at.y, {138, 173, 158, 255}, 1);
    ExpectColor(frame, 20, 15, {255, 128, 128, 255}, 1);
}

TEST(UiPainter, PictureDrawnSmallReadsItsMipmaps)
{
    // Stripes four pixels wide, black and white: drawn at an eighth of its size each screen
    // pixel covers one black and one white stripe and must show their mean, grey. (Placed a
    // quarter pixel off, a sample of the full-size picture would hit one stripe alone.)
    std::vector<std::uint8_t> px;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            std::uint8_t v = x / 4 % 2 ? 255 : 0;
            px.insert(px.end(), {v, v, v, 255});
        }
    ui::DrawList list = Screen(16, 16);
    ui::ImageCommand draw;
    draw.Source = std::make_shared<const ui::Image>(64, 64, px);
    draw.Size = {8, 8};
    draw.Transform = Translate(4.25f, 4.25f);
    list.Commands.push_back(draw);
    Frame f = Draw(list);
    for (int y = 6; y < 11; ++y)
        for (int x = 6; x < 11; ++x)
            ExpectColor(f, x, y, {128, 128, 128, 255}, 3);
}

namespace {

// A font that has glyphs only below U+0100; every other character rasterises to its one
// missing-glyph box, as a real face draws .notdef.
class FewGlyphsFont final : public ui::Font {
  public:
    ui::FontMetrics Metrics(ui::FontFace, float size) const override
    {
        return {size, size / 4, size * 1.25f};
    }
    float Advance(ui::FontFace, char32_t, float size) const override { return size / 2; }
    float Kerning(ui::FontFace, char32_t, char32_t, float) const override { return 0; }
    ui::GlyphBitmap Rasterize(ui::FontFace, char32_t cp, int pixelSize) const override
    {
        ui::GlyphBitmap g;
        g.Width = pixelSize / 2;
        g.Height = pixelSize;
        g.Top = pixelSize;
        g.Advance = static_cast<float>(pixelSize) / 2;
        g.Coverage.assign(static_cast<std::size_t>(g.Width * g.Height), 0);
        const bool missing = cp >= 0x100;
        for (int y = 0; y < g.Height; ++y)
            for (int x = 0; x < g.Width; ++x) {
                const bool edge = x == 0 || y == 0 || x == g.Width - 1 || y == g.Height - 1;
                const bool mark = y * g.Width + x == static_cast<int>(cp); // one dot each
                g.Coverage[static_cast<std::size_t>(y * g.Width + x)] =
                    (missing ? edge : mark) ? 255 : 0;
            }
        return g;
    }
};

} // namespace

TEST(GlyphAtlas, CharactersTheFontLacksShareOneMask)
{
    FewGlyphsFont font;
    gfx::GlyphAtlas atlas(font, 256, 4096);
    // Random typing: thousands of characters the font has no glyph for.
    for (char32_t cp = 0x3000; cp < 0x3000 + 5000; ++cp)
        ASSERT_TRUE(atlas.Find(ui::FontFace::Regular, cp, 40));
    EXPECT_EQ(atlas.MaskCount(), 1u);
    EXPECT_EQ(atlas.Size(), 256); // it never grew
    const auto box = *atlas.Find(ui::FontFace::Regular, 0x4444, 40);
    const auto other = *atlas.Find(ui::FontFace::Bold, 0x5555, 40);
    EXPECT_EQ(box.X, other.X);
    EXPECT_EQ(box.Y, other.Y);

    // Glyphs the font has keep masks of their own.
    for (char32_t cp = U'a'; cp <= U'z'; ++cp)
        atlas.Find(ui::FontFace::Regular, cp, 40);
    EXPECT_EQ(atlas.MaskCount(), 1u + 26u);
}
