/*
 * Runs the single app instance: it fits a fixed reference layout to the device screen, swaps
 * screens inside one frame element, and keeps the points within range. The constructor registers
 * the instance and sets up the panel, and Start then builds the frame and shows the intro. After
 * that, Step follows screen changes, advances the current screen and delivers a pending back
 * press. Navigation goes through Show, which retires the old screen before making the next and
 * building its page into the frame.
 */
#include "app/App.h"

#include "app/UI.h"
#include "art/Sfx.h"
#include "base/Device.h"
#include "state/Lang.h"
#include "state/Settings.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

namespace app {

namespace {
App* instance = nullptr;
}

App::App(const ui::Font& font, const base::Clock& clock, ScreenRegistry screens)
    : panel(font, clock), registry(std::move(screens))
{
    if (instance)
        throw std::logic_error("the app is already running");
    instance = this;
    state::Lang::Load();
    art::Sfx::Init();
    // The orientation last laid out for; Step compares it with the device to notice a turn.
    landscape = Landscape();
    ApplyPanel();
}

App::~App()
{
    // Disposed while the instance is still registered, so a screen's cleanup can still reach
    // App::I().
    Retire();
    if (instance == this)
        instance = nullptr;
}

App& App::I()
{
    if (!instance)
        throw std::logic_error("App::I() used before the app exists");
    return *instance;
}

bool App::Exists()
{
    return instance != nullptr;
}

// ---- layout facts ------------------------------------------------------------------------

bool App::Landscape()
{
    // A square screen is not landscape: 1000 by 1000 gives false here, though Wide() then gives
    // true.
    const base::DeviceFacts& d = base::Device();
    return d.ScreenWidth > d.ScreenHeight;
}

bool App::Wide()
{
    const base::DeviceFacts& d = base::Device();
    // 1000 by 1600 gives 0.625 and is wide, 900 by 1600 gives about 0.56 and is not. The floor of
    // 1 avoids dividing by zero.
    return static_cast<float>(d.ScreenWidth) / static_cast<float>(std::max(1, d.ScreenHeight)) >
           0.62f;
}

float App::MatchValue()
{
    return Landscape() || Wide() ? 1.0f : 0.0f;
}

// Device pixels per reference unit. Its three cases must agree with the reference size and match
// value that ApplyPanel sets, or insets converted here would not fit the panel's layout.
float App::Scale()
{
    // A screen with no pixels along the held side still scales by something: one pixel.
    const base::DeviceFacts& d = base::Device();
    if (Landscape())
        return static_cast<float>(std::max(1, d.ScreenHeight)) / RefW;
    if (Wide())
        return static_cast<float>(std::max(1, d.ScreenHeight)) / RefH;
    return static_cast<float>(std::max(1, d.ScreenWidth)) / RefW;
}

float App::SafeSide(bool left)
{
    const base::SafeArea& safe = base::Device().Safe;
    return static_cast<float>(std::max(0, left ? safe.Left : safe.Right)) / Scale();
}

float App::SafeTop()
{
    // The inset is in device pixels and becomes reference units before the minimum applies.
    // Upright, no inset gives 24 + 12 = 36, and an inset of 30 units gives 42.
    const float inset = static_cast<float>(std::max(0, base::Device().Safe.Top)) / Scale();
    return Landscape() ? std::max(inset, 6.0f) + 4 : std::max(inset, 24.0f) + 12;
}

float App::SafeBottom()
{
    const float inset = static_cast<float>(std::max(0, base::Device().Safe.Bottom)) / Scale();
    return Landscape() ? std::max(inset, 6.0f) + 4 : std::max(inset, 12.0f) + 16;
}

float App::FrameWidth()
{
    if (!Landscape())
        return RefW;
    return static_cast<float>(std::max(1, base::Device().ScreenWidth)) / Scale();
}

float App::FrameContentWidth()
{
    return Landscape() ? FrameWidth() - SafeSide(true) - SafeSide(false) : FrameWidth();
}

void App::ApplyPanel()
{
    const glm::vec2 reference = Landscape() ? glm::vec2(RefH, RefW) : glm::vec2(RefW, RefH);
    panel.SetReference(reference, MatchValue());
}

void App::ApplyFrame()
{
    if (!frame)
        return;
    const ui::Length width = Landscape() ? ui::Length::Pct(100) : ui::Length(RefW);
    const ui::Length left = Landscape() ? SafeSide(true) : 0.0f;
    const ui::Length right = Landscape() ? SafeSide(false) : 0.0f;
    // Taking the style for writing lays the tree out again: only when something changed,
    // so an idle screen costs nothing.
    const ui::Style& now = std::as_const(*frame).Style();
    if (now.Width == width && now.Padding.Left == left && now.Padding.Right == right)
        return;
    ui::Style& s = frame->Style();
    s.Width = width;
    s.Padding.Left = left;
    s.Padding.Right = right;
}

// ---- start and frame steps ---------------------------------------------------------------

void App::Start()
{
    ui::Element& root = panel.Root();
    UI::Fill(root);
    root.Style().Background = UI::FeltDark;
    root.Style().Direction = ui::FlexDirection::Row;
    root.Style().JustifyContent = ui::Justify::Center;
    auto made = std::make_unique<ui::Element>("frame");
    made->Style().Shrink = 0;
    made->Style().AlignSelf = ui::Align::Stretch;
    made->Style().Background = UI::Felt;
    // Set before ShowIntro, because building a page uses the frame without testing it.
    frame = &root.Add(std::move(made));
    ApplyFrame();
    ShowIntro();
}

void App::Step()
{
    // Screens retired since the last step are destroyed only now, so a screen that navigates from
    // its own Step or Back is not deleted while that call is running.
    retired.clear();
    if (!frame)
        return; // not started
    if (Landscape() != landscape) {
        landscape = Landscape();
        // Panel and frame take the new orientation first, so a rebuilt page is built against the
        // new sizes. The turn uses up this step, and a pending back press is dropped.
        ApplyPanel();
        ApplyFrame();
        Rebuild();
        backPressed = false;
        return;
    }
    // The proportions can cross the Wide() limit without a turn, which changes the match value
    // alone.
    if (panel.Match() != MatchValue())
        ApplyPanel();
    ApplyFrame(); // a new safe area changes the side paddings within an orientation too
    screen->Step();
    // The screen's Step may have navigated, in which case the press goes to the new screen.
    if (backPressed) {
        backPressed = false;
        screen->Back();
    }
}

void App::Rebuild()
{
    if (screen->RebuildsOnTurn())
        BuildPage(true);
}

// ---- navigation --------------------------------------------------------------------------

void App::Show(ScreenId id)
{
    Retire();
    // Another screen starts the keyboard focus on its first element; the same screen shown
    // again after an action keeps it where it was.
    if (id != current)
        panel.RestartKeyFocus();
    current = id;
    screen = registry.Make(id);
    BuildPage(false);
}

void App::ShowIntro()
{
    Show(ScreenId::Intro);
}
void App::ShowLanguage(bool first)
{
    Show(first ? ScreenId::FirstLanguage : ScreenId::Language);
}
void App::ShowSettings()
{
    Show(ScreenId::Settings);
}
void App::ShowMenu()
{
    Show(ScreenId::Menu);
}
void App::ShowShop()
{
    Show(ScreenId::Shop);
}
void App::ShowTable()
{
    Show(ScreenId::Table);
}

void App::BuildPage(bool rebuilt)
{
    SetOpaque(!screen->ShowsScene());
    ClearFrame();
    page = &frame->Add(screen->Build());
    // Called once the page is in the frame; true means the same screen object was built again
    // after a turn.
    screen->Shown(rebuilt);
}

void App::ClearFrame()
{
    frame->Clear(); // the previous screen and any toast still showing
    // The frame's elements are gone, so a pointer kept here would make the next Toast remove an
    // element that no longer exists.
    shownToast = nullptr;
    page = nullptr;
}

void App::Retire()
{
    if (!screen)
        return;
    // Cleanup happens at once, but the object moves to the retired list and lives until the next
    // Step.
    screen->Dispose();
    retired.push_back(std::move(screen));
}

void App::SetOpaque(bool o)
{
    opaque = o;
    panel.Root().Style().Background = o ? UI::FeltDark : UI::Transparent;
    frame->Style().Background = o ? UI::Felt : UI::Transparent;
}

void App::Toast(const std::string& msg)
{
    auto toast = UI::Box(-1, -1, UI::Black(0.88f), 14);
    toast->SetName("toast");
    UI::Pad(*toast, 12, 16, 12, 16);
    ui::Style& s = toast->Style();
    s.Position = ui::PositionMode::Absolute;
    s.Left = 24.0f;
    s.Right = 24.0f;
    s.Bottom = Landscape() ? 20.0f : 100.0f;
    toast->SetHitTestable(false);
    auto label = UI::Text(msg, 14, UI::Cream, UI::Weight::Normal);
    label->Style().WhiteSpace = ui::WhiteSpaceMode::Normal;
    toast->Add(std::move(label));
    // Toasts do not queue: two drawn at one place would mix their texts, so the newest
    // takes the place of the one still showing.
    if (shownToast)
        frame->Remove(*shownToast);
    ui::Element& shown = frame->Add(std::move(toast));
    shownToast = &shown;
    shown.Schedule(ToastMs, [this, &shown] {
        frame->Remove(shown);
        shownToast = nullptr;
    });
}

// ---- points ------------------------------------------------------------------------------

int App::Points() const
{
    return state::Settings::Points();
}

void App::SetPoints(int points)
{
    state::Settings::SetPoints(std::max(0, points));
}

void App::AddPoints(long long delta)
{
    // Summed as long long, then clamped: 50 points with a delta of -80 give 0, and one point added
    // to the largest int leaves it unchanged.
    const long long sum = static_cast<long long>(Points()) + delta;
    SetPoints(static_cast<int>(std::clamp<long long>(sum, 0, std::numeric_limits<int>::max())));
}

} // namespace app
