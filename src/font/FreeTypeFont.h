// The font of the game: DejaVu Sans and DejaVu Sans Bold through FreeType.
#pragma once

#include "ui/Font.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace font {

// Measures and rasterises the regular and bold DejaVu Sans faces. Advances and kerning are
// read in font units once per code point and scaled linearly, so a label measures the same at
// every size and scale. Not thread-safe: the UI runs on one thread.
class FreeTypeFont final : public ui::Font {
  public:
    // Finds both faces through fontconfig. Throws std::runtime_error naming the missing face
    // when fontconfig offers something other than DejaVu Sans (it always offers some font).
    FreeTypeFont();
    // Loads the two faces from these files (for hosts without fontconfig).
    FreeTypeFont(const std::string& regularFile, const std::string& boldFile);
    // Loads the two faces from the files' bytes (the browser, which has no files).
    FreeTypeFont(std::vector<unsigned char> regular, std::vector<unsigned char> bold);
    ~FreeTypeFont() override;

    FreeTypeFont(const FreeTypeFont&) = delete;
    FreeTypeFont& operator=(const FreeTypeFont&) = delete;

    ui::FontMetrics Metrics(ui::FontFace face, float size) const override;
    float Advance(ui::FontFace face, char32_t cp, float size) const override;
    float Kerning(ui::FontFace face, char32_t left, char32_t right, float size) const override;
    ui::GlyphBitmap Rasterize(ui::FontFace face, char32_t cp, int pixelSize) const override;

    // The file each face was loaded from.
    const std::string& File(ui::FontFace face) const;

  private:
    explicit FreeTypeFont(const std::pair<std::string, std::string>& files);
    struct Faces;
    std::unique_ptr<Faces> faces;
};

} // namespace font
