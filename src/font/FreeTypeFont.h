// The font of the game: DejaVu Sans and DejaVu Sans Bold through FreeType, or the nearest
// installed sans faces that draw every character the game shows.
#pragma once

#include "ui/Font.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace font {

// Every character the game's own texts draw: printable ASCII, Albanian's ë and ç, Greek with
// tonos, the quotes, dashes and symbols of the texts, the suits and the joker's star. A
// player's name may hold others; those draw from whatever face has them, or not at all.
std::u32string_view DrawnCharacters();

// The files a face is drawn from: the first holds the letters and gives the metrics; the
// others, in order, only the characters the ones before them lack.
struct FaceFiles {
    std::vector<std::string> Regular, Bold;
};

// Measures and rasterises the regular and bold faces. Advances and kerning are
// read in font units once per code point and scaled linearly, so a label measures the same at
// every size and scale. Not thread-safe: the UI runs on one thread.
class FreeTypeFont final : public ui::Font {
  public:
    // Finds both faces: DejaVu Sans where the distribution installs it, else through
    // fontconfig, or when it is not installed, with one warning on stderr, the sans faces
    // nearest to it that together draw DrawnCharacters().
    // Throws std::runtime_error saying what to install when the installed fonts cannot.
    FreeTypeFont();
    // Loads the two faces from these files (for hosts without fontconfig).
    FreeTypeFont(const std::string& regularFile, const std::string& boldFile);
    explicit FreeTypeFont(const FaceFiles& files);
    // Loads the two faces from the files' bytes (the browser, which has no files).
    FreeTypeFont(std::vector<unsigned char> regular, std::vector<unsigned char> bold);
    ~FreeTypeFont() override;

    FreeTypeFont(const FreeTypeFont&) = delete;
    FreeTypeFont& operator=(const FreeTypeFont&) = delete;

    ui::FontMetrics Metrics(ui::FontFace face, float size) const override;
    float Advance(ui::FontFace face, char32_t cp, float size) const override;
    float Kerning(ui::FontFace face, char32_t left, char32_t right, float size) const override;
    ui::GlyphBitmap Rasterize(ui::FontFace face, char32_t cp, int pixelSize) const override;

    // The file each face was loaded from (the one holding the letters).
    const std::string& File(ui::FontFace face) const;
    // Every file each face draws from, the letters' first.
    const std::vector<std::string>& Files(ui::FontFace face) const;

  private:
    struct Faces;
    std::unique_ptr<Faces> faces;
};

} // namespace font
