// The font interface: what layout needs to measure text and what the painter needs to draw it.
#pragma once

#include <cstdint>
#include <vector>

namespace ui {

// The two faces every label can use.
enum class FontFace { Regular, Bold };

// Vertical metrics of a face at a size, in the unit the size was given in.
struct FontMetrics {
    float Ascent = 0;     // baseline to the top of the line box (positive)
    float Descent = 0;    // baseline to the bottom of the line box (positive)
    float LineHeight = 0; // Ascent + Descent: the height of one line of a label
};

// One glyph rasterised at an integer pixel size: an 8-bit coverage mask and where it sits
// relative to the pen on the baseline.
struct GlyphBitmap {
    int Width = 0, Height = 0; // size of Coverage; 0 x 0 for blank glyphs such as a space
    int Left = 0;              // pen position to the mask's left column, pixels, right positive
    int Top = 0;               // baseline to the mask's top row, pixels, up positive
    float Advance = 0;         // how far the pen moves after this glyph, pixels
    std::vector<std::uint8_t> Coverage; // Width * Height bytes, row-major, top row first
};

// A regular and a bold face. Measuring is linear in the size (no hinting), so layout gives the
// same widths at every scale; rasterising works in whole pixels for the painter.
class Font {
  public:
    virtual ~Font() = default;

    // Ascent, descent and line height of face at size.
    virtual FontMetrics Metrics(FontFace face, float size) const = 0;

    // How far the pen moves over code point cp at size (kerning not included).
    virtual float Advance(FontFace face, char32_t cp, float size) const = 0;

    // The kerning adjustment between two consecutive code points at size (usually <= 0).
    virtual float Kerning(FontFace face, char32_t left, char32_t right, float size) const = 0;

    // The coverage mask of code point cp at pixelSize pixels per em.
    virtual GlyphBitmap Rasterize(FontFace face, char32_t cp, int pixelSize) const = 0;
};

} // namespace ui
