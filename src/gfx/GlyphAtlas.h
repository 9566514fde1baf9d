// Glyphs rasterised once at the pixel size they are drawn at, packed into one texture.
#pragma once

#include "gfx/Texture.h"
#include "ui/Font.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace gfx {

// Where a glyph sits in the atlas and how it sits on the pen.
struct AtlasGlyph {
    int X = 0, Y = 0;          // top-left of its mask in the atlas, pixels
    int Width = 0, Height = 0; // 0 x 0 for glyphs that draw nothing
    int Left = 0, Top = 0;     // as GlyphBitmap: pen to the left column, baseline to the top row
};

// A single-channel texture of glyph masks, filled on demand from a ui::Font. Masks are packed
// in shelves; the texture doubles in size when full, up to a limit, after which Find reports
// that the frame needs a fresh atlas (Clear) and is drawn again.
class GlyphAtlas {
  public:
    explicit GlyphAtlas(const ui::Font& font, int startSize = 512, int maxSize = 4096);

    // The glyph of cp in face at pixelSize, rasterised and packed on first use; nothing when
    // the atlas is full at its largest size.
    std::optional<AtlasGlyph> Find(ui::FontFace face, char32_t cp, int pixelSize);

    // Sends the masks packed since the last call to the GL texture (making it if needed).
    void Upload();
    // Forgets every glyph (the next frame rasterises what it needs again).
    void Clear();

    const Texture& Tex() const { return texture; }
    int Size() const { return size; }
    std::size_t GlyphCount() const { return glyphs.size(); }
    // Masks packed into the texture: glyphs that rasterise alike (every character the font
    // lacks draws its one missing-glyph box) share one.
    std::size_t MaskCount() const { return masks; }

  private:
    struct Shelf {
        int Y = 0, Height = 0, NextX = 0;
    };
    std::optional<AtlasGlyph> Pack(const ui::GlyphBitmap& bitmap);
    std::optional<AtlasGlyph> SameMask(std::uint64_t hash, const ui::GlyphBitmap& bitmap) const;
    bool Grow();

    const ui::Font& font;
    int size;
    int maxSize;
    std::vector<std::uint8_t> pixels; // the CPU copy, size * size
    std::vector<Shelf> shelves;
    std::unordered_map<std::uint64_t, AtlasGlyph> glyphs;
    // Packed masks by a hash of their size, placement and coverage, to find a mask again.
    std::unordered_multimap<std::uint64_t, AtlasGlyph> byContent;
    std::size_t masks = 0;
    Texture texture;
    int dirtyTop = 0, dirtyBottom = 0; // rows changed since the last upload
    bool textureStale = true;          // the texture must be made anew (first use or growth)
};

} // namespace gfx
