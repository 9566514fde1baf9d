/*
 * Plays a timed intro by laying out its parts in their hidden starting state and then scheduling
 * style changes, which the transitions turn into movement. Build keeps raw pointers to the parts
 * it will animate; they point into the tree it returns, so they are used from steps scheduled on
 * that tree's root. A click on the root and the last step of the timeline both lead to Finish.
 * From then on `done` silences the steps still waiting, and the callback runs after the fade.
 */
#include "screens/IntroScreen.h"

#include "app/UI.h"
#include "ui/ImageElement.h"
#include "ui/Label.h"

#include <string>

namespace screens {

namespace {

namespace UI = app::UI;
using base::Color;

constexpr Color Ink = Color::Bytes(18, 24, 35);
constexpr Color Blue = Color::Bytes(38, 111, 255);
constexpr Color Cyan = Color::Bytes(0, 224, 242);
constexpr Color Deep = Color::Bytes(2, 40, 136);
constexpr Color White = Color::Bytes(255, 255, 255);

// Everything is laid out on a square stage centred on the screen.
constexpr float Stage = 340;
// The halo circles share one centre on the stage, a little above its middle.
constexpr float HaloX = 170, HaloY = 138;
constexpr float Halos[] = {330, 250, 170};
constexpr int DotCount = 18;
constexpr std::string_view Name = "SOLVAMERE";
constexpr int WhiteLetters = 5; // "SOLVA" white, "MERE" cyan

// Timeline, in ms from the start.
constexpr double MarkMs = 150, DotsInMs = 750, LettersMs = 750, LetterStepMs = 70, DotsUpMs = 850,
                 TagMs = 1500, ShineMs = 1750, EndMs = 3300, FadeMs = 450;

// Takes the element out of hit testing, so that it does not come between a click and the root,
// which holds the skip handler. The reference comes from the parent because `e` has been moved
// away.
ui::Element& Decor(ui::Element& parent, UI::ElementPtr e)
{
    e->SetHitTestable(false);
    return parent.Add(std::move(e));
}

} // namespace

IntroScreen::IntroScreen(std::function<void()> onDone, art::Brand::ImagePtr studioLogo)
    : logo(std::move(studioLogo)), next(std::move(onDone))
{
}

// Takes seconds, while the timeline counts in milliseconds. Width and Left are not covered, so the
// underline sets those itself.
void IntroScreen::Trans(ui::Element& e, float sec)
{
    ui::TransitionTimes& t = e.Style().Transition;
    t.Opacity = t.Translate = t.Scale = sec;
}

void IntroScreen::At(double ms, std::function<void(IntroScreen&)> a)
{
    // The actions belong to the intro's element, which the screen outlives: they never run
    // once the intro has been replaced.
    s->Schedule(ms, [this, a = std::move(a)] {
        // Read when the step fires, not when it is scheduled, so a click also drops the steps
        // already waiting.
        if (!done)
            a(*this);
    });
}

void IntroScreen::Finish()
{
    // A second click, or a click during the fade, stops here, so there is one fade and one
    // handover.
    if (done)
        return;
    done = true;
    // Fades over the 0.45 s that Build gave the root. FadeMs is the same time in ms; if one
    // changes, the other must too, or the handover cuts the fade short or comes late.
    s->Style().Opacity = 0;
    // Not through At: this step is the one that runs after the intro has started to finish.
    s->Schedule(FadeMs, [this] {
        // Called from a local because it may replace this screen; no member is touched after the
        // call. `next` is cleared by hand, as a moved-from std::function has no specified content.
        std::function<void()> then = std::move(next);
        next = nullptr;
        if (then)
            then();
    });
}

std::unique_ptr<ui::Element> IntroScreen::Build()
{
    auto root = std::make_unique<ui::Element>("intro");
    // Must be set before Timeline runs, since At schedules on it. The caller gets the ownership.
    s = root.get();
    UI::Fill(*root);
    root->Style().Background = Ink;
    UI::Center(*root);
    Trans(*root, 0.45f);
    root->OnClick([this] { Finish(); });

    UI::ElementPtr made = UI::Box(Stage, Stage, UI::Transparent, 0);
    made->SetName("stage");
    ui::Element& stage = Decor(*root, std::move(made));

    for (float d : Halos) {
        // A radius of half the side makes the box a circle. The largest has its left at 170 - 165
        // = 5 and its top at 138 - 165 = -27, so it reaches above the stage.
        ui::Element& halo = Decor(stage, UI::Box(d, d, UI::WithAlpha(Blue, 0.07f), d / 2));
        UI::Abs(halo, HaloX - d / 2, HaloY - d / 2);
    }
    for (int k = 0; k < DotCount; ++k) {
        // Drawn into named values to fix the order of the draws. With all three at 0.5 the dot is
        // 5 wide and stands at 165, 270.
        const auto r1 = static_cast<float>(rnd.Real());
        const auto r2 = static_cast<float>(rnd.Real());
        const auto r3 = static_cast<float>(rnd.Real());
        const float d = 3 + 4 * r1;
        ui::Element& dot = Decor(stage, UI::Box(d, d, k % 3 == 0 ? Cyan : Blue, d / 2));
        dot.SetName("dot");
        UI::Abs(dot, 330 * r2, 200 + 140 * r3);
        dot.Style().Opacity = 0;
        parts.push_back(&dot);
    }
    BuildMark(stage);
    BuildName(stage);

    // The logo stands taller than the monogram, so the tagline and underline sit lower.
    auto tagline = UI::Text("GAMES PRODUCTIONS", 12, UI::WithAlpha(Cyan, 0.9f), UI::Weight::Bold);
    tagline->Style().LetterSpacing = 5;
    UI::Abs(*tagline, 0, logo ? 240 : 226);
    tagline->Style().Width = Stage;
    tagline->Style().Opacity = 0;
    Trans(*tagline, 0.6f);
    tag = &stage.Add(std::move(tagline));

    line = &Decor(stage, UI::Box(0, 2, Blue, 1));
    line->SetName("line");
    // Starts with no width at 170 and ends 240 wide at 50, whose middle is again 170. Left and
    // Width share one duration so that it grows evenly both ways.
    UI::Abs(*line, Stage / 2, logo ? 268 : 252);
    line->Style().Transition.Width = line->Style().Transition.Left = 0.7f;

    Timeline();
    return root;
}

void IntroScreen::BuildMark(ui::Element& stage)
{
    auto wrap = std::make_unique<ui::Element>("mark");
    UI::Center(*wrap);
    wrap->Style().Opacity = 0;
    wrap->Style().Scale = {0.4f, 0.4f};
    Trans(*wrap, 0.7f);
    markWrap = &Decor(stage, std::move(wrap));
    // Both sizes are centred across the stage: 60 + 220 / 2 and 110 + 120 / 2 are 170.
    const float side = logo ? 220 : 120;
    UI::Abs(*markWrap, logo ? 60 : 110, logo ? 0 : 20);
    markWrap->Style().Width = side;
    markWrap->Style().Height = side;

    if (logo) {
        auto image = std::make_unique<ui::ImageElement>(logo, "logo");
        image->Style().Width = 220.0f;
        image->Style().Height = 220.0f;
        Decor(*markWrap, std::move(image));
        return;
    }
    ui::Element& ring = Decor(*markWrap, UI::Box(124, 124, UI::Transparent, 62));
    ring.SetName("ring");
    // Two units outside the 120 wide wrap on each side; placed absolutely, it does not push the
    // tile off centre.
    UI::Abs(ring, -2, -2);
    UI::Border(ring, 2, UI::WithAlpha(Cyan, 0.55f));

    ui::Element& tile = Decor(*markWrap, UI::Box(104, 104, Deep, 28));
    tile.SetName("monogram");
    UI::Border(tile, 3, Blue);
    UI::Center(tile);
    UI::ElementPtr initials = UI::Row();
    initials->Add(UI::Text("S", 52, White, UI::Weight::Bold));
    initials->Add(UI::Text("M", 52, Cyan, UI::Weight::Bold));
    tile.Add(std::move(initials));
}

void IntroScreen::BuildName(ui::Element& stage)
{
    UI::ElementPtr row = UI::Row();
    row->SetName("name");
    ui::Style& rs = row->Style();
    rs.Position = ui::PositionMode::Absolute;
    rs.Left = 0.0f;
    rs.Right = 0.0f;
    rs.Top = 170.0f;
    rs.Height = 48.0f;
    rs.JustifyContent = ui::Justify::Center;
    rs.Overflow = ui::OverflowMode::Hidden; // the shine shows only across the letters
    // Hidden but still built: Timeline uses the letters and the shine without asking whether there
    // is a logo.
    if (logo)
        rs.Display = ui::DisplayMode::None;

    for (std::size_t i = 0; i < Name.size(); ++i) {
        auto letter =
            UI::Text(Name.substr(i, 1), 34, i < WhiteLetters ? White : Cyan, UI::Weight::Bold);
        ui::Style& ls = letter->Style();
        ls.Margin.Left = 2.0f;
        ls.Margin.Right = 2.0f;
        ls.Opacity = 0;
        ls.Translate = {0, 18};
        Trans(*letter, 0.4f);
        letters.push_back(&row->Add(std::move(letter)));
    }
    UI::ElementPtr sweep = UI::Box(36, 80, UI::White(0.35f), 0);
    sweep->SetName("shine");
    // Waits left of the clipped row, its right edge near -44. At 80 high it overlaps the 48 high
    // row by 16 above and below, so its slanted ends stay out of sight.
    UI::Abs(*sweep, -80, -16);
    UI::Rot(*sweep, 18);
    Trans(*sweep, 0.8f);
    shine = &Decor(*row, std::move(sweep));
    Decor(stage, std::move(row));
}

void IntroScreen::Timeline()
{
    At(MarkMs, [](IntroScreen& i) {
        i.markWrap->Style().Opacity = 1;
        i.markWrap->Style().Scale = {1, 1};
    });
    At(DotsInMs, [](IntroScreen& i) {
        for (ui::Element* dot : i.parts) {
            // Also times the later rise: begun at 850 ms, it ends at 3050, before the intro closes
            // at 3300.
            Trans(*dot, 2.2f);
            dot->Style().Opacity = 0.85f;
        }
    });
    // The ninth letter starts at 750 + 8 * 70 = 1310 ms and has risen by 1710, just before the
    // shine sets off at 1750.
    for (std::size_t k = 0; k < letters.size(); ++k)
        At(LettersMs + LetterStepMs * static_cast<double>(k), [k](IntroScreen& i) {
            i.letters[k]->Style().Opacity = 1;
            i.letters[k]->Style().Translate = {0, 0};
        });
    // Overtakes the fade-in 100 ms after it began, so the dots only glimmer as they rise.
    At(DotsUpMs, [](IntroScreen& i) {
        for (ui::Element* dot : i.parts) {
            const auto r4 = static_cast<float>(i.rnd.Real());
            dot->Style().Translate = {0, -(90 + 170 * r4)};
            dot->Style().Opacity = 0;
        }
    });
    At(TagMs, [](IntroScreen& i) {
        i.tag->Style().Opacity = 1;
        i.line->Style().Left = 50.0f;
        i.line->Style().Width = 240.0f;
    });
    // Carries the sweep from -80 to 380, past the stage's right edge at 340.
    At(ShineMs, [](IntroScreen& i) { i.shine->Style().Translate = {460, 0}; });
    At(EndMs, [](IntroScreen& i) { i.Finish(); });
}

} // namespace screens
