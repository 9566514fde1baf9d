// The font of the game: DejaVu Sans and DejaVu Sans Bold through FreeType.
#include "font/FreeTypeFont.h"

#if TAVREL_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace font {

namespace {

#if TAVREL_FONTCONFIG
constexpr const char* Family = "DejaVu Sans";

// Asks fontconfig for the family at a weight and checks that it really gave us that face:
// FcFontMatch answers with the nearest font it has, whatever it is. A private configuration,
// destroyed after use, leaves nothing of fontconfig's behind in the process.
std::string FindFaceFile(FcConfig* config, bool bold)
{
    const char* wanted = bold ? "DejaVu Sans Bold" : "DejaVu Sans";
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(Family));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddInteger(pattern, FC_WIDTH, FC_WIDTH_NORMAL);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);

    std::string file, family;
    int weight = -1, width = -1;
    if (match) {
        FcChar8* value = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &value) == FcResultMatch)
            file = reinterpret_cast<const char*>(value);
        if (FcPatternGetString(match, FC_FAMILY, 0, &value) == FcResultMatch)
            family = reinterpret_cast<const char*>(value);
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(match, FC_WIDTH, 0, &width);
        FcPatternDestroy(match);
    }
    bool weightOk = bold ? weight >= FC_WEIGHT_BOLD : weight < FC_WEIGHT_DEMIBOLD;
    if (file.empty() || family != Family || !weightOk || width != FC_WIDTH_NORMAL)
        throw std::runtime_error(std::string("font ") + wanted + " not found (fontconfig offers " +
                                 (family.empty() ? "nothing" : "\"" + family + "\" " + file) +
                                 "); install the DejaVu core fonts");
    return file;
}

std::pair<std::string, std::string> FindFaceFiles()
{
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config)
        throw std::runtime_error("DejaVu Sans not found: fontconfig cannot load its configuration");
    try {
        std::pair<std::string, std::string> files{FindFaceFile(config, false),
                                                  FindFaceFile(config, true)};
        FcConfigDestroy(config);
        return files;
    } catch (...) {
        FcConfigDestroy(config);
        throw;
    }
}
#endif

struct Face {
    FT_Face ft = nullptr;
    std::string file;
    std::vector<unsigned char> bytes; // a face read from memory lives as long as FreeType's
    float unitsPerEm = 1;
    std::unordered_map<char32_t, FT_UInt> glyphIndex;
    std::unordered_map<char32_t, float> advanceUnits;
    std::unordered_map<std::uint64_t, float> kerningUnits;

    FT_UInt Index(char32_t cp)
    {
        auto it = glyphIndex.find(cp);
        if (it != glyphIndex.end())
            return it->second;
        FT_UInt index = FT_Get_Char_Index(ft, cp);
        glyphIndex.emplace(cp, index);
        return index;
    }
};

} // namespace

struct FreeTypeFont::Faces {
    FT_Library library = nullptr;
    Face regular, bold;

    Face& Of(ui::FontFace f) { return f == ui::FontFace::Bold ? bold : regular; }

    ~Faces()
    {
        if (regular.ft)
            FT_Done_Face(regular.ft);
        if (bold.ft)
            FT_Done_Face(bold.ft);
        if (library)
            FT_Done_FreeType(library);
    }

    void Load(Face& face, const std::string& file)
    {
        const std::string unusable = "font file " + file + " cannot be used (";
        const std::string advice = "); install the DejaVu core fonts";
        if (FT_New_Face(library, file.c_str(), 0, &face.ft) != 0)
            throw std::runtime_error(unusable + "FreeType cannot load it" + advice);
        // A damaged file can load and still draw nothing: it must draw the basic letters.
        const bool sized = FT_Set_Pixel_Sizes(face.ft, 0, 32) == 0;
        for (char32_t c : std::u32string_view(U"Aa0")) {
            const FT_UInt index = FT_Get_Char_Index(face.ft, c);
            if (!sized || index == 0 || FT_Load_Glyph(face.ft, index, FT_LOAD_RENDER) != 0 ||
                face.ft->glyph->bitmap.width == 0)
                throw std::runtime_error(unusable + "it draws no basic letters" + advice);
        }
        face.file = file;
        face.unitsPerEm = face.ft->units_per_EM > 0 ? face.ft->units_per_EM : 2048;
    }

    void Load(Face& face, std::vector<unsigned char> bytes, const std::string& name)
    {
        face.bytes = std::move(bytes);
        if (FT_New_Memory_Face(library, face.bytes.data(), static_cast<FT_Long>(face.bytes.size()),
                               0, &face.ft) != 0)
            throw std::runtime_error("cannot load font " + name);
        face.file = name;
        face.unitsPerEm = face.ft->units_per_EM > 0 ? face.ft->units_per_EM : 2048;
    }
};

#if TAVREL_FONTCONFIG
FreeTypeFont::FreeTypeFont() : FreeTypeFont(FindFaceFiles()) {}
#endif

FreeTypeFont::FreeTypeFont(const std::pair<std::string, std::string>& files)
    : FreeTypeFont(files.first, files.second)
{
}

FreeTypeFont::FreeTypeFont(const std::string& regularFile, const std::string& boldFile)
    : faces(std::make_unique<Faces>())
{
    if (FT_Init_FreeType(&faces->library) != 0)
        throw std::runtime_error("cannot initialise FreeType");
    faces->Load(faces->regular, regularFile);
    faces->Load(faces->bold, boldFile);
}

FreeTypeFont::FreeTypeFont(std::vector<unsigned char> regular, std::vector<unsigned char> bold)
    : faces(std::make_unique<Faces>())
{
    if (FT_Init_FreeType(&faces->library) != 0)
        throw std::runtime_error("cannot initialise FreeType");
    faces->Load(faces->regular, std::move(regular), "DejaVu Sans");
    faces->Load(faces->bold, std::move(bold), "DejaVu Sans Bold");
}

FreeTypeFont::~FreeTypeFont() = default;

const std::string& FreeTypeFont::File(ui::FontFace face) const
{
    return faces->Of(face).file;
}

ui::FontMetrics FreeTypeFont::Metrics(ui::FontFace f, float size) const
{
    const Face& face = faces->Of(f);
    float scale = size / face.unitsPerEm;
    float ascent = face.ft->ascender * scale;
    float descent = -face.ft->descender * scale;
    return {ascent, descent, ascent + descent};
}

float FreeTypeFont::Advance(ui::FontFace f, char32_t cp, float size) const
{
    Face& face = faces->Of(f);
    auto it = face.advanceUnits.find(cp);
    if (it == face.advanceUnits.end()) {
        FT_Fixed units = 0;
        if (FT_Get_Advance(face.ft, face.Index(cp), FT_LOAD_NO_SCALE, &units) != 0)
            units = 0;
        it = face.advanceUnits.emplace(cp, static_cast<float>(units)).first;
    }
    return it->second * size / face.unitsPerEm;
}

float FreeTypeFont::Kerning(ui::FontFace f, char32_t left, char32_t right, float size) const
{
    Face& face = faces->Of(f);
    if (!FT_HAS_KERNING(face.ft))
        return 0;
    std::uint64_t key = (std::uint64_t(left) << 32) | right;
    auto it = face.kerningUnits.find(key);
    if (it == face.kerningUnits.end()) {
        FT_Vector kern{0, 0};
        if (FT_Get_Kerning(face.ft, face.Index(left), face.Index(right), FT_KERNING_UNSCALED,
                           &kern) != 0)
            kern.x = 0;
        it = face.kerningUnits.emplace(key, static_cast<float>(kern.x)).first;
    }
    return it->second * size / face.unitsPerEm;
}

ui::GlyphBitmap FreeTypeFont::Rasterize(ui::FontFace f, char32_t cp, int pixelSize) const
{
    Face& face = faces->Of(f);
    ui::GlyphBitmap out;
    if (pixelSize <= 0)
        return out;
    if (FT_Set_Pixel_Sizes(face.ft, 0, static_cast<FT_UInt>(pixelSize)) != 0 ||
        FT_Load_Glyph(face.ft, face.Index(cp), FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0)
        return out;
    FT_GlyphSlot slot = face.ft->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // Light hinting snaps only vertically; the unhinted advance keeps the painter's pen in
    // step with the layout's measurements.
    out.Advance = slot->linearHoriAdvance / 65536.0f;
    out.Left = slot->bitmap_left;
    out.Top = slot->bitmap_top;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.width == 0 || bitmap.rows == 0)
        return out;
    out.Width = static_cast<int>(bitmap.width);
    out.Height = static_cast<int>(bitmap.rows);
    out.Coverage.resize(static_cast<std::size_t>(out.Width) * out.Height);
    for (int row = 0; row < out.Height; ++row) {
        const unsigned char* src = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        std::copy(src, src + out.Width, out.Coverage.begin() + std::ptrdiff_t(row) * out.Width);
    }
    return out;
}

} // namespace font
