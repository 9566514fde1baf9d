// The UI engine's frame step on a busy screen: about 300 elements shaped like the table
// screen (badges, a fanned hand of 14 cards, status lines, buttons) under an end panel with
// a long scoreboard; and, where the tests' off-screen context is built, the same screen
// painted on software GL.
#include "base/Clock.h"
#include "font/FreeTypeFont.h"
#include "ui/Label.h"
#include "ui/Panel.h"

#ifdef TAVREL_UI_BENCH_GL
#include "GlTestContext.h"
#include "gfx/Framebuffer.h"
#include "gfx/UiPainter.h"
#endif

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace ui;

// Appends a centred, one-line label that neither shrinks nor takes hits, and returns it so that a
// caller can still change its style, as the status line does.
Label& Text(Element& parent, const std::string& text, float size, bool bold)
{
    Label& l = parent.New<Label>(text);
    l.Style().FontSize = size;
    l.Style().Bold = bold;
    l.Style().TextAlign = TextAnchor::MiddleCenter;
    l.Style().WhiteSpace = WhiteSpaceMode::NoWrap;
    l.Style().Shrink = 0;
    l.SetHitTestable(false);
    return l;
}

// A negative width or height leaves that side at the style's default. Zero is a real size:
// Box(top, 44, 0, 0) is 44 wide and has no height.
Element& Box(Element& parent, float w, float h, float radius)
{
    Element& e = parent.New<Element>();
    if (w >= 0)
        e.Style().Width = w;
    if (h >= 0)
        e.Style().Height = h;
    e.Style().Shrink = 0;
    e.Style().SetRadius(radius);
    e.Style().Background = base::Color{0, 0, 0, 0.35f};
    e.Style().AlignItems = Align::Center;
    e.Style().JustifyContent = Justify::Center;
    return e;
}

Element& Row(Element& parent)
{
    Element& e = parent.New<Element>();
    e.Style().Direction = FlexDirection::Row;
    e.Style().AlignItems = Align::Center;
    return e;
}

void Badge(Element& parent, const char* name)
{
    Element& badge = parent.New<Element>();
    badge.Style().AlignItems = Align::Center;
    // A radius of half the side makes a square box a circle: 29 of 58 here, 24 of 48 for the disc
    // inside it.
    Element& ring = Box(badge, 58, 58, 29);
    Box(ring, 48, 48, 24).Style().SetBorder(2, base::Color{1, 1, 1, 1});
    // Child(0) is the disc added by the statement before, so the order matters. name[0] is a
    // single byte, so a name has to begin with an ASCII character to give valid UTF-8.
    Text(ring.Child(0), std::string(1, name[0]), 18, true);
    Element& pill = Box(badge, -1, -1, 9);
    pill.Style().Padding = {1.0f, 8.0f, 1.0f, 8.0f};
    Text(pill, name, 12, true);
    Text(badge, "13 cards · pass", 11, false);
    Text(badge, "24 pts", 11, true);
}

// Adds ten elements for each card: two stacked boxes, two corner indices of three elements each,
// and a centre holding one label.
void Card(Element& hand, int i)
{
    // The distance from the middle of 14 cards, -6.5 for the first and 6.5 for the last. Squared,
    // it drops the outer cards: card 0 has Top 34 + 42.25 * 0.35, about 48.8, while card 6 has
    // about 34.1. Times 2.4, it turns them from -15.6 to 15.6.
    float e = float(i) - 6.5f;
    for (int layer = 0; layer < 2; ++layer) {
        Element& c = Box(hand, 62, 92, 8);
        c.Style().Position = PositionMode::Absolute;
        // Cards are 62 wide but step by 24.3, so neighbours overlap by 37.7 before they are
        // turned. Layer 0 is a bare backing box, shifted 1.5 right and 3 down.
        c.Style().Left = 20 + 24.3f * float(i) + (layer == 0 ? 1.5f : 0);
        c.Style().Top = 34 + e * e * 0.35f + (layer == 0 ? 3 : 0);
        c.Style().Rotate = e * 2.4f;
        if (layer == 0)
            continue;
        c.OnClick([] {});
        for (int corner = 0; corner < 2; ++corner) {
            Element& index = c.New<Element>();
            index.Style().Position = PositionMode::Absolute;
            index.Style().AlignItems = Align::Center;
            (corner == 0 ? index.Style().Left : index.Style().Right) = 4;
            (corner == 0 ? index.Style().Top : index.Style().Bottom) = 2;
            // The second index hangs from the right and bottom edges and is turned half round, so
            // the card reads the same upside down.
            index.Style().Rotate = corner == 0 ? 0 : 180;
            index.SetHitTestable(false);
            Text(index, "10", 18, true);
            Text(index, "♥", 13, true);
        }
        Element& centre = c.New<Element>();
        centre.Style().Position = PositionMode::Absolute;
        // Zero on all four sides stretches the absolute element over the card, and its centre
        // alignment then puts the large heart in the middle.
        centre.Style().Left = centre.Style().Top = centre.Style().Right = centre.Style().Bottom = 0;
        centre.Style().AlignItems = Align::Center;
        centre.Style().JustifyContent = Justify::Center;
        Text(centre, "♥", 34, true);
    }
}

void Button(Element& parent, const char* text, float grow)
{
    Element& b = Box(parent, -1, 56, 16);
    b.Style().Grow = grow;
    b.Style().Overflow = OverflowMode::Hidden;
    b.OnClick([] {});
    Element& gloss = Box(b, -1, 25, 16);
    gloss.Style().Position = PositionMode::Absolute;
    gloss.Style().Left = gloss.Style().Right = gloss.Style().Top = 0;
    Text(b, text, 17, true);
}

// Builds the whole screen in its constructor. The clock is declared before the panel because
// members are constructed in that order and destroyed in reverse: the panel is handed the clock
// and must not outlive it.
struct BusyScreen {
    base::ManualClock clock;
    ui::Panel panel;
    // Points into the panel's tree without owning the label; FrameStepWithLayout changes its text
    // through it.
    Label* status = nullptr;
    int elements = 0;

    explicit BusyScreen(const Font& font) : panel(font, clock)
    {
        panel.SetScreenSize(1080, 2337);
        Element& page = panel.Root().New<Element>();
        page.Style().Grow = 1;
        page.Style().Padding = {48.0f, 0.0f, 28.0f, 0.0f};
        Element& top = Row(page);
        top.Style().JustifyContent = Justify::SpaceBetween;
        Text(Box(top, 44, 44, 22), "<", 20, true);
        Element& title = top.New<Element>();
        Text(title, "TAVREL", 18, true);
        Text(title, "Hand 1 · target 21 pts", 12, false);
        // An empty spacer as wide as the box at the other end, so SpaceBetween leaves the title in
        // the middle.
        Box(top, 44, 0, 0);
        Badge(page, "Alkid");
        Element& middle = Row(page);
        middle.Style().Grow = 1;
        middle.Style().JustifyContent = Justify::SpaceBetween;
        Badge(middle, "Arben");
        Element& table = middle.New<Element>();
        // The empty table takes the width that the badges on either side leave.
        table.Style().Grow = 1;
        table.Style().AlignSelf = Align::Stretch;
        table.OnGeometryChanged([] {});
        Badge(middle, "Dritan");
        status = &Text(page, "Arben played a pair of sevens.", 13, false);
        // Undoes the NoWrap that Text sets, so a long status may break into lines.
        status->Style().WhiteSpace = WhiteSpaceMode::Normal;
        Text(page, "Dritan is thinking…", 15, true);
        Element& hand = page.New<Element>();
        hand.Style().Height = 150;
        hand.Style().Width = 390;
        hand.Style().AlignSelf = Align::Center;
        hand.OnGeometryChanged([] {});
        for (int i = 0; i < 14; ++i)
            Card(hand, i);
        Element& buttons = Row(page);
        buttons.Style().Padding = {0.0f, 20.0f, 0.0f, 20.0f};
        Button(buttons, "Pass", 1);
        Button(buttons, "Play", 1.4f);
        // The end-of-hand panel over everything.
        Element& overlay = panel.Root().New<Element>();
        // Absolute, so the overlay covers the page without taking space from it.
        overlay.Style().Position = PositionMode::Absolute;
        overlay.Style().Left = overlay.Style().Top = overlay.Style().Right =
            overlay.Style().Bottom = 0;
        overlay.Style().AlignItems = Align::Center;
        overlay.Style().JustifyContent = Justify::Center;
        Element& sheet = Box(overlay, 330, -1, 20);
        sheet.Style().SetPadding(20);
        Text(sheet, "Hand over", 22, true);
        // Each place is a row with two labels, so the scoreboard alone adds 108 elements.
        for (int place = 1; place <= 36; ++place) {
            Element& row = Row(sheet);
            row.Style().AlignSelf = Align::Stretch;
            row.Style().JustifyContent = Justify::SpaceBetween;
            Text(row, std::to_string(place) + ". Arben", 15, true);
            Text(row, "+3   (24)", 15, true);
        }
        Button(sheet, "Continue", 0);
        elements = Count(panel.Root());
        // The first layout happens here, so the timed loops start from a tree already laid out.
        panel.Step();
    }

    // Counts the element itself as well as everything below it, so a leaf gives 1.
    static int Count(const Element& e)
    {
        int n = 1;
        for (const auto& c : e.Children())
            n += Count(*c);
        return n;
    }
};

const font::FreeTypeFont& TheFont()
{
    // Built on the first call and then shared. The screens ask for it before their timed loops,
    // which keeps its construction out of the figures.
    static const font::FreeTypeFont font;
    return font;
}

// A frame after something changed: the whole tree is laid out again and geometry handlers
// are checked, as after every move of a match.
void FrameStepWithLayout(benchmark::State& state)
{
    BusyScreen screen(TheFont());
    int frame = 0;
    for (auto _ : state) {
        // The screen starts with the longer text and frame 1 is odd, so each iteration sets a text
        // that differs from the current one.
        screen.status->SetText(++frame % 2 ? "Dritan passed." : "Arben played a pair of sevens.");
        // The clock is moved by hand, so a frame covers the same time however fast the machine
        // runs.
        screen.clock.Advance(16);
        benchmark::DoNotOptimize(screen.panel.Step());
    }
    state.counters["elements"] = screen.elements;
}
BENCHMARK(FrameStepWithLayout)->Unit(benchmark::kMicrosecond);

// A frame on which nothing changed: the idle cost.
void FrameStepIdle(benchmark::State& state)
{
    BusyScreen screen(TheFont());
    for (auto _ : state) {
        screen.clock.Advance(16);
        benchmark::DoNotOptimize(screen.panel.Step());
    }
}
BENCHMARK(FrameStepIdle)->Unit(benchmark::kMicrosecond);

// Turning the laid-out tree into draw commands.
void Paint(benchmark::State& state)
{
    BusyScreen screen(TheFont());
    for (auto _ : state)
        benchmark::DoNotOptimize(screen.panel.Paint());
}
BENCHMARK(Paint)->Unit(benchmark::kMicrosecond);

#ifdef TAVREL_UI_BENCH_GL
// A frame of the UI alone as the game presents it on software GL at the default window: the
// step, the draw list and the painter, finished, as CPU time of every thread of the process
// (the rasteriser's threads do most of the work).
void PaintedFrame(benchmark::State& state)
{
    // The context has to exist before the painter and the framebuffer below are set up.
    testgl::EnsureContext();
    // The benchmark library may call this function several times while it settles on an iteration
    // count; the static runs the set-up once.
    static gfx::UiPainter* painter = [] {
        auto* p = new gfx::UiPainter; // kept, like the context
        p->Init(testgl::Font());
        return p;
    }();
    // The screen is laid out with the same font the painter was given, so the glyphs in the draw
    // list match it.
    BusyScreen screen(testgl::Font());
    screen.panel.SetScreenSize(390, 844);
    // The constructor laid the screen out at 1080 by 2337; this step redoes it at the target's
    // size before timing starts.
    screen.panel.Step();
    gfx::Framebuffer target(390, 844);
    target.Bind();
    for (auto _ : state) {
        screen.clock.Advance(16);
        screen.panel.Step();
        glClear(GL_COLOR_BUFFER_BIT);
        painter->Draw(screen.panel.Paint());
        // GL may queue commands and return early; waiting here keeps each frame's work inside its
        // own iteration.
        glFinish();
    }
    state.counters["draw_calls"] = painter->LastStats().DrawCalls;
    state.counters["quads"] = painter->LastStats().Instances;
}
// UseRealTime makes wall time, not CPU time, decide how many iterations run.
BENCHMARK(PaintedFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
#endif

} // namespace
