// CPU per frame of a busy screen (about 300 elements: a top bar, rows of chips with labels, a
// fan of 14 turned cards, buttons) on a phone-sized target (1080 x 2340 pixels).
#include "font/FreeTypeFont.h"
#include "gfx/Framebuffer.h"
#include "gfx/UiPainter.h"
#include "host/sdl/Window.h"
#include "ui/Label.h"
#include "ui/Panel.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

struct Stage {
    host::Window* window;
    font::FreeTypeFont font;
    gfx::UiPainter painter;
    gfx::Framebuffer target;
    base::ManualClock clock;

    Stage() : window(MakeWindow()), target(1080, 2340) { painter.Init(font); }

    static host::Window* MakeWindow()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        host::WindowOptions o;
        o.Target = host::Surface::Offscreen;
        o.Size = {64, 64};
        return new host::Window(o); // kept to the end of the process, like the game's
    }
};

Stage& TheStage()
{
    static Stage* stage = new Stage();
    return *stage;
}

ui::Label& Text(ui::Element& parent, std::string text, float size, bool bold = false)
{
    ui::Label& l = parent.New<ui::Label>(std::move(text));
    l.Style().FontSize = size;
    l.Style().Bold = bold;
    l.Style().TextColor = {0.96f, 0.94f, 0.87f, 1};
    l.Style().WhiteSpace = ui::WhiteSpaceMode::NoWrap;
    return l;
}

ui::Element& Box(ui::Element& parent, float w, float h, base::Color bg, float radius)
{
    ui::Element& e = parent.New<ui::Element>();
    e.Style().Width = w;
    e.Style().Height = h;
    e.Style().Background = bg;
    e.Style().SetRadius(radius);
    e.Style().AlignItems = ui::Align::Center;
    e.Style().JustifyContent = ui::Justify::Center;
    return e;
}

int CountElements(const ui::Element& e)
{
    int n = 1;
    for (const auto& child : e.Children())
        n += CountElements(*child);
    return n;
}

// Returns the element whose width the relayout benchmark changes.
ui::Element& BuildBusyScreen(ui::Panel& panel)
{
    ui::Element& root = panel.Root();
    root.Style().Background = base::Color::Bytes(10, 42, 30);
    root.Style().SetPadding(12);

    ui::Element& bar = root.New<ui::Element>();
    bar.Style().Direction = ui::FlexDirection::Row;
    bar.Style().JustifyContent = ui::Justify::SpaceBetween;
    Text(Box(bar, 44, 44, {0, 0, 0, 0.3f}, 22), "‹", 22, true);
    Text(bar, "Dyqani · Κατάστημα", 20, true);
    Text(Box(bar, 90, 36, {0.95f, 0.82f, 0.55f, 1}, 18), "★ 1 240", 15, true);

    for (int row = 0; row < 29; ++row) {
        ui::Element& line = root.New<ui::Element>();
        line.Style().Direction = ui::FlexDirection::Row;
        line.Style().Margin.Top = 4;
        for (int c = 0; c < 4; ++c) {
            ui::Element& chip = Box(line, 80, 24, {0.09f, 0.29f, 0.2f, 1}, 8);
            chip.Style().SetBorder(1, {0.95f, 0.82f, 0.55f, 0.6f});
            chip.Style().Margin.Right = 6;
            Text(chip, "Lojë " + std::to_string(row * 4 + c), 12);
        }
    }

    ui::Element& fan = root.New<ui::Element>();
    fan.Style().Direction = ui::FlexDirection::Row;
    fan.Style().Height = 110;
    fan.Style().JustifyContent = ui::Justify::Center;
    for (int i = 0; i < 14; ++i) {
        ui::Element& card = Box(fan, 52, 76, {1, 1, 1, 1}, 6);
        card.Style().BorderWidth = {1, 1, 4, 1};
        card.Style().BorderColor = ui::SideColors::All(base::Color::Bytes(150, 150, 150));
        card.Style().Margin.Left = -26;
        card.Style().Rotate = (i - 6.5f) * 4;
        card.Style().Translate = {0, std::abs(i - 6.5f) * 2};
        Text(card, i % 2 ? "K♥" : "7♠", 16, true).Style().TextColor = {0.1f, 0.1f, 0.12f, 1};
    }

    ui::Element& buttons = root.New<ui::Element>();
    buttons.Style().Direction = ui::FlexDirection::Row;
    buttons.Style().JustifyContent = ui::Justify::Center;
    ui::Element& pass = Box(buttons, 150, 52, {0.3f, 0.3f, 0.3f, 1}, 14);
    Text(pass, "Pas", 18, true);
    ui::Element& play = Box(buttons, 150, 52, {0.95f, 0.82f, 0.55f, 1}, 14);
    play.Style().Overflow = ui::OverflowMode::Hidden;
    ui::Element& gloss = play.New<ui::Element>();
    gloss.Style().Position = ui::PositionMode::Absolute;
    gloss.Style().Left = 0;
    gloss.Style().Top = 0;
    gloss.Style().Width = ui::Length::Pct(100);
    gloss.Style().Height = 23;
    gloss.Style().Background = {1, 1, 1, 0.2f};
    Text(play, "Luaj", 18, true);
    return pass;
}

struct Screen {
    ui::Panel panel;
    ui::Element* changing;
    Screen() : panel(TheStage().font, TheStage().clock)
    {
        panel.SetScreenSize(1080, 2340);
        panel.SetReference({390, 844}, 0);
        changing = &BuildBusyScreen(panel);
        panel.Step();
    }
};

// Each iteration is one frame, finished with glFinish so frames never queue up. The CPU
// column is the main thread's time: the UI engine's step and draw list, the painter's
// instances and llvmpipe's front end (vertex work and binning run on this thread); the Time
// column adds the rasteriser threads' wall time.
void RunFrames(benchmark::State& state, bool relayout, bool drawing)
{
    Stage& stage = TheStage();
    Screen screen;
    stage.target.Bind();
    int frame = 0;
    for (auto _ : state) {
        if (relayout)
            screen.changing->Style().Width = 150.0f + static_cast<float>(frame++ % 2);
        screen.panel.Step();
        ui::DrawList list = screen.panel.Paint();
        benchmark::DoNotOptimize(list.Commands.data());
        if (drawing) {
            stage.painter.Draw(list);
            glFinish();
        }
    }
    state.counters["elements"] = CountElements(screen.panel.Root());
    state.counters["draw_calls"] = stage.painter.LastStats().DrawCalls;
    state.counters["instances"] = stage.painter.LastStats().Instances;
}

// The UI engine alone: step and draw list of a screen that stands still.
void BM_StepAndPaint(benchmark::State& state)
{
    RunFrames(state, false, false);
}
BENCHMARK(BM_StepAndPaint)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A whole frame of a screen that stands still.
void BM_FrameSteady(benchmark::State& state)
{
    RunFrames(state, false, true);
}
BENCHMARK(BM_FrameSteady)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A whole frame in which a size changed, so the tree is laid out again.
void BM_FrameWithLayout(benchmark::State& state)
{
    RunFrames(state, true, true);
}
BENCHMARK(BM_FrameWithLayout)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The painter's own CPU share: the same draw list, but aimed at a 16 x 16 viewport, so the
// driver throws nearly every triangle away before binning and what is left is building and
// sending the instances.
void BM_PainterWithoutRasterising(benchmark::State& state)
{
    Stage& stage = TheStage();
    Screen screen;
    screen.panel.Step();
    ui::DrawList list = screen.panel.Paint();
    list.ScreenWidth = list.ScreenHeight = 16;
    stage.target.Bind();
    for (auto _ : state) {
        stage.painter.Draw(list);
        glFinish();
    }
    state.counters["instances"] = stage.painter.LastStats().Instances;
}
BENCHMARK(BM_PainterWithoutRasterising)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
