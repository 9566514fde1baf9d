// A text label: measured by its text, wrapping at the width layout gives it.
#include "ui/Label.h"

#include "ui/PaintContext.h"

#include <stdexcept>

namespace ui {

namespace {
// Decodes a label's text to code points when it is set, lays them out on demand for a given width,
// and paints the lines as one run of glyphs. Measuring and painting share the layouts kept by
// Cached, so painting at a width already measured need not break the text again.
constexpr std::size_t CacheSize = 4;

bool IsBlank(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r';
}

const Font& Require(const Font* font)
{
    if (!font)
        throw std::logic_error("a label was laid out without a font");
    return *font;
}
} // namespace

Label::Label(std::string t, std::string name)
    : Element(std::move(name)), text(std::move(t)), codePoints(DecodeUtf8(text))
{
}

void Label::SetText(std::string t)
{
    if (t == text)
        return;
    text = std::move(t);
    // The cache key does not include the text, so old layouts would still match if the cache were
    // not cleared with this change.
    codePoints = DecodeUtf8(text);
    cache.clear();
    MarkDirty();
}

TextStyle Label::Set() const
{
    const ui::Style& s = Style();
    return {s.Bold ? FontFace::Bold : FontFace::Regular, s.FontSize, s.LetterSpacing};
}

// The returned reference points into the cache vector: a later call that misses, or SetText, can
// invalidate it.
const TextLayout& Label::Cached(const Font& font, std::optional<float> width) const
{
    TextStyle set = Set();
    WhiteSpaceMode ws = Style().WhiteSpace;
    if (ws == WhiteSpaceMode::NoWrap)
        width.reset(); // the width does not matter to text that never wraps
    for (const CacheEntry& e : cache)
        if (e.UsedFont == &font && e.Set.Face == set.Face && e.Set.Size == set.Size &&
            e.Set.LetterSpacing == set.LetterSpacing && e.WhiteSpace == ws && e.Width == width)
            return e.Result;
    // Evicts the entry made first; a hit does not move an entry back.
    if (cache.size() >= CacheSize)
        cache.erase(cache.begin());
    cache.push_back({&font, set, ws, width, LayOutText(font, set, codePoints, width)});
    return cache.back().Result;
}

glm::vec2 Label::MeasureContent(const Font* font, std::optional<float> width) const
{
    const TextLayout& layout = Cached(Require(font), width);
    return {layout.Width, layout.Height};
}

float Label::MinContentWidth(const Font* font) const
{
    // Without wrapping the text cannot get narrower than its full layout; otherwise its longest
    // word sets the limit.
    if (Style().WhiteSpace == WhiteSpaceMode::NoWrap)
        return Cached(Require(font), std::nullopt).Width;
    return LongestWord(Require(font), Set(), codePoints);
}

TextLayout Label::Layout(const Font& font) const
{
    // Before the first layout there is no content width to use, so the text is laid out with no
    // limit.
    return Cached(font, IsLaidOut() ? std::optional<float>(ContentBox().W) : std::nullopt);
}

void Label::PaintContent(PaintContext& ctx) const
{
    const TextLayout& layout = Cached(ctx.TextFont, ctx.ContentBox.W);
    PaintText(ctx, Style(), codePoints, layout, ctx.ContentBox);
}

void PaintText(PaintContext& ctx, const Style& s, std::u32string_view text,
               const TextLayout& layout, Rect box, float shift)
{
    TextStyle set{s.Bold ? FontFace::Bold : FontFace::Regular, s.FontSize, s.LetterSpacing};
    TextCommand run;
    run.Face = set.Face;
    run.PixelSize = s.FontSize * ctx.Scale;
    run.Color = s.TextColor;
    run.Opacity = ctx.Opacity;
    run.Transform = ctx.ToScreen;
    run.Clip = ctx.Clip;
    bool middle = s.TextAlign != TextAnchor::UpperLeft;
    bool centred = s.TextAlign == TextAnchor::MiddleCenter;
    // Every alignment but UpperLeft centres the lines vertically: 20 points of text in a box 40
    // high start 10 down.
    float top = box.Y + (middle ? (box.H - layout.Height) / 2 : 0);
    for (const TextLine& line : layout.Lines) {
        float left = box.X - shift + (centred ? (box.W - line.Width) / 2 : 0);
        float baseline = top + layout.Metrics.Ascent;
        ForEachPen(ctx.TextFont, set, text, line.Begin, line.End, [&](char32_t cp, float x) {
            // Blanks draw nothing, and skipping them does not shift later glyphs, whose x comes
            // from ForEachPen. Positions are local pixels; the run's Transform takes them to the
            // screen.
            if (!IsBlank(cp))
                run.Glyphs.push_back({cp, glm::vec2(left + x, baseline) * ctx.Scale});
        });
        top += layout.Metrics.LineHeight;
    }
    if (!run.Glyphs.empty())
        ctx.List.Commands.push_back(std::move(run));
}

// Depth first, testing root before its children, so a matching parent wins over its descendants.
Label* FindLabel(Element& root, std::string_view t)
{
    if (auto* label = dynamic_cast<Label*>(&root); label && label->Text() == t)
        return label;
    for (const auto& c : root.Children())
        if (Label* found = FindLabel(*c, t))
            return found;
    return nullptr;
}

} // namespace ui
