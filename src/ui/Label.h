// A text label: measured by its text, wrapping at the width layout gives it.
#pragma once

#include "ui/Element.h"
#include "ui/Text.h"

#include <optional>
#include <string>
#include <string_view>

namespace ui {

// Shows UTF-8 text with the style's font size, weight, colour, letter spacing and text
// alignment. With white-space normal the text wraps at the label's content width and the
// label grows in height; line feeds always break. Hit-testable unless made not so.
class Label : public Element {
  public:
    explicit Label(std::string text = {}, std::string name = {});

    const std::string& Text() const { return text; }
    void SetText(std::string t);

    bool HasContent() const override { return true; }
    glm::vec2 MeasureContent(const Font* font, std::optional<float> width) const override;
    float MinContentWidth(const Font* font) const override;
    void PaintContent(PaintContext& ctx) const override;

    // The text as laid out at the label's current content width (for tests and tools).
    TextLayout Layout(const Font& font) const;

  private:
    TextStyle Set() const;
    const TextLayout& Cached(const Font& font, std::optional<float> width) const;

    std::string text;
    std::u32string codePoints;
    // Layout measures a label a few times per pass at the same widths.
    struct CacheEntry {
        const ui::Font* UsedFont;
        TextStyle Set;
        WhiteSpaceMode WhiteSpace;
        std::optional<float> Width;
        TextLayout Result;
    };
    mutable std::vector<CacheEntry> cache;
};

// Draws text with the style of element e inside box (local points), aligned by the style's
// text alignment; shift moves it left (for a field scrolled to its caret).
void PaintText(PaintContext& ctx, const Style& style, std::u32string_view text,
               const TextLayout& layout, Rect box, float shift = 0);

// The first label in root's subtree whose text is exactly text, or null.
Label* FindLabel(Element& root, std::string_view text);

} // namespace ui
