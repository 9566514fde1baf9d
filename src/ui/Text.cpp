// UTF-8 text: code points, measuring with the font, and breaking into lines.
#include "ui/Text.h"

#include <algorithm>

namespace ui {

std::size_t CodePointCount(std::string_view utf8)
{
    return DecodeUtf8(utf8).size();
}

namespace {

bool IsSpace(char32_t c)
{
    return c == U' ' || c == U'\t';
}

// Widths of runs of one line, from prefix sums: Prefix[i] is the pen position after code
// point i - 1 plus letter spacing, so a run's width needs only two lookups.
class Runs {
  public:
    Runs(const Font& font, const TextStyle& style, std::u32string_view text)
        : font(font), style(style), text(text)
    {
        prefix.resize(text.size() + 1, 0);
        for (std::size_t i = 0; i < text.size(); ++i) {
            float kern = i > 0 ? Kern(i) : 0;
            prefix[i + 1] = prefix[i] + kern + font.Advance(style.Face, text[i], style.Size) +
                            style.LetterSpacing;
        }
    }

    // The width of [a, b): no kerning with what comes before a, no spacing after b - 1.
    float Width(std::size_t a, std::size_t b) const
    {
        if (b <= a)
            return 0;
        return prefix[b] - prefix[a] - (a > 0 ? Kern(a) : 0) - style.LetterSpacing;
    }

  private:
    float Kern(std::size_t i) const
    {
        return font.Kerning(style.Face, text[i - 1], text[i], style.Size);
    }

    const Font& font;
    const TextStyle& style;
    std::u32string_view text;
    std::vector<float> prefix;
};

// Breaks the paragraph [begin, end) (no line feeds inside) into lines.
void BreakParagraph(const Runs& runs, std::u32string_view text, std::size_t begin, std::size_t end,
                    std::optional<float> wrapWidth, std::vector<TextLine>& lines)
{
    auto trimmedEnd = [&](std::size_t a, std::size_t b) {
        while (b > a && IsSpace(text[b - 1]))
            --b;
        return b;
    };
    std::size_t lineBegin = begin;
    std::size_t lastFit = begin; // end of the last word that fits on the current line
    std::size_t i = begin;
    while (i < end) {
        std::size_t wordEnd = i;
        while (wordEnd < end && !IsSpace(text[wordEnd]))
            ++wordEnd;
        bool fits = !wrapWidth || runs.Width(lineBegin, wordEnd) <= *wrapWidth + 1e-3f;
        if (!fits && lastFit > lineBegin) {
            lines.push_back(
                {lineBegin, lastFit, runs.Width(lineBegin, trimmedEnd(lineBegin, lastFit))});
            lineBegin = i; // the spaces before this word hang at the end of the last line
            lastFit = lineBegin;
            continue;
        }
        lastFit = wordEnd;
        i = wordEnd;
        while (i < end && IsSpace(text[i]))
            ++i;
        if (i > wordEnd && lastFit == lineBegin)
            lastFit = i; // a line that starts with spaces keeps them
    }
    std::size_t stop = trimmedEnd(lineBegin, end);
    lines.push_back({lineBegin, end, runs.Width(lineBegin, stop)});
}

} // namespace

TextLayout LayOutText(const Font& font, const TextStyle& style, std::u32string_view text,
                      std::optional<float> wrapWidth)
{
    TextLayout out;
    out.Metrics = font.Metrics(style.Face, style.Size);
    Runs runs(font, style, text);
    std::size_t begin = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == U'\n') {
            BreakParagraph(runs, text, begin, i, wrapWidth, out.Lines);
            begin = i + 1;
        }
    }
    for (const TextLine& line : out.Lines)
        out.Width = std::max(out.Width, line.Width);
    out.Height = float(out.Lines.size()) * out.Metrics.LineHeight;
    return out;
}

float LongestWord(const Font& font, const TextStyle& style, std::u32string_view text)
{
    Runs runs(font, style, text);
    float longest = 0;
    std::size_t wordBegin = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || IsSpace(text[i]) || text[i] == U'\n') {
            longest = std::max(longest, runs.Width(wordBegin, i));
            wordBegin = i + 1;
        }
    }
    return longest;
}

} // namespace ui
