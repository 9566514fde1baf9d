// The font's fallback when DejaVu Sans is missing, on private fontconfig configurations that
// see only the faces a test puts in a folder.
#include "font/FreeTypeFont.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ui::FontFace;

// The file of an installed face, from the system's own configuration.
std::optional<std::string> InstalledFace(const char* family, const char* style)
{
    FcConfig* config = FcInitLoadConfigAndFonts();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(style));
    FcObjectSet* fields = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* found = FcFontList(config, pattern, fields);
    std::optional<std::string> file;
    FcChar8* value = nullptr;
    if (found && found->nfont > 0 &&
        FcPatternGetString(found->fonts[0], FC_FILE, 0, &value) == FcResultMatch)
        file = reinterpret_cast<const char*>(value);
    if (found)
        FcFontSetDestroy(found);
    FcObjectSetDestroy(fields);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return file;
}

// A fontconfig configuration that sees only the given font files, in use while it lives.
class OnlyTheseFonts {
  public:
    explicit OnlyTheseFonts(const std::vector<std::string>& files)
        : root(fs::temp_directory_path() /
               ("tavrel-fonts-" + std::to_string(::getpid()) + "-" + std::to_string(serial++)))
    {
        fs::remove_all(root);
        fs::create_directories(root / "fonts");
        for (const std::string& file : files)
            fs::create_symlink(file, root / "fonts" / fs::path(file).filename());
        std::ofstream(root / "fonts.conf")
            << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM "
               "\"urn:fontconfig:fonts.dtd\">\n"
            << "<fontconfig><dir>" << (root / "fonts").string() << "</dir><cachedir>"
            << (root / "cache").string() << "</cachedir></fontconfig>\n";
        if (const char* was = std::getenv("FONTCONFIG_FILE"))
            previous = was;
        setenv("FONTCONFIG_FILE", (root / "fonts.conf").c_str(), 1);
    }
    ~OnlyTheseFonts()
    {
        if (previous)
            setenv("FONTCONFIG_FILE", previous->c_str(), 1);
        else
            unsetenv("FONTCONFIG_FILE");
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    OnlyTheseFonts(const OnlyTheseFonts&) = delete;
    OnlyTheseFonts& operator=(const OnlyTheseFonts&) = delete;

  private:
    static inline int serial = 0;
    fs::path root;
    std::optional<std::string> previous;
};

struct Faces {
    std::string LiberationRegular, LiberationBold, LiberationItalic, DejaVuMono;
};

// Liberation Sans lacks the joker's star; DejaVu Sans Mono has it, but as a monospaced face
// it must only lend the star, never the letters.
std::optional<Faces> TestFaces()
{
    auto regular = InstalledFace("Liberation Sans", "Regular");
    auto bold = InstalledFace("Liberation Sans", "Bold");
    auto italic = InstalledFace("Liberation Sans", "Italic");
    auto mono = InstalledFace("DejaVu Sans Mono", "Book");
    if (!regular || !bold || !italic || !mono)
        return std::nullopt;
    return Faces{*regular, *bold, *italic, *mono};
}

#define REQUIRE_TEST_FACES(faces)                                                                  \
    auto faces = TestFaces();                                                                      \
    if (!faces)                                                                                    \
        GTEST_SKIP() << "needs fonts-liberation2 and fonts-dejavu-core (scripts/setup-deps)";

TEST(FontFallback, WithoutDejaVuDrawsEveryCharacterFromTheNearestSansWithOneWarning)
{
    REQUIRE_TEST_FACES(faces);
    OnlyTheseFonts only({faces->LiberationItalic, faces->DejaVuMono, faces->LiberationBold,
                         faces->LiberationRegular});
    testing::internal::CaptureStderr();
    const font::FreeTypeFont font;
    const std::string warning = testing::internal::GetCapturedStderr();

    auto names = [&font](FontFace face) {
        std::vector<std::string> out;
        for (const std::string& file : font.Files(face))
            out.push_back(fs::path(file).filename().string());
        return out;
    };
    auto name = [](const std::string& file) { return fs::path(file).filename().string(); };
    EXPECT_EQ(names(FontFace::Regular),
              (std::vector<std::string>{name(faces->LiberationRegular), name(faces->DejaVuMono)}));
    EXPECT_EQ(names(FontFace::Bold),
              (std::vector<std::string>{name(faces->LiberationBold), name(faces->DejaVuMono)}));
    EXPECT_EQ(std::count(warning.begin(), warning.end(), '\n'), 1) << warning;
    EXPECT_NE(warning.find("Liberation Sans"), std::string::npos) << warning;

    // Every character a text may show is a real mark in both weights, the star included.
    for (FontFace face : {FontFace::Regular, FontFace::Bold})
        for (char32_t cp : font::DrawnCharacters()) {
            if (cp == U' ')
                continue;
            const ui::GlyphBitmap g = font.Rasterize(face, cp, 24);
            EXPECT_GT(g.Width * g.Height, 0) << std::hex << unsigned(cp);
            EXPECT_GT(font.Advance(face, cp, 24), 0) << std::hex << unsigned(cp);
        }
    // The star comes from the second face, scaled to the same size as the letters.
    EXPECT_NEAR(font.Advance(FontFace::Regular, U'★', 28),
                2 * font.Advance(FontFace::Regular, U'★', 14), 1e-4);
    EXPECT_LT(font.Advance(FontFace::Regular, U'★', 20), 20.0f);
    EXPECT_EQ(font.Kerning(FontFace::Regular, U'A', U'★', 20), 0);
}

// Without any bold face, bold text is drawn in the regular one rather than the game failing.
TEST(FontFallback, WithoutABoldFaceBoldTextUsesTheRegularOne)
{
    REQUIRE_TEST_FACES(faces);
    OnlyTheseFonts only({faces->LiberationRegular, faces->DejaVuMono});
    testing::internal::CaptureStderr();
    const font::FreeTypeFont font;
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(fs::path(font.File(FontFace::Bold)).filename(),
              fs::path(faces->LiberationRegular).filename());
    EXPECT_GT(font.Rasterize(FontFace::Bold, U'★', 24).Width, 0);
}

TEST(FontFallback, FailsClearlyOnlyWhenNoInstalledFontCanDrawTheTexts)
{
    REQUIRE_TEST_FACES(faces);
    struct Case {
        const char* name;
        std::vector<std::string> files;
        const char* named; // what the message must say is missing
    };
    const Case cases[] = {
        {"no font at all", {}, "letter"},
        {"letters but no star", {faces->LiberationRegular, faces->LiberationBold}, "★"},
        {"only a monospaced face", {faces->DejaVuMono}, "letter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OnlyTheseFonts only(c.files);
        try {
            font::FreeTypeFont font;
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.named), std::string::npos) << message;
            EXPECT_NE(message.find("fonts-dejavu-core"), std::string::npos) << message;
        }
    }
}

// Found where its package puts it or through fontconfig, DejaVu comes from the files the
// system's own configuration names for it.
TEST(FontFallback, WithDejaVuInstalledSaysNothingAndUsesTheFilesFontconfigNames)
{
    testing::internal::CaptureStderr();
    const font::FreeTypeFont font;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(font.Files(FontFace::Regular),
              std::vector<std::string>{InstalledFace("DejaVu Sans", "Book").value_or("")});
    EXPECT_EQ(font.Files(FontFace::Bold),
              std::vector<std::string>{InstalledFace("DejaVu Sans", "Bold").value_or("")});
}

// Decodes the code points of the string literals of a C++ source, comments left out.
std::set<char32_t> LiteralCharacters(const std::string& source)
{
    std::set<char32_t> found;
    enum { Code, String, Char, LineComment, BlockComment } state = Code;
    for (std::size_t i = 0; i < source.size(); ++i) {
        const char c = source[i];
        const char next = i + 1 < source.size() ? source[i + 1] : '\0';
        switch (state) {
        case Code:
            if (c == '"')
                state = String;
            else if (c == '\'')
                state = Char;
            else if (c == '/' && next == '/')
                state = LineComment;
            else if (c == '/' && next == '*')
                state = BlockComment;
            break;
        case String:
        case Char:
            if (c == '\\') {
                ++i;
            } else if ((state == String && c == '"') || (state == Char && c == '\'')) {
                state = Code;
            } else if (static_cast<unsigned char>(c) >= 0xC0) {
                const auto lead = static_cast<unsigned char>(c);
                const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
                char32_t cp = lead & (0x3F >> extra);
                for (int k = 1; k <= extra && i + k < source.size(); ++k)
                    cp = (cp << 6) | (static_cast<unsigned char>(source[i + k]) & 0x3F);
                found.insert(cp);
                i += extra;
            }
            break;
        case LineComment:
            if (c == '\n')
                state = Code;
            break;
        case BlockComment:
            if (c == '*' && next == '/') {
                state = Code;
                ++i;
            }
            break;
        }
    }
    return found;
}

// A new text with a character the fallback does not look for would draw as a box on a
// system without DejaVu: every character in the texts of the game is in the checked set.
TEST(FontFallback, ChecksEveryCharacterTheGameTextsUse)
{
    const std::u32string_view drawn = font::DrawnCharacters();
    std::size_t files = 0;
    for (const char* folder : {"state", "game", "app", "screens"})
        for (const auto& entry :
             fs::recursive_directory_iterator(fs::path(TAVREL_SOURCE_DIR) / "src" / folder)) {
            if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h")
                continue;
            ++files;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            for (char32_t cp : LiteralCharacters(text.str()))
                EXPECT_NE(drawn.find(cp), std::u32string_view::npos)
                    << entry.path().filename() << " draws U+" << std::hex << unsigned(cp);
        }
    EXPECT_GT(files, 10u);
}

} // namespace
