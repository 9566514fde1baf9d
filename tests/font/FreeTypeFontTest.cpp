/*
 * Checks FreeTypeFont against the DejaVu faces and against missing or damaged files. The measuring
 * tests share one font through TheFont, while the error tests construct their own because the
 * constructor must throw. The damage test takes the real file's path from the shared font, spoils
 * copies of its bytes, and loads each copy from a temporary file.
 */
#include "font/FreeTypeFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>

using ui::FontFace;

namespace {
const font::FreeTypeFont& TheFont()
{
    // Built at the first call and kept for the later ones, so the files load once. If the
    // constructor throws, the next call tries again.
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
    // At size 20 the ascent is 20 * 1901 / 2048, about 18.56, and the descent about 4.72, giving a
    // line of about 23.28. Descent is a positive distance, so the two add up.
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
    // One coverage value per pixel, with no padding between rows.
    ASSERT_EQ(g.Coverage.size(), std::size_t(g.Width) * g.Height);
    // 0.729 * 32 is about 23.3, hence 23 with one row of tolerance for rounding.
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

namespace {

std::string ReadAll(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The font with one of its tables (by tag) overwritten with zeros.
std::string WithTableZeroed(std::string font, const char* tag)
{
    // Font files store numbers high byte first. Without the casts, a byte of 0x80 or more would be
    // negative where char is signed and would spoil the result.
    auto u16 = [&](std::size_t at) {
        return (unsigned char)font[at] << 8 | (unsigned char)font[at + 1];
    };
    auto u32 = [&](std::size_t at) { return std::size_t(u16(at)) << 16 | u16(at + 2); };
    for (std::size_t i = 0, n = u16(4); i < n; ++i) {
        // The table directory starts at byte 12 with 16 bytes per entry: tag, checksum, offset at
        // 8, length at 12. Entry 2 starts at 44, so its offset is read at 52 and its length at 56.
        const std::size_t entry = 12 + 16 * i;
        if (font.compare(entry, 4, tag) == 0)
            std::fill_n(font.begin() + std::ptrdiff_t(u32(entry + 8)), u32(entry + 12), '\0');
    }
    return font;
}

} // namespace

// A font file that FreeType cannot load, or that loads and draws nothing, stops the start
// with the advice a missing font gives, instead of blank text everywhere.
TEST(FreeTypeFont, ADamagedFontFileFailsAtStartWithTheMissingFontsAdvice)
{
    const std::string real = ReadAll(TheFont().File(FontFace::Regular));
    ASSERT_GT(real.size(), 1000u);
    const std::pair<const char*, std::string> damaged[] = {
        {"not a font", std::string(4096, 'x')},
        {"truncated", real.substr(0, real.size() / 3)},
        {"outlines gone", WithTableZeroed(real, "glyf")},
    };
    const std::string file = ::testing::TempDir() + "tavrel-damaged-font.ttf";
    for (const auto& [what, bytes] : damaged) {
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the font opens the file.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        try {
            font::FreeTypeFont font(file, TheFont().File(FontFace::Bold));
            // Not fatal, so the remaining cases still run and the file is removed below.
            ADD_FAILURE() << what << ": the font loaded";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << what << e.what();
            EXPECT_NE(std::string(e.what()).find("install the DejaVu core fonts"),
                      std::string::npos)
                << what << ": " << e.what();
        }
    }
    std::remove(file.c_str());
}
