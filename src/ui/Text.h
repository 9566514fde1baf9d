// UTF-8 text: code points, measuring with the font, and breaking into lines.
#pragma once

#include "base/Utf8.h"
#include "ui/Font.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

using base::DecodeUtf8;
using base::EncodeUtf8;
// The length of UTF-8 text in code points ("Εσύ" is 3).
std::size_t CodePointCount(std::string_view utf8);

// How text is set: face, size in points, and the room added between letters.
struct TextStyle {
    FontFace Face = FontFace::Regular;
    float Size = 14;
    float LetterSpacing = 0;
};

// One line of laid-out text: code points [Begin, End) of the text, and its width without
// the spaces it ends with.
struct TextLine {
    std::size_t Begin = 0, End = 0;
    float Width = 0;
};

// Text broken into lines. Line feeds always break; with a wrap width, lines also break at
// spaces so that no line is wider than that, unless one word alone is.
struct TextLayout {
    std::vector<TextLine> Lines;
    float Width = 0;  // the widest line
    float Height = 0; // lines times the line height
    FontMetrics Metrics;
};

TextLayout LayOutText(const Font& font, const TextStyle& style, std::u32string_view text,
                      std::optional<float> wrapWidth);

// The widest word: how narrow wrapping text can get.
float LongestWord(const Font& font, const TextStyle& style, std::u32string_view text);

// The pen positions of code points [begin, end) on one line starting at x = 0: kerning and
// letter spacing included. Calls emit(codePoint, penX) for each.
template <class Emit>
void ForEachPen(const Font& font, const TextStyle& style, std::u32string_view text,
                std::size_t begin, std::size_t end, Emit&& emit)
{
    float x = 0;
    for (std::size_t i = begin; i < end; ++i) {
        if (i > begin)
            x += font.Kerning(style.Face, text[i - 1], text[i], style.Size) + style.LetterSpacing;
        emit(text[i], x);
        x += font.Advance(style.Face, text[i], style.Size);
    }
}

} // namespace ui
