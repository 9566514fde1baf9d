// Random style trees into the layout engine: up to 60 elements six deep, labels of any text
// in the real font, images and a text field, at any screen size and scale, through layout,
// transitions, painting and picking. Every box and every draw command stays finite; with
// sizes that a style sheet allows (no negative sizes, paddings, borders or font sizes) no
// box is ever of negative size.
#include "base/Clock.h"
#include "font/FreeTypeFont.h"
#include "ui/Element.h"
#include "ui/FlexLayout.h"
#include "ui/Image.h"
#include "ui/ImageElement.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/TextField.h"

#include "fuzz/Check.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <glm/mat3x3.hpp>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace {

// Grow starts at depth 1 for the root's children and stops at 6, so there are at most five levels
// below the root, six with it.
constexpr int MaxDepth = 6;
// The root counts as one, so at most 59 elements are added.
constexpr int MaxNodes = 60;

const font::FreeTypeFont& TheFont()
{
    static const font::FreeTypeFont font;
    return font;
}

// The range includes both ends, hence N - 1, and the table must not be empty. Once the bytes run
// out the provider answers the low end, so Pick gives the first entry.
template <std::size_t N> float Pick(FuzzedDataProvider& in, const std::array<float, N>& values)
{
    return values[in.ConsumeIntegralInRange<std::size_t>(0, N - 1)];
}

// Values drawn from the bytes. `wild` lets every quantity go negative; otherwise only what
// may be negative in a style sheet does (offsets, margins, letter spacing, transforms).
struct Values {
    // A reference to the caller's provider: a draw through either one moves both along the same
    // bytes.
    FuzzedDataProvider& In;
    bool Wild;

    float Amount()
    {
        static constexpr std::array<float, 14> amounts = {0,  0.5f, 1,   2,   5,   12,  16,
                                                          44, 100,  165, 350, 390, 844, 1e6f};
        return Pick(In, amounts);
    }
    // The sign is drawn before the amount. This goes negative in both modes, unlike Size, which
    // does so only when Wild is set.
    float Signed() { return In.ConsumeBool() ? -Amount() : Amount(); }
    float Size() { return Wild ? Signed() : Amount(); }
    float Ratio()
    {
        static constexpr std::array<float, 8> ratios = {0, 0.25f, 0.5f, 1, 2, 3, 10, 1000};
        // The extra bool is drawn only when Wild is set, so the same bytes read differently in the
        // two modes.
        return Wild && In.ConsumeBool() ? -Pick(In, ratios) : Pick(In, ratios);
    }
    float Percent()
    {
        static constexpr std::array<float, 8> percents = {0, 10, 25, 33.3f, 50, 100, 150, 400};
        return Pick(In, percents);
    }

    // Auto, points or a percentage.
    ui::Length LengthOf(float points, bool mayBeAuto = true)
    {
        // Of the four outcomes, 2 and 3 both mean points. The points were drawn by the caller
        // already, so their bytes are spent even when the answer is auto or a percentage. A
        // percentage is negative only when Wild is set, even for offsets and margins.
        switch (In.ConsumeIntegralInRange(0, 3)) {
        case 0:
            return mayBeAuto ? ui::Length::Auto() : ui::Length(points);
        case 1:
            return ui::Length::Pct(Wild && In.ConsumeBool() ? -Percent() : Percent());
        default:
            return ui::Length(points);
        }
    }
    ui::Length SizeLength(bool mayBeAuto = true) { return LengthOf(Size(), mayBeAuto); }
    ui::Length SignedLength(bool mayBeAuto = true) { return LengthOf(Signed(), mayBeAuto); }

    // Draws from 0 up to and including `last`, so the caller must pass the enumerator with the
    // highest value and the enum must have no gaps. If an enum gains a value at its end, its calls
    // in ConsumeStyle need the new one.
    template <class E> E Enum(E last)
    {
        return static_cast<E>(In.ConsumeIntegralInRange(0, static_cast<int>(last)));
    }

    base::Color Color()
    {
        // A braced list is evaluated from left to right, so the channels take their bytes in a
        // fixed order. Each lies between 0 and 1.
        return {In.ConsumeProbability<float>(), In.ConsumeProbability<float>(),
                In.ConsumeProbability<float>(), In.ConsumeProbability<float>()};
    }
};

// Sets only the groups whose bits are on and leaves the others as they are. On a second call for
// the same element the new values therefore land on top of the earlier style instead of replacing
// it whole.
void ConsumeStyle(Values& v, ui::Style& s)
{
    // Each group is set or left at its default, so small inputs make plain trees.
    const auto groups = v.In.ConsumeIntegral<std::uint16_t>();
    // Gives 1 when the group's bit is set. Bits 0 to 12 are in use; the top three of the sixteen
    // select nothing.
    auto on = [groups](int bit) { return (groups >> bit) & 1; };
    if (on(0)) {
        s.Position = v.Enum(ui::PositionMode::Absolute);
        s.Left = v.SignedLength();
        s.Top = v.SignedLength();
        s.Right = v.SignedLength();
        s.Bottom = v.SignedLength();
    }
    if (on(1)) {
        s.Width = v.SizeLength();
        s.Height = v.SizeLength();
    }
    if (on(2)) {
        s.MinWidth = v.SizeLength();
        s.MinHeight = v.SizeLength();
        s.MaxWidth = v.SizeLength();
        s.MaxHeight = v.SizeLength();
    }
    if (on(3)) {
        s.Direction = v.Enum(ui::FlexDirection::ColumnReverse);
        s.Wrap = v.Enum(ui::FlexWrap::Wrap);
    }
    if (on(4)) {
        s.Grow = v.Ratio();
        s.Shrink = v.Ratio();
        s.Basis = v.SizeLength();
    }
    if (on(5)) {
        s.AlignItems = v.Enum(ui::Align::SpaceAround);
        s.AlignSelf = v.Enum(ui::Align::SpaceAround);
        s.AlignContent = v.Enum(ui::Align::SpaceAround);
        s.JustifyContent = v.Enum(ui::Justify::SpaceAround);
    }
    if (on(6))
        s.Margin = {v.SignedLength(), v.SignedLength(), v.SignedLength(), v.SignedLength()};
    // Padding passes false, so the outcome that would be auto gives points instead.
    if (on(7))
        s.Padding = {v.SizeLength(false), v.SizeLength(false), v.SizeLength(false),
                     v.SizeLength(false)};
    if (on(8)) {
        s.BorderWidth = {v.Size(), v.Size(), v.Size(), v.Size()};
        s.BorderColor = ui::SideColors::All(v.Color());
        s.Radius = {v.Size(), v.Size(), v.Size(), v.Size()};
        s.Background = v.Color();
    }
    if (on(9)) {
        static constexpr std::array<float, 8> fontSizes = {0, 1, 8, 13, 14, 22, 64, 400};
        s.FontSize = Pick(v.In, fontSizes);
        if (v.Wild && v.In.ConsumeBool())
            s.FontSize = -s.FontSize;
        s.Bold = v.In.ConsumeBool();
        s.TextAlign = v.Enum(ui::TextAnchor::UpperLeft);
        s.WhiteSpace = v.Enum(ui::WhiteSpaceMode::Normal);
        // Scales the shared amounts down to spacing: 12 becomes 0.12, and 1e6 still gives 10000.
        s.LetterSpacing = v.Signed() / 100;
    }
    if (on(10)) {
        s.Opacity = v.In.ConsumeProbability<float>();
        s.Rotate = v.Signed();
        s.Translate = {v.Signed(), v.Signed()};
        // A ratio can be 0, which flattens the element and leaves its transform without an
        // inverse; painting and picking meet that case too.
        s.Scale = {v.Ratio(), v.Ratio()};
        if (v.In.ConsumeBool())
            s.Scale.x = -s.Scale.x; // a mirror image
    }
    if (on(11)) {
        s.Display = v.Enum(ui::DisplayMode::None);
        s.Overflow = v.Enum(ui::OverflowMode::Hidden);
    }
    if (on(12))
        s.Transition = {v.In.ConsumeProbability<float>(), v.In.ConsumeProbability<float>(),
                        v.In.ConsumeProbability<float>(), v.In.ConsumeProbability<float>(),
                        v.In.ConsumeProbability<float>()};
}

// Text from whole words that shape text (spaces, line feeds, accented and Greek letters,
// the glyphs of the game) and from raw bytes, which need not be valid UTF-8.
std::string ConsumeText(FuzzedDataProvider& in)
{
    static constexpr std::array<const char*, 14> words = {
        "a", "Wide", " ", "  ", "\n", "♠", "ë", "Εσύ", "—", "…", "\t", "10♥", "\xff", "Xy"};
    std::string text;
    // With no parts, or no bytes left, the text is empty.
    const int parts = in.ConsumeIntegralInRange(0, 12);
    for (int i = 0; i < parts; ++i)
        text +=
            in.ConsumeBool()
                ? std::string(words[in.ConsumeIntegralInRange<std::size_t>(0, words.size() - 1)])
                : in.ConsumeBytesAsString(in.ConsumeIntegralInRange(0, 6));
    return text;
}

// Labels and plain elements get two of the six outcomes each, images and text fields one each.
std::unique_ptr<ui::Element> ConsumeElement(FuzzedDataProvider& in)
{
    switch (in.ConsumeIntegralInRange(0, 5)) {
    case 0:
    case 1:
        return std::make_unique<ui::Label>(ConsumeText(in));
    case 2: {
        // Stays null when the bool is false, so image elements without a picture are covered as
        // well.
        std::shared_ptr<const ui::Image> image;
        if (in.ConsumeBool()) {
            // The declarators are evaluated in order, width first. Sides start at 1, and the
            // buffer holds four bytes a pixel, at most 40 * 40 * 4 = 6400.
            const int w = in.ConsumeIntegralInRange(1, 40), h = in.ConsumeIntegralInRange(1, 40);
            image = std::make_shared<ui::Image>(
                w, h, std::vector<std::uint8_t>(std::size_t(w) * std::size_t(h) * 4, 200));
        }
        return std::make_unique<ui::ImageElement>(image);
    }
    case 3: {
        auto field = std::make_unique<ui::TextField>();
        // The limit is set before the value, so SetValue runs with it in force.
        field->SetMaxLength(in.ConsumeIntegralInRange(-1, 20));
        field->SetValue(ConsumeText(in));
        return field;
    }
    default:
        return std::make_unique<ui::Element>();
    }
}

// Adds children depth first, each styled before its own children are drawn. `nodes` is shared by
// the whole recursion, so the cap holds for the tree and not for each parent. `all` gets plain
// pointers; the tree owns the elements, and nothing here removes one.
void Grow(Values& v, ui::Element& parent, int depth, int& nodes, std::vector<ui::Element*>& all)
{
    if (depth >= MaxDepth)
        return;
    const int children = v.In.ConsumeIntegralInRange(0, 5);
    // The count may have been drawn from the last bytes; without the check for remaining bytes the
    // loop would go on adding empty labels.
    for (int i = 0; i < children && nodes < MaxNodes && v.In.remaining_bytes() > 0; ++i) {
        ui::Element& child = parent.Add(ConsumeElement(v.In));
        ++nodes;
        all.push_back(&child);
        ConsumeStyle(v, child.Style());
        Grow(v, child, depth + 1, nodes, all);
    }
}

bool Finite(float f)
{
    return std::isfinite(f);
}
bool Finite(const ui::Rect& r)
{
    return Finite(r.X) && Finite(r.Y) && Finite(r.W) && Finite(r.H);
}
bool Finite(const glm::mat3& m)
{
    // glm indexes a matrix by column first, then row.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            if (!Finite(m[c][r]))
                return false;
    return true;
}
bool Finite(glm::vec2 p)
{
    return Finite(p.x) && Finite(p.y);
}

// Covers the elements that Grow added; the root is not among them. Elements without a layout are
// skipped, since they have no boxes to judge.
void CheckBoxes(const std::vector<ui::Element*>& all, bool wild)
{
    for (const ui::Element* e : all) {
        if (!e->IsLaidOut())
            continue;
        FUZZ_CHECK(Finite(e->LayoutRect()));
        FUZZ_CHECK(Finite(e->LocalRect()));
        FUZZ_CHECK(Finite(e->ContentBox()));
        FUZZ_CHECK(Finite(e->WorldTransform()));
        FUZZ_CHECK(Finite(e->WorldOpacity()));
        // Wild styles may ask for negative sizes, so the sign of a box is checked only for the
        // others.
        if (!wild) {
            FUZZ_CHECK(e->LayoutRect().W >= 0 && e->LayoutRect().H >= 0);
            FUZZ_CHECK(e->ContentBox().W >= 0 && e->ContentBox().H >= 0);
        }
    }
}

void CheckPaint(const ui::Panel& panel)
{
    const ui::DrawList list = panel.Paint();
    for (const ui::DrawCommand& command : list.Commands)
        std::visit(
            [](const auto& c) {
                FUZZ_CHECK(Finite(c.Transform));
                FUZZ_CHECK(Finite(c.Opacity));
                // Chosen at compile time for each command type: those with Glyphs have their pixel
                // size and pens checked, and the rest must have a Size. A new command type that
                // has neither will not compile here.
                if constexpr (requires { c.Glyphs; }) {
                    FUZZ_CHECK(Finite(c.PixelSize));
                    for (const ui::PositionedGlyph& g : c.Glyphs)
                        FUZZ_CHECK(Finite(g.Pen));
                } else {
                    FUZZ_CHECK(Finite(c.Size));
                }
            },
            command);
    for (const ui::ClipShape& clip : list.Clips) {
        FUZZ_CHECK(Finite(clip.Size) && Finite(clip.Transform));
        // The cast keeps the comparison signed. Against the unsigned size, a Parent of -1 would
        // turn into a huge number and fail; as written, negative values pass.
        FUZZ_CHECK(clip.Parent < int(list.Clips.size()));
    }
}

// Picks answer nothing or an element of the tree that may be picked.
void CheckPicks(FuzzedDataProvider& in, ui::Panel& panel, const std::vector<ui::Element*>& all)
{
    static constexpr std::array<float, 9> places = {-1e9f, -10, 0, 1, 77.5f, 195, 500, 2000, 1e9f};
    for (int i = 0; i < 4; ++i) {
        const float x = Pick(in, places), y = Pick(in, places);
        const ui::Element* hit = panel.Pick(x, y);
        if (!hit)
            continue;
        // The root is not in `all`, so it is accepted separately.
        bool known = hit == &panel.Root();
        for (const ui::Element* e : all)
            known = known || (hit == e) || (hit->Parent() == e); // a field's own input box
        FUZZ_CHECK(known && hit->HitTestable());
    }
}

} // namespace

// Draws the mode, the screen, the styles and the tree from the bytes in a fixed order, so an input
// replays the same way. Adding or moving a draw changes what saved inputs mean.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    Values v{in, in.ConsumeBool()};
    const ui::Font& font = TheFont();

    base::ManualClock clock;
    ui::Panel panel(font, clock);
    static constexpr std::array<int, 9> screens = {0, 1, 2, 320, 390, 844, 1080, 2560, 100000};
    // (Values are drawn one statement at a time: the order of a call's arguments is open.)
    const int screenW = screens[in.ConsumeIntegralInRange<std::size_t>(0, screens.size() - 1)];
    const int screenH = screens[in.ConsumeIntegralInRange<std::size_t>(0, screens.size() - 1)];
    panel.SetScreenSize(screenW, screenH);
    if (in.ConsumeBool()) {
        // The reference uses Amount, so its sides may be 0 but not negative, in wild mode too.
        const glm::vec2 reference{v.Amount(), v.Amount()};
        panel.SetReference(reference, in.ConsumeProbability<float>());
    }

    std::vector<ui::Element*> all;
    // Starts at 1 for the root, which the panel already has.
    int nodes = 1;
    if (in.ConsumeBool())
        ConsumeStyle(v, panel.Root().Style());
    Grow(v, panel.Root(), 1, nodes, all);

    panel.Step();
    CheckBoxes(all, v.Wild);
    CheckPaint(panel);
    CheckPicks(in, panel, all);

    // Restyle some elements and let time pass, so transitions run between two layouts.
    for (int round = 0; round < 2 && !all.empty() && in.remaining_bytes() > 0; ++round) {
        // The loop's test for an empty list protects this line: size() - 1 would wrap round to a
        // huge index.
        ui::Element* e = all[in.ConsumeIntegralInRange<std::size_t>(0, all.size() - 1)];
        ConsumeStyle(v, e->Style());
        // Time moves after the restyle and before the step, so that step sees both the new style
        // and the elapsed time. An advance of 0 is possible.
        clock.Advance(in.ConsumeIntegralInRange(0, 1000));
        panel.Step();
        CheckBoxes(all, v.Wild);
        CheckPaint(panel);
        CheckPicks(in, panel, all);
    }

    // The engine on its own at any viewport, none and vast ones included.
    static constexpr std::array<float, 7> viewports = {0, 1, 100, 390, 844, 1e5f, 1e7f};
    // Lays out the same tree directly, without the panel's step, so the viewport need not match
    // the screen size set above. The braces fix the order of the two draws: width, then height.
    ui::FlexLayout::LayOutTree(panel.Root(), {Pick(in, viewports), Pick(in, viewports)}, &font);
    CheckBoxes(all, v.Wild);
    CheckPicks(in, panel, all);
    return 0;
}
