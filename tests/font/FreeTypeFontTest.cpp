#include "font/FreeTypeFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

using ui::FontFace;

namespace {
const font::FreeTypeFont& TheFont()
{
    static const font::FreeTypeFont font;
    return font;
}
} // namespace

TEST(FreeTypeFont, FindsBothDejaVuFaces)
{
    EXPECT_NE(TheFont().File(FontFace::Regular).find("DejaVuSans"), std::string::npos);
    EXPECT_NE(TheFont().File(FontFace::Bold).find("Bold"), std::string::npos);
}

TEST(FreeTypeFont, LineHeightIsAscentPlusDescent)
{
    ui::FontMetrics m = TheFont().Metrics(FontFace::Regular, 20);
    EXPECT_NEAR(m.Ascent, 20 * 1901.0f / 2048, 1e-3);
    EXPECT_NEAR(m.Descent, 20 * 483.0f / 2048, 1e-3);
    EXPECT_FLOAT_EQ(m.LineHeight, m.Ascent + m.Descent);
}

TEST(FreeTypeFont, MeasuresLinearlyWithKerningAndCoversGreek)
{
    const ui::Font& f = TheFont();
    EXPECT_NEAR(f.Advance(FontFace::Regular, U'W', 28), 2 * f.Advance(FontFace::Regular, U'W', 14),
                1e-4);
    EXPECT_GT(f.Advance(FontFace::Bold, U'W', 14), f.Advance(FontFace::Regular, U'W', 14));
    EXPECT_LT(f.Kerning(FontFace::Regular, U'A', U'V', 14), 0);
    EXPECT_EQ(f.Kerning(FontFace::Regular, U'x', U'x', 14), 0);
    // Greek with tonos and the suit glyphs are in the face: they rasterise to real marks.
    for (char32_t cp : {U'ύ', U'Ε', U'♠', U'★', U'ë'}) {
        ui::GlyphBitmap g = f.Rasterize(FontFace::Bold, cp, 24);
        EXPECT_GT(g.Width, 0) << std::hex << unsigned(cp);
        EXPECT_GT(g.Advance, 0);
    }
}

TEST(FreeTypeFont, RasterisesAGlyphAboveTheBaseline)
{
    ui::GlyphBitmap g = TheFont().Rasterize(FontFace::Regular, U'H', 32);
    ASSERT_EQ(g.Coverage.size(), std::size_t(g.Width) * g.Height);
    EXPECT_NEAR(g.Top, 23, 1); // cap height of DejaVu is 0.729 em
    EXPECT_GE(g.Left, 0);
    EXPECT_NEAR(g.Advance, TheFont().Advance(FontFace::Regular, U'H', 32), 1e-3);
    EXPECT_EQ(*std::max_element(g.Coverage.begin(), g.Coverage.end()), 255);
    ui::GlyphBitmap space = TheFont().Rasterize(FontFace::Regular, U' ', 32);
    EXPECT_EQ(space.Width * space.Height, 0);
    EXPECT_GT(space.Advance, 0);
}

TEST(FreeTypeFont, MissingFileIsAClearError)
{
    try {
        font::FreeTypeFont font("/nonexistent/a.ttf", "/nonexistent/b.ttf");
        FAIL() << "loaded a missing file";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/a.ttf"), std::string::npos);
    }
}
