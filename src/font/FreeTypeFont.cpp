// The font of the game: DejaVu Sans through FreeType, or the nearest installed faces that draw
// every character the game shows.
#include "font/FreeTypeFont.h"

#if TAVREL_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace font {

namespace {

// Albanian, English and Greek texts, the card indexes and the status lines. The Greek block
// is whole, upper and lower case with tonos: names and labels may be upper-cased.
constexpr std::u32string_view Letters =
    U" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
    U"abcdefghijklmnopqrstuvwxyz{|}~«·»ÇËçë—•…€"
    U"ΆΈΉΊΌΎΏΐΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩΪΫάέήίΰαβγδεζηθικλμνξοπρςστυφχψωϊϋόύώ";
// The suits and the joker's star, which many text faces lack and a symbol face may add.
constexpr std::u32string_view Symbols = U"♠♣♥♦★";

#if TAVREL_FONTCONFIG
constexpr const char* Family = "DejaVu Sans";

// Asks fontconfig for the family at a weight and checks that it really gave us that face:
// FcFontMatch answers with the nearest font it has, whatever it is.
std::optional<std::string> FindDejaVu(FcConfig* config, bool bold)
{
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
        return std::nullopt;
    return file;
}

// A fontconfig character set of some code points; destroyed with the object.
struct CharSet {
    FcCharSet* Set = FcCharSetCreate();
    explicit CharSet(std::u32string_view cps)
    {
        for (char32_t cp : cps)
            FcCharSetAddChar(Set, cp);
    }
    ~CharSet() { FcCharSetDestroy(Set); }
    CharSet(const CharSet&) = delete;
    CharSet& operator=(const CharSet&) = delete;
};

// One installed face as fontconfig describes it.
struct Candidate {
    std::string File, Family;
    int Weight = 0, Slant = 0, Spacing = FC_PROPORTIONAL;
    FcCharSet* Chars = nullptr; // owned by the font set it came from
};

std::optional<Candidate> Describe(FcPattern* font)
{
    Candidate c;
    FcChar8* value = nullptr;
    FcBool outline = FcFalse;
    if (FcPatternGetString(font, FC_FILE, 0, &value) != FcResultMatch)
        return std::nullopt;
    c.File = reinterpret_cast<const char*>(value);
    if (FcPatternGetString(font, FC_FAMILY, 0, &value) == FcResultMatch)
        c.Family = reinterpret_cast<const char*>(value);
    FcPatternGetInteger(font, FC_WEIGHT, 0, &c.Weight);
    FcPatternGetInteger(font, FC_SLANT, 0, &c.Slant);
    FcPatternGetInteger(font, FC_SPACING, 0, &c.Spacing);
    FcPatternGetBool(font, FC_OUTLINE, 0, &outline);
    // Only scalable faces: the game draws text at any size.
    if (!outline || FcPatternGetCharSet(font, FC_CHARSET, 0, &c.Chars) != FcResultMatch)
        return std::nullopt;
    return c;
}

// The installed faces nearest to an upright sans face of that weight, best first.
FcFontSet* SortedSans(FcConfig* config, bool bold)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(config, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    return sorted;
}

// Code points of `wanted` that `chars` lacks.
std::u32string Lacking(std::u32string_view wanted, const FcCharSet* chars)
{
    std::u32string lacking;
    for (char32_t cp : wanted)
        if (!FcCharSetHasChar(chars, cp))
            lacking += cp;
    return lacking;
}

std::string Utf8(std::u32string_view cps)
{
    std::string out;
    for (char32_t cp : cps) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

const char* const Install = "install the DejaVu fonts (fonts-dejavu-core on Debian)";

// The fallback for one weight: the nearest upright, proportional face that has every letter
// (for bold, the regular face's family first, so both weights match), then for each
// character it lacks the nearest face that has it. Names the family of the letters' face.
std::vector<std::string> FallbackChain(FcConfig* config, bool bold, const std::string& family,
                                       std::string& chosenFamily)
{
    FcFontSet* sorted = SortedSans(config, bold);
    std::vector<Candidate> candidates;
    if (sorted) {
        for (int i = 0; i < sorted->nfont; ++i)
            if (auto c = Describe(sorted->fonts[i]))
                candidates.push_back(*c);
    }
    auto weightOk = [bold](const Candidate& c) {
        return bold ? c.Weight >= FC_WEIGHT_BOLD : c.Weight < FC_WEIGHT_DEMIBOLD;
    };
    auto letters = [&](const Candidate& c) {
        return c.Slant == FC_SLANT_ROMAN && c.Spacing == FC_PROPORTIONAL &&
               Lacking(Letters, c.Chars).empty();
    };
    // The right weight of the same family, then of any family; with no bold face at all,
    // bold text is drawn in the regular one rather than not at all.
    const Candidate* primary = nullptr;
    for (int pass = 0; pass < 3 && !primary; ++pass)
        for (const Candidate& c : candidates)
            if (!primary && letters(c) && (pass == 2 || weightOk(c)) &&
                (pass != 0 || c.Family == family))
                primary = &c;
    if (!primary) {
        if (sorted)
            FcFontSetDestroy(sorted);
        throw std::runtime_error("DejaVu Sans is not installed and no other upright sans face "
                                 "draws every letter of the game's Albanian, English and "
                                 "Greek texts; " +
                                 std::string(Install));
    }
    std::vector<std::string> chain{primary->File};
    chosenFamily = primary->Family;
    std::u32string lacking = Lacking(DrawnCharacters(), primary->Chars);
    for (const Candidate& c : candidates) {
        if (lacking.empty())
            break;
        std::u32string still = Lacking(lacking, c.Chars);
        if (still.size() < lacking.size()) {
            chain.push_back(c.File);
            lacking = still;
        }
    }
    if (sorted)
        FcFontSetDestroy(sorted);
    if (!lacking.empty())
        throw std::runtime_error("DejaVu Sans is not installed and no installed font draws " +
                                 Utf8(lacking) + "; " + Install);
    return chain;
}

// DejaVu Sans from where the distribution's package installs it, found without fontconfig:
// setting fontconfig up reads some fifty configuration files, which costs more than all the
// rest of the first frame's text. Not when the environment gives fontconfig a configuration
// of its own, which may not show these files.
std::optional<FaceFiles> PackagedDejaVu()
{
    for (const char* name : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT"})
        if (std::getenv(name))
            return std::nullopt;
    const std::filesystem::path folder = TAVREL_DEJAVU_DIR;
    FaceFiles files{{(folder / "DejaVuSans.ttf").string()},
                    {(folder / "DejaVuSans-Bold.ttf").string()}};
    std::error_code error;
    for (const std::string& file : {files.Regular.front(), files.Bold.front()})
        if (!std::filesystem::is_regular_file(file, error))
            return std::nullopt;
    return files;
}

// DejaVu Sans where it is installed. Otherwise the nearest faces that draw everything, with
// one warning, so a system without DejaVu still plays; an error only when no font can. A
// private configuration, destroyed after use, leaves nothing of fontconfig's behind.
FaceFiles FindFaceFiles()
{
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config)
        throw std::runtime_error("fontconfig cannot load its configuration, so no font can be "
                                 "found; " +
                                 std::string(Install));
    try {
        FaceFiles files;
        auto regular = FindDejaVu(config, false), bold = FindDejaVu(config, true);
        if (regular && bold) {
            files = {{*regular}, {*bold}};
        } else {
            std::string regularFamily, boldFamily;
            files.Regular = FallbackChain(config, false, "", regularFamily);
            files.Bold = FallbackChain(config, true, regularFamily, boldFamily);
            std::string used = regularFamily;
            if (boldFamily != regularFamily)
                used += " and " + boldFamily;
            std::fprintf(stderr,
                         "tavrel: %s is not installed, so text is drawn in %s; "
                         "for the intended look, %s\n",
                         regular ? "DejaVu Sans Bold" : "DejaVu Sans", used.c_str(), Install);
        }
        FcConfigDestroy(config);
        return files;
    } catch (...) {
        FcConfigDestroy(config);
        throw;
    }
}

#endif

// One weight: the face with the letters, then the faces that add what it lacks. Each code
// point is looked up once and remembered with the face that draws it.
struct Face {
    struct Slot {
        FT_Face ft = nullptr;
        std::string file;                 // or the name of a face read from memory
        std::vector<unsigned char> bytes; // a face read from memory, as long as FreeType's
        float unitsPerEm = 1;
    };
    struct Glyph {
        std::size_t slot = 0;
        FT_UInt index = 0;
    };
    std::vector<Slot> slots;
    std::vector<std::string> files;
    std::unordered_map<char32_t, Glyph> glyphs;
    std::unordered_map<char32_t, float> advanceUnits; // in the letters' face's units
    std::unordered_map<std::uint64_t, float> kerningUnits;

    const Slot& Letters() const { return slots.front(); }

    // The face that draws `cp`: the first that has it, else the letters' face (whose
    // missing-glyph box is then drawn).
    Glyph Find(char32_t cp)
    {
        auto it = glyphs.find(cp);
        if (it != glyphs.end())
            return it->second;
        Glyph g;
        for (std::size_t i = 0; i < slots.size(); ++i)
            if (FT_UInt index = FT_Get_Char_Index(slots[i].ft, cp); index != 0) {
                g = {i, index};
                break;
            }
        glyphs.emplace(cp, g);
        return g;
    }
};

} // namespace

struct FreeTypeFont::Faces {
    FT_Library library = nullptr;
    Face regular, bold;

    Face& Of(ui::FontFace f) { return f == ui::FontFace::Bold ? bold : regular; }

    static std::unique_ptr<Faces> Open(const FaceFiles& files)
    {
        auto faces = std::make_unique<Faces>();
        if (FT_Init_FreeType(&faces->library) != 0)
            throw std::runtime_error("cannot initialise FreeType");
        faces->Load(faces->regular, files.Regular);
        faces->Load(faces->bold, files.Bold);
        return faces;
    }

#if TAVREL_FONTCONFIG
    // Whether the two faces are DejaVu Sans and DejaVu Sans Bold, as their files name them.
    bool AreDejaVu() const
    {
        auto is = [](const Face& face, std::string_view style) {
            const FT_Face ft = face.Letters().ft;
            return ft->family_name && ft->style_name &&
                   std::string_view(ft->family_name) == Family &&
                   std::string_view(ft->style_name) == style;
        };
        return is(regular, "Book") && is(bold, "Bold");
    }
#endif

    ~Faces()
    {
        for (Face* face : {&regular, &bold})
            for (Face::Slot& slot : face->slots)
                if (slot.ft)
                    FT_Done_Face(slot.ft);
        if (library)
            FT_Done_FreeType(library);
    }

    void Load(Face& face, const std::vector<std::string>& files)
    {
        if (files.empty())
            throw std::invalid_argument("a font face needs at least one file");
        face.files = files;
        for (const std::string& file : files) {
            Face::Slot& slot = face.slots.emplace_back(); // freed with the others from here on
            slot.file = file;
            Check(face, FT_New_Face(library, file.c_str(), 0, &slot.ft) == 0);
        }
    }

    void Load(Face& face, std::vector<unsigned char> bytes, const std::string& name)
    {
        face.files = {name};
        Face::Slot& slot = face.slots.emplace_back();
        slot.file = name;
        slot.bytes = std::move(bytes);
        Check(face, FT_New_Memory_Face(library, slot.bytes.data(),
                                       static_cast<FT_Long>(slot.bytes.size()), 0, &slot.ft) == 0);
    }

    // The face just added, which FreeType opened or not. A damaged file can open and still
    // draw nothing: the letters' face must draw the basic letters (a face that only lends
    // symbols has none to draw).
    static void Check(Face& face, bool opened)
    {
        Face::Slot& slot = face.slots.back();
        const std::string unusable = "font file " + slot.file + " cannot be used (";
        const std::string advice = "); install the DejaVu core fonts";
        if (!opened) {
            slot.ft = nullptr;
            throw std::runtime_error(unusable + "FreeType cannot load it" + advice);
        }
        if (face.slots.size() == 1) {
            const bool sized = FT_Set_Pixel_Sizes(slot.ft, 0, 32) == 0;
            for (char32_t c : std::u32string_view(U"Aa0")) {
                const FT_UInt index = FT_Get_Char_Index(slot.ft, c);
                if (!sized || index == 0 || FT_Load_Glyph(slot.ft, index, FT_LOAD_RENDER) != 0 ||
                    slot.ft->glyph->bitmap.width == 0)
                    throw std::runtime_error(unusable + "it draws no basic letters" + advice);
            }
        }
        slot.unitsPerEm = slot.ft->units_per_EM > 0 ? slot.ft->units_per_EM : 2048;
    }
};

std::u32string_view DrawnCharacters()
{
    static const std::u32string all = std::u32string(Letters) + std::u32string(Symbols);
    return all;
}

#if TAVREL_FONTCONFIG
FreeTypeFont::FreeTypeFont()
{
    // Files that are damaged or are not DejaVu after all are left to fontconfig, which then
    // finds what it finds, or says what is wrong.
    if (auto packaged = PackagedDejaVu()) {
        try {
            faces = Faces::Open(*packaged);
        } catch (const std::runtime_error&) {
        }
        if (faces && faces->AreDejaVu())
            return;
    }
    faces = Faces::Open(FindFaceFiles());
}
#endif

FreeTypeFont::FreeTypeFont(const std::string& regularFile, const std::string& boldFile)
    : FreeTypeFont(FaceFiles{{regularFile}, {boldFile}})
{
}

FreeTypeFont::FreeTypeFont(const FaceFiles& files) : faces(Faces::Open(files)) {}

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
    return faces->Of(face).files.front();
}

const std::vector<std::string>& FreeTypeFont::Files(ui::FontFace face) const
{
    return faces->Of(face).files;
}

ui::FontMetrics FreeTypeFont::Metrics(ui::FontFace f, float size) const
{
    const Face::Slot& face = faces->Of(f).Letters();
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
        const Face::Glyph g = face.Find(cp);
        const Face::Slot& slot = face.slots[g.slot];
        FT_Fixed units = 0;
        if (FT_Get_Advance(slot.ft, g.index, FT_LOAD_NO_SCALE, &units) != 0)
            units = 0;
        // Kept in the letters' face's units, so every glyph scales by one factor.
        const float letterUnits =
            static_cast<float>(units) * face.Letters().unitsPerEm / slot.unitsPerEm;
        it = face.advanceUnits.emplace(cp, letterUnits).first;
    }
    return it->second * size / face.Letters().unitsPerEm;
}

float FreeTypeFont::Kerning(ui::FontFace f, char32_t left, char32_t right, float size) const
{
    Face& face = faces->Of(f);
    std::uint64_t key = (std::uint64_t(left) << 32) | right;
    auto it = face.kerningUnits.find(key);
    if (it == face.kerningUnits.end()) {
        // Only a pair drawn from one face has a kerning of its own.
        const Face::Glyph a = face.Find(left), b = face.Find(right);
        const Face::Slot& slot = face.slots[a.slot];
        FT_Vector kern{0, 0};
        if (a.slot != b.slot || !FT_HAS_KERNING(slot.ft) ||
            FT_Get_Kerning(slot.ft, a.index, b.index, FT_KERNING_UNSCALED, &kern) != 0)
            kern.x = 0;
        const float letterUnits =
            static_cast<float>(kern.x) * face.Letters().unitsPerEm / slot.unitsPerEm;
        it = face.kerningUnits.emplace(key, letterUnits).first;
    }
    return it->second * size / face.Letters().unitsPerEm;
}

ui::GlyphBitmap FreeTypeFont::Rasterize(ui::FontFace f, char32_t cp, int pixelSize) const
{
    Face& face = faces->Of(f);
    ui::GlyphBitmap out;
    if (pixelSize <= 0)
        return out;
    const Face::Glyph g = face.Find(cp);
    FT_Face ft = face.slots[g.slot].ft;
    if (FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(pixelSize)) != 0 ||
        FT_Load_Glyph(ft, g.index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0)
        return out;
    FT_GlyphSlot slot = ft->glyph;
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
