// A single-line text field: typed into through the host's text-input events.
#include "ui/TextField.h"

#include "ui/Label.h"
#include "ui/PaintContext.h"

#include <algorithm>

namespace ui {

// The box inside the field that shows the text and, while the field has focus, the caret.
class TextField::InputBox : public Element {
  public:
    // The box keeps a reference to the field and copies none of its text: measuring and painting
    // read the field's code points, caret and focus flag directly. The field must therefore
    // outlive the box.
    explicit InputBox(const TextField& f) : Element("input"), field(f)
    {
        Style().Grow = 1;
        Style().Overflow = OverflowMode::Hidden; // long text scrolls, it never spills out
        SetHitTestable(false);                   // clicks land on the field itself
    }

    bool HasContent() const override { return true; }

    // The nullopt turns wrapping off, so the offered width is ignored. The height is one line
    // height whatever the text, so an empty field doesn't collapse.
    glm::vec2 MeasureContent(const Font* font, std::optional<float>) const override
    {
        if (!font)
            return {0, 0};
        TextLayout layout = LayOutText(*font, Set(), field.codePoints, std::nullopt);
        return {layout.Width, layout.Metrics.LineHeight};
    }

    // Zero lets the layout make the box narrower than its text; PaintContent then scrolls.
    float MinContentWidth(const Font*) const override { return 0; }

    void PaintContent(PaintContext& ctx) const override
    {
        TextStyle set = Set();
        TextLayout layout = LayOutText(ctx.TextFont, set, field.codePoints, std::nullopt);
        Rect box = ctx.ContentBox;
        // The caret's distance from the text's start, then a shift that keeps it in view.
        std::u32string_view beforeCaret =
            std::u32string_view(field.codePoints).substr(0, field.caret);
        float caretX = LayOutText(ctx.TextFont, set, beforeCaret, std::nullopt).Width;
        float lineWidth = layout.Width;
        float start = Style().TextAlign == TextAnchor::MiddleCenter ? (box.W - lineWidth) / 2 : 0;
        // Zero until the caret would pass the right edge. With start 0, a box 100 wide and caretX
        // 130, the shift is 31 and the caret is drawn at 99, one point inside the edge.
        float shift = std::max(0.0f, start + caretX - box.W + 1);
        PaintText(ctx, Style(), field.codePoints, layout, box, shift);
        if (field.focused) {
            float h = layout.Metrics.LineHeight;
            float top =
                Style().TextAlign == TextAnchor::UpperLeft ? box.Y : box.Y + (box.H - h) / 2;
            // In points: 8% of the font size, but at least one screen pixel. At size 14 that is
            // 1.12, while at a scale of 0.5 a pixel is 2 points and wins.
            float width = std::max(1.0f / ctx.Scale, Style().FontSize * 0.08f);
            ctx.AddBox({box.X + start + caretX - shift, top, width, h}, Style().TextColor);
        }
    }

  private:
    TextStyle Set() const
    {
        const ui::Style& s = Style();
        return {s.Bold ? FontFace::Bold : FontFace::Regular, s.FontSize, s.LetterSpacing};
    }

    const TextField& field;
};

TextField::TextField(std::string name) : Element(std::move(name))
{
    input = &New<InputBox>(*this);
    input->Style().TextAlign = TextAnchor::MiddleLeft;
}

// Text changes go through here, which keeps codePoints and its UTF-8 form, value, in step and the
// caret within the text. The text is taken by value, so SetMaxLength can pass codePoints itself.
void TextField::Replace(std::u32string text, std::size_t newCaret, bool notify)
{
    // A negative maxLength means no limit; otherwise it counts code points, not bytes.
    if (maxLength >= 0 && text.size() > std::size_t(maxLength))
        text.resize(std::size_t(maxLength));
    caret = std::min(newCaret, text.size());
    std::string encoded = EncodeUtf8(text);
    // Compared before value is overwritten, so setting the same text again calls no handler.
    bool differs = encoded != value;
    codePoints = std::move(text);
    value = std::move(encoded);
    MarkDirty();
    if (differs && notify && changed) {
        auto handler = changed; // the handler may replace itself
        handler(value);
    }
}

void TextField::SetValue(std::string v)
{
    std::u32string text = DecodeUtf8(v);
    // Read before the call, since the move may empty text before another argument is evaluated.
    std::size_t end = text.size();
    Replace(std::move(text), end, true);
}

void TextField::SetValueWithoutNotify(std::string v)
{
    std::u32string text = DecodeUtf8(v);
    std::size_t end = text.size();
    Replace(std::move(text), end, false);
}

void TextField::SetMaxLength(int n)
{
    // A lower limit cuts the present text without calling the handler: with 3, "hello" becomes
    // "hel" and a caret at 5 moves to 3.
    maxLength = n;
    Replace(codePoints, caret, false);
}

void TextField::FocusChanged(bool focus)
{
    focused = focus;
    if (focus)
        caret = codePoints.size();
}

void TextField::TextInput(std::string_view utf8)
{
    std::u32string typed = DecodeUtf8(utf8);
    // One line: control characters (line feeds, tabs) are not text here.
    typed.erase(std::remove_if(typed.begin(), typed.end(),
                               [](char32_t c) { return c < 0x20 || c == 0x7F; }),
                typed.end());
    if (maxLength >= 0) {
        // Trims what is typed, so that Replace doesn't cut the existing end. With a limit of 5,
        // typing "xy" after the "a" of "abcd" gives "axbcd", not "axybc". The comparison keeps the
        // unsigned subtraction from wrapping.
        std::size_t room = std::size_t(maxLength) > codePoints.size()
                               ? std::size_t(maxLength) - codePoints.size()
                               : 0;
        typed.resize(std::min(typed.size(), room));
    }
    if (typed.empty())
        return;
    std::u32string text = codePoints;
    text.insert(caret, typed);
    Replace(std::move(text), caret + typed.size(), true);
}

void TextField::Key(EditKey key)
{
    std::u32string text = codePoints;
    switch (key) {
    case EditKey::Backspace:
        if (caret == 0)
            return;
        text.erase(caret - 1, 1);
        Replace(std::move(text), caret - 1, true);
        return;
    case EditKey::Delete:
        if (caret >= text.size())
            return;
        text.erase(caret, 1);
        Replace(std::move(text), caret, true);
        return;
    case EditKey::Left:
        // The caret is unsigned, so 0 - 1 would wrap to a huge index.
        caret = caret > 0 ? caret - 1 : 0;
        break;
    case EditKey::Right:
        caret = std::min(caret + 1, codePoints.size());
        break;
    case EditKey::Home:
        caret = 0;
        break;
    case EditKey::End:
        caret = codePoints.size();
        break;
    }
}

} // namespace ui
