/*
 * Turns characters into places in a growing texture of glyph masks. Find looks in the glyph cache
 * first, then rasterises, reuses an identical mask if one is packed, and otherwise packs the new
 * one, growing the atlas as needed. All this touches only the CPU copy, so Upload must run after
 * the Finds and before the texture is drawn with. After Clear, places returned earlier no longer
 * hold.
 */
#include "gfx/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

namespace gfx {

namespace {

// Empty texels between masks, so linear filtering of a scaled glyph never reads its neighbour.
constexpr int Gap = 1;

std::uint64_t Key(ui::FontFace face, char32_t cp, int pixelSize)
{
    // The code point takes bits 0 to 20, enough for 0x10FFFF, the size bits 21 to 36 and bold bit
    // 37. Regular "A" (65) at size 16 gives 16 * 2097152 + 65 = 33554497.
    return static_cast<std::uint64_t>(cp) | (static_cast<std::uint64_t>(pixelSize & 0xFFFF) << 21) |
           (static_cast<std::uint64_t>(face == ui::FontFace::Bold) << 37);
}

// FNV-1a over what makes two masks draw alike.
std::uint64_t ContentHash(const ui::GlyphBitmap& bitmap, int pixelSize)
{
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::uint64_t byte) {
        h ^= byte;
        h *= 1099511628211ull;
    };
    for (int v : {bitmap.Width, bitmap.Height, bitmap.Left, bitmap.Top, pixelSize})
        for (int shift = 0; shift < 32; shift += 8)
            mix((static_cast<std::uint32_t>(v) >> shift) & 0xFF);
    for (std::uint8_t c : bitmap.Coverage)
        mix(c);
    return h;
}

} // namespace

GlyphAtlas::GlyphAtlas(const ui::Font& f, int startSize, int largest)
    : font(f), size(startSize), maxSize(std::max(startSize, largest)),
      pixels(static_cast<std::size_t>(startSize) * startSize, 0)
{
}

std::optional<AtlasGlyph> GlyphAtlas::Find(ui::FontFace face, char32_t cp, int pixelSize)
{
    std::uint64_t key = Key(face, cp, pixelSize);
    if (auto it = glyphs.find(key); it != glyphs.end())
        return it->second;
    ui::GlyphBitmap bitmap = font.Rasterize(face, cp, pixelSize);
    const std::uint64_t hash = ContentHash(bitmap, pixelSize);
    std::optional<AtlasGlyph> placed = SameMask(hash, bitmap);
    if (!placed) {
        placed = Pack(bitmap);
        // A mask too large for the present size also ends up here, so several doublings may
        // follow: 512, 1024, 2048, 4096 with the default limits. On failure nothing is cached, so
        // the same call can succeed after Clear.
        while (!placed && Grow())
            placed = Pack(bitmap);
        if (!placed)
            return std::nullopt;
        // Glyphs without pixels, such as a space, take no room and are not counted as masks, but
        // are still cached by key below.
        if (placed->Width > 0 && placed->Height > 0) {
            byContent.emplace(hash, *placed);
            ++masks;
        }
    }
    glyphs.emplace(key, *placed);
    return placed;
}

// An equal hash only nominates candidates; placement and every coverage byte must match too, so a
// collision cannot return the wrong glyph.
std::optional<AtlasGlyph> GlyphAtlas::SameMask(std::uint64_t hash,
                                               const ui::GlyphBitmap& bitmap) const
{
    auto [from, to] = byContent.equal_range(hash);
    for (auto it = from; it != to; ++it) {
        const AtlasGlyph& g = it->second;
        if (g.Width != bitmap.Width || g.Height != bitmap.Height || g.Left != bitmap.Left ||
            g.Top != bitmap.Top)
            continue;
        bool same = true;
        // Atlas rows lie size bytes apart, bitmap rows only Width bytes apart.
        for (int row = 0; row < g.Height && same; ++row)
            same = std::memcmp(pixels.data() + static_cast<std::size_t>(g.Y + row) * size + g.X,
                               bitmap.Coverage.data() + static_cast<std::size_t>(row) * g.Width,
                               static_cast<std::size_t>(g.Width)) == 0;
        if (same)
            return g;
    }
    return std::nullopt;
}

std::optional<AtlasGlyph> GlyphAtlas::Pack(const ui::GlyphBitmap& bitmap)
{
    AtlasGlyph g;
    g.Left = bitmap.Left;
    g.Top = bitmap.Top;
    if (bitmap.Width <= 0 || bitmap.Height <= 0)
        return g; // nothing to draw, nothing to store
    // The gap is added on the right and below only; the neighbours to the left and above bring
    // their own.
    int w = bitmap.Width + Gap, h = bitmap.Height + Gap;
    if (w > size || h > size)
        return std::nullopt;

    // The lowest shelf that takes the mask without wasting much height, else a new shelf.
    Shelf* shelf = nullptr;
    // With h = 12 a shelf may be 12 to 12 + 4 + 2 = 18 high; a taller one is left for larger
    // masks.
    for (Shelf& s : shelves)
        if (s.Height >= h && s.Height <= h + h / 3 + 2 && s.NextX + w <= size) {
            shelf = &s;
            break;
        }
    if (!shelf) {
        int top = shelves.empty() ? 0 : shelves.back().Y + shelves.back().Height;
        if (top + h > size)
            return std::nullopt;
        shelves.push_back({top, h, 0});
        shelf = &shelves.back();
    }
    g.X = shelf->NextX;
    g.Y = shelf->Y;
    g.Width = bitmap.Width;
    g.Height = bitmap.Height;
    shelf->NextX += w;

    for (int row = 0; row < bitmap.Height; ++row)
        std::memcpy(pixels.data() + static_cast<std::size_t>(g.Y + row) * size + g.X,
                    bitmap.Coverage.data() + static_cast<std::size_t>(row) * bitmap.Width,
                    static_cast<std::size_t>(bitmap.Width));
    // Equal bounds mean nothing is waiting for upload. Otherwise the range widens to cover both,
    // including unchanged rows between them.
    if (dirtyTop == dirtyBottom) {
        dirtyTop = g.Y;
        dirtyBottom = g.Y + g.Height;
    } else {
        dirtyTop = std::min(dirtyTop, g.Y);
        dirtyBottom = std::max(dirtyBottom, g.Y + g.Height);
    }
    return g;
}

// Doubles the atlas, keeping every mask where it is: the old square becomes the top-left
// quarter, and the shelves simply get longer.
bool GlyphAtlas::Grow()
{
    // The size only doubles, so a start of 512 with a limit of 3000 stops at 2048.
    if (size * 2 > maxSize)
        return false;
    int bigger = size * 2;
    std::vector<std::uint8_t> grown(static_cast<std::size_t>(bigger) * bigger, 0);
    for (int row = 0; row < size; ++row)
        std::memcpy(grown.data() + static_cast<std::size_t>(row) * bigger,
                    pixels.data() + static_cast<std::size_t>(row) * size,
                    static_cast<std::size_t>(size));
    pixels = std::move(grown);
    size = bigger;
    // The GL texture still has the old size. Pixel places stay valid, but texture coordinates
    // worked out from the old size do not.
    textureStale = true;
    return true;
}

void GlyphAtlas::Upload()
{
    if (textureStale) {
        texture = Texture::Blank(size, size, PixelFormat::R8, {Filter::Linear, Wrap::Clamp, 1});
        texture.Update(0, 0, size, size, pixels.data());
        textureStale = false;
    } else if (dirtyBottom > dirtyTop) {
        // Whole rows are sent, so the source is one unbroken run of the CPU copy.
        texture.Update(0, dirtyTop, size, dirtyBottom - dirtyTop,
                       pixels.data() + static_cast<std::size_t>(dirtyTop) * size);
    }
    dirtyTop = dirtyBottom = 0;
}

void GlyphAtlas::Clear()
{
    glyphs.clear();
    byContent.clear();
    masks = 0;
    shelves.clear();
    std::fill(pixels.begin(), pixels.end(), 0);
    // The next Upload replaces the whole texture, since the dirty range would not cover old masks
    // outside the newly packed rows. The size stays as grown.
    textureStale = true;
    dirtyTop = dirtyBottom = 0;
}

} // namespace gfx
