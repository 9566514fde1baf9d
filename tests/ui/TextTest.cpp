/*
 * Checks text on its way from bytes to boxes: UTF-8 is decoded to code points, these are measured
 * and broken into lines with the real font, and labels get their size from that inside a flex
 * layout. Expected widths come from the font or from an unwrapped layout instead of fixed numbers,
 * so they follow the font's metrics. The label tests step the panel before they read a rectangle.
 */
#include "UiFixture.h"

#include "ui/Label.h"
#include "ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace ui;
using uitest::TestFont;

TEST(Text, LengthsAreInCodePoints)
{
    // Between them the cases hold sequences of one, two, three and four bytes; the last is a
    // single code point in four.
    struct Case {
        const char* Text;
        std::size_t CodePoints;
    } cases[] = {{"", 0},    {"Arben", 5}, {"Εσύ", 3},
                 {"ë ç", 3}, {"3♠ ★", 4},  {"\xF0\x9F\x82\xA1", 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(CodePointCount(c.Text), c.CodePoints) << c.Text;
        EXPECT_EQ(EncodeUtf8(DecodeUtf8(c.Text)), c.Text);
    }
}

// The first literal is split in two because b is a hex digit and would otherwise be read as part
// of the \x80 escape.
TEST(Text, MalformedBytesReadAsReplacementCharacters)
{
    // A lone continuation byte, a truncated two-byte letter, an overlong slash, a surrogate.
    EXPECT_EQ(DecodeUtf8("a\x80"
                         "b"),
              U"a\uFFFDb");
    EXPECT_EQ(DecodeUtf8("\xCE"), U"\uFFFD");
    // C0 can never start a sequence, which leaves AF a lone continuation byte: one replacement for
    // each.
    EXPECT_EQ(DecodeUtf8("\xC0\xAF"), U"\uFFFD\uFFFD");
    // After ED only 80 to 9F may follow, so A0 does not join it and each of the three bytes is
    // replaced by itself.
    EXPECT_EQ(DecodeUtf8("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD");
}

TEST(Text, WidthIsAdvancesKerningAndSpacingBetweenLetters)
{
    const Font& f = TestFont();
    TextStyle set{FontFace::Bold, 20, 3};
    float expected = f.Advance(FontFace::Bold, U'A', 20) +
                     f.Kerning(FontFace::Bold, U'A', U'V', 20) +
                     f.Advance(FontFace::Bold, U'V', 20) + 3; // one gap, none after the last
    // With nullopt there is no width limit, and only line feeds would break the text.
    TextLayout layout = LayOutText(f, set, U"AV", std::nullopt);
    EXPECT_NEAR(layout.Width, expected, 1e-4);
    EXPECT_NEAR(layout.Height, f.Metrics(FontFace::Bold, 20).LineHeight, 1e-4);
}

TEST(Text, BreaksAtSpacesWithinTheWidthAndAlwaysAtLineFeeds)
{
    const Font& f = TestFont();
    TextStyle set{FontFace::Regular, 10, 0};
    std::u32string text = U"aaa bbb ccc\n\nd";
    auto width = [&](std::u32string_view t) { return LayOutText(f, set, t, std::nullopt).Width; };
    float word = std::max({width(U"aaa"), width(U"bbb"), width(U"ccc")});
    float twoWords = LayOutText(f, set, U"aaa bbb", std::nullopt).Width;

    TextLayout wide = LayOutText(f, set, text, std::nullopt);
    ASSERT_EQ(wide.Lines.size(), 3u); // the empty line between the line feeds counts
    EXPECT_EQ(wide.Lines[1].Begin, wide.Lines[1].End);

    // The half point of slack keeps rounding from pushing bbb down. The lines are "aaa bbb",
    // "ccc", the empty one and "d".
    TextLayout narrow = LayOutText(f, set, text, twoWords + 0.5f);
    ASSERT_EQ(narrow.Lines.size(), 4u);
    // Begin and End index the source text, and End stops before the space where the line broke.
    EXPECT_EQ(text.substr(narrow.Lines[0].Begin, narrow.Lines[0].End - narrow.Lines[0].Begin),
              U"aaa bbb");
    EXPECT_NEAR(narrow.Lines[0].Width, twoWords, 1e-4);
    EXPECT_EQ(text.substr(narrow.Lines[1].Begin, 3), U"ccc");

    // A word wider than the line stands alone on its line rather than being cut.
    TextLayout tiny = LayOutText(f, set, U"aaa bbb ccc", word / 2);
    // No word fits in half the widest one, so each gets its own line and the layout reports a
    // width beyond the limit.
    ASSERT_EQ(tiny.Lines.size(), 3u);
    EXPECT_NEAR(tiny.Width, word, 1e-4);
    EXPECT_NEAR(LongestWord(f, set, text), word, 1e-4);
}

TEST(Label, WrappingLabelGrowsInHeightAtTheWidthLayoutGives)
{
    uitest::UiFixture ui;
    const std::string toast = "Online play comes in the next step (Firebase).";
    Element& column = ui.panel.Root().New<Element>("column");
    column.Style().Width = 120;
    // Stretching would hold the single label to the column's 120; FlexStart lets it keep its own
    // width.
    column.Style().AlignItems = Align::FlexStart;
    Label& wrapping = column.New<Label>(toast, "wrapping");
    wrapping.Style().WhiteSpace = WhiteSpaceMode::Normal;
    wrapping.Style().Width = 120;
    Label& single = column.New<Label>(toast, "single");
    single.Style().WhiteSpace = WhiteSpaceMode::NoWrap;
    ui.panel.Step();

    // Neither label sets a font, so face and size here must match the label defaults.
    float line = TestFont().Metrics(FontFace::Regular, 14).LineHeight;
    TextLayout layout = wrapping.Layout(TestFont());
    EXPECT_GT(layout.Lines.size(), 2u);
    EXPECT_NEAR(wrapping.LayoutRect().H, line * float(layout.Lines.size()), 1e-3);
    EXPECT_LE(layout.Width, 120.0f);
    // Without wrapping the label takes its text's width, past its parent's edge, on one line.
    EXPECT_NEAR(single.LayoutRect().H, line, 1e-3);
    EXPECT_GT(single.LayoutRect().W, 120.0f);
    EXPECT_NEAR(single.LayoutRect().W,
                LayOutText(TestFont(), {}, DecodeUtf8(toast), std::nullopt).Width, 1e-3);

    // New text is measured again.
    wrapping.SetText("Ok");
    ui.panel.Step();
    EXPECT_NEAR(wrapping.LayoutRect().H, line, 1e-3);
}

TEST(Label, ShrunkInARowItWrapsAtItsShareAndTheRowGrows)
{
    uitest::UiFixture ui;
    Element& row = ui.panel.Root().New<Element>("row");
    row.Style().Direction = FlexDirection::Row;
    row.Style().Width = 200;
    row.Style().AlignItems = Align::FlexStart;
    Label& a = row.New<Label>("Dritan is thinking about it", "a");
    Label& b = row.New<Label>("Your turn", "b");
    ui.panel.Step();
    float line = TestFont().Metrics(FontFace::Regular, 14).LineHeight;
    // Both start at their text's width and give up room in proportion to it.
    float wa = LayOutText(TestFont(), {}, DecodeUtf8(a.Text()), std::nullopt).Width;
    float wb = LayOutText(TestFont(), {}, DecodeUtf8(b.Text()), std::nullopt).Width;
    // The shares below only make sense when the texts overflow the row.
    ASSERT_GT(wa + wb, 200);
    // With widths of 180 and 60 the excess is 40: a gives up 40 * 180 / 240 = 30 and keeps 150, b
    // gives up 10 and keeps 50.
    EXPECT_NEAR(a.LayoutRect().W, wa - (wa + wb - 200) * wa / (wa + wb), 1e-3);
    EXPECT_NEAR(a.LayoutRect().W + b.LayoutRect().W, 200, 1e-3);
    EXPECT_NEAR(a.LayoutRect().H, line * float(a.Layout(TestFont()).Lines.size()), 1e-3);
    EXPECT_GE(a.Layout(TestFont()).Lines.size(), 2u);
    EXPECT_NEAR(row.LayoutRect().H, std::max(a.LayoutRect().H, b.LayoutRect().H), 1e-3);
}
