#include "host/sdl/Host.h"

#include "CountedWaits.h"

#include "base/Device.h"
#include "gfx/Framebuffer.h"
#include "gfx/Gl.h"
#include "host/Frame.h"
#include "ui/Panel.h"
#include "ui/TextField.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <sys/resource.h>

#include <functional>
#include <vector>

namespace {

base::ManualClock& TheClock()
{
    static base::ManualClock clock;
    return clock;
}

CountedWaits& TheWaits()
{
    static CountedWaits waits(TheClock());
    return waits;
}

// The host of this test binary: one window and context for the whole process (tearing down
// Mesa's context shows up as a leak under the sanitizers). A desktop window, as a player
// gets, on SDL's off-screen driver, whose presents return at once like Xvfb's.
host::Host& TheHost()
{
    static host::Host* host = [] {
        host::HostOptions options;
        options.Window.Target = host::Surface::Desktop;
        options.Window.Size = {390, 844};
        options.Waits = &TheWaits();
        return new host::Host(options, TheClock());
    }();
    return *host;
}

// Every test starts with no waits counted.
class HostLoop : public ::testing::Test {
  protected:
    void SetUp() override { TheWaits().Clear(); }
};

// Places e at (left, top) in its parent, w x h points.
void PlaceAt(ui::Element& e, float left, float top, float w, float h)
{
    ui::Style& s = e.Style();
    s.Position = ui::PositionMode::Absolute;
    s.Left = left;
    s.Top = top;
    s.Width = w;
    s.Height = h;
}

// A screen with one button 100 x 50 at (40, 300) in a 390 x 844 panel, which records what the
// host told it.
class ButtonScreen final : public host::Content {
  public:
    ButtonScreen() : panel(TheHost().Font(), TheHost().Clock())
    {
        ui::Element& button = panel.Root().New<ui::Element>("button");
        PlaceAt(button, 40, 300, 100, 50);
        button.Style().Background = {0.2f, 0.5f, 0.3f, 1};
        button.OnClick([this] { ++clicks; });
    }

    ui::Panel& Panel() override { return panel; }
    void Step() override
    {
        ++steps;
        if (OnStep)
            OnStep();
    }
    void Back() override { ++backs; }
    void DeviceChanged() override { ++deviceChanges; }
    void Quitting() override { quitting = true; }
    bool WantsQuit() const override { return wantsQuit; }
    bool Animating() const override { return animating; }
    std::optional<double> NextFrameMs() const override
    {
        return frameEveryMs ? std::optional(TheClock().NowMs() + *frameEveryMs) : std::nullopt;
    }
    std::optional<gfx::PixelRect> SceneChange(int, int) override { return sceneChange; }
    void DrawScene(int, int, std::optional<gfx::PixelRect> clip) override { clips.push_back(clip); }

    ui::Panel panel;
    std::optional<double> frameEveryMs;        // while animating, how far apart its frames are due
    std::optional<gfx::PixelRect> sceneChange; // where the scene says it changes
    std::vector<std::optional<gfx::PixelRect>> clips; // what each frame let the scene draw
    int clicks = 0, steps = 0, backs = 0, deviceChanges = 0;
    bool quitting = false, wantsQuit = false, animating = false;
    std::function<void()> OnStep;
};

Uint32 WindowId()
{
    return SDL_GetWindowID(TheHost().Win().Sdl());
}

void PushWindowEvent(SDL_WindowEventID what)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = WindowId();
    e.window.event = static_cast<Uint8>(what);
    SDL_PushEvent(&e);
}

void PushMouse(Uint32 type, int x, int y)
{
    SDL_Event e{};
    e.type = type;
    e.button.windowID = WindowId();
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

void PushFinger(Uint32 type, SDL_FingerID finger, float x, float y)
{
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.windowID = WindowId();
    SDL_PushEvent(&e);
}

void PushKey(SDL_Keycode key, Uint16 mod = KMOD_NONE)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = WindowId();
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

void RunFrames(host::Content& content, int frames)
{
    auto problem = TheHost().Run(content, {frames, std::nullopt});
    EXPECT_FALSE(problem) << *problem;
}

} // namespace

TEST_F(HostLoop, PressAndReleaseOnAButtonClickItWithTheMouseOrAFinger)
{
    ButtonScreen screen;
    RunFrames(screen, 1); // lays the button out

    PushMouse(SDL_MOUSEBUTTONDOWN, 90, 325);
    PushMouse(SDL_MOUSEBUTTONUP, 92, 327);
    RunFrames(screen, 1);
    EXPECT_EQ(screen.clicks, 1);

    // A release elsewhere is no click.
    PushMouse(SDL_MOUSEBUTTONDOWN, 90, 325);
    PushMouse(SDL_MOUSEBUTTONUP, 300, 700);
    RunFrames(screen, 1);
    EXPECT_EQ(screen.clicks, 1);

    // Touches are in fractions of the screen. A second finger meanwhile changes nothing.
    float fx = 90.0f / 390, fy = 325.0f / 844;
    PushFinger(SDL_FINGERDOWN, 7, fx, fy);
    PushFinger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);
    PushFinger(SDL_FINGERUP, 8, 0.9f, 0.9f);
    PushFinger(SDL_FINGERUP, 7, fx, fy);
    RunFrames(screen, 1);
    EXPECT_EQ(screen.clicks, 2);

    // SDL's mouse copy of a touch is not a second click.
    SDL_Event copy{};
    copy.type = SDL_MOUSEBUTTONDOWN;
    copy.button.which = SDL_TOUCH_MOUSEID;
    copy.button.button = SDL_BUTTON_LEFT;
    copy.button.x = 90;
    copy.button.y = 325;
    SDL_PushEvent(&copy);
    copy.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&copy);
    RunFrames(screen, 1);
    EXPECT_EQ(screen.clicks, 2);
}

TEST_F(HostLoop, ATouchStillHeldWhenARunEndsIsLetGoWithoutAClick)
{
    ButtonScreen screen;
    RunFrames(screen, 1);
    float fx = 90.0f / 390, fy = 325.0f / 844;
    PushFinger(SDL_FINGERDOWN, 7, fx, fy);
    RunFrames(screen, 1);

    // The next run never saw that finger go down: its release is no click, and nothing of
    // the press is left for a later release to complete.
    PushFinger(SDL_FINGERUP, 7, fx, fy);
    PushMouse(SDL_MOUSEBUTTONUP, 90, 325);
    RunFrames(screen, 1);
    EXPECT_EQ(screen.clicks, 0);

    // A new touch works as ever.
    PushFinger(SDL_FINGERDOWN, 8, fx, fy);
    PushFinger(SDL_FINGERUP, 8, fx, fy);
    RunFrames(screen, 1);
    EXPECT_EQ(screen.clicks, 1);
}

TEST_F(HostLoop, TypedTextGoesToTheFocusedFieldWhileItHasFocus)
{
    ButtonScreen screen;
    ui::TextField& field = screen.panel.Root().New<ui::TextField>("name");
    PlaceAt(field, 40, 500, 200, 40);
    RunFrames(screen, 1);
    EXPECT_FALSE(SDL_IsTextInputActive());

    PushMouse(SDL_MOUSEBUTTONDOWN, 100, 520);
    PushMouse(SDL_MOUSEBUTTONUP, 100, 520);
    RunFrames(screen, 1);
    ASSERT_TRUE(field.HasFocus());
    EXPECT_TRUE(SDL_IsTextInputActive()); // the platform's keyboard is up

    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    typed.text.windowID = WindowId();
    SDL_strlcpy(typed.text.text, "Εσύ!", sizeof typed.text.text);
    SDL_PushEvent(&typed);
    PushKey(SDLK_BACKSPACE);
    RunFrames(screen, 1);
    EXPECT_EQ(field.Value(), "Εσύ");

    // A click elsewhere takes the focus away, and the keyboard with it.
    PushMouse(SDL_MOUSEBUTTONDOWN, 300, 800);
    PushMouse(SDL_MOUSEBUTTONUP, 300, 800);
    RunFrames(screen, 1);
    EXPECT_FALSE(field.HasFocus());
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(HostLoop, TabMovesTheKeyboardFocusAndReturnOrSpaceClicks)
{
    ButtonScreen screen;
    ui::TextField& field = screen.panel.Root().New<ui::TextField>("name");
    PlaceAt(field, 40, 500, 200, 40);
    RunFrames(screen, 1);

    PushKey(SDLK_TAB); // shows the focus on the first element, the button
    PushKey(SDLK_RETURN);
    PushKey(SDLK_SPACE);
    RunFrames(screen, 1);
    EXPECT_EQ(screen.panel.KeyFocus(), screen.panel.Root().Find("button"));
    EXPECT_EQ(screen.clicks, 2);

    // In the field, Space and the arrows are the typing's; Shift+Tab goes back out.
    PushKey(SDLK_TAB);
    RunFrames(screen, 1);
    ASSERT_TRUE(field.HasFocus());
    PushKey(SDLK_SPACE);
    PushKey(SDLK_LEFT);
    RunFrames(screen, 1);
    EXPECT_EQ(screen.panel.KeyFocus(), &field);
    PushKey(SDLK_TAB, KMOD_LSHIFT);
    PushKey(SDLK_RETURN, KMOD_LALT); // a window shortcut, not a click
    RunFrames(screen, 1);
    EXPECT_EQ(screen.panel.KeyFocus(), screen.panel.Root().Find("button"));
    EXPECT_FALSE(field.HasFocus());
    EXPECT_EQ(screen.clicks, 2);
}

TEST_F(HostLoop, TheMouseLightsWhatItWouldClickAndLeavingTheWindowPutsItOut)
{
    ButtonScreen screen;
    RunFrames(screen, 1);
    auto move = [](int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = WindowId();
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
    };
    move(90, 325);
    RunFrames(screen, 1);
    EXPECT_EQ(screen.panel.Hovered(), screen.panel.Root().Find("button"));
    SDL_Event leave{};
    leave.type = SDL_WINDOWEVENT;
    leave.window.windowID = WindowId();
    leave.window.event = SDL_WINDOWEVENT_LEAVE;
    SDL_PushEvent(&leave);
    RunFrames(screen, 1);
    EXPECT_EQ(screen.panel.Hovered(), nullptr);
    EXPECT_EQ(screen.clicks, 0);
}

TEST_F(HostLoop, EscapeIsTheBackKeyAndClosingTheWindowEndsTheLoop)
{
    ButtonScreen screen;
    PushKey(SDLK_ESCAPE);
    PushKey(SDLK_a);
    RunFrames(screen, 2);
    EXPECT_EQ(screen.backs, 1);
    EXPECT_EQ(screen.steps, 2);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    RunFrames(screen, 50);
    EXPECT_TRUE(screen.quitting);
    EXPECT_EQ(TheHost().LastRun().Frames, 0);

    // The content can end the app too (the back key on the menu).
    screen.wantsQuit = true;
    RunFrames(screen, 50);
    EXPECT_EQ(TheHost().LastRun().Frames, 0);
}

TEST_F(HostLoop, F11AndAltEnterToggleFullscreenAndCtrlQQuitsAsClosingTheWindowDoes)
{
    ButtonScreen screen;
    auto fullscreen = [] {
        return (SDL_GetWindowFlags(TheHost().Win().Sdl()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    };
    ASSERT_FALSE(fullscreen());
    PushKey(SDLK_F11);
    RunFrames(screen, 1);
    EXPECT_TRUE(fullscreen());
    PushKey(SDLK_RETURN, KMOD_LALT);
    RunFrames(screen, 1);
    EXPECT_FALSE(fullscreen());
    PushKey(SDLK_KP_ENTER, KMOD_RALT);
    PushKey(SDLK_RETURN); // Enter alone is no shortcut
    RunFrames(screen, 1);
    EXPECT_TRUE(fullscreen());
    PushKey(SDLK_F11);
    RunFrames(screen, 1);
    EXPECT_FALSE(fullscreen());
    EXPECT_EQ(TheHost().Win().WindowSize(), (host::PixelSize{390, 844})); // as it was
    EXPECT_EQ(screen.backs, 0);

    PushKey(SDLK_q); // q alone is nothing
    PushKey(SDLK_q, KMOD_LCTRL);
    RunFrames(screen, 50);
    EXPECT_TRUE(screen.quitting);
    EXPECT_EQ(TheHost().LastRun().Frames, 0);
}

TEST_F(HostLoop, AResizeReachesTheContentAsNewDeviceFacts)
{
    ButtonScreen screen;
    RunFrames(screen, 1);
    EXPECT_EQ(base::Device().ScreenWidth, 390);
    EXPECT_EQ(base::Device().ScreenHeight, 844);
    int before = screen.deviceChanges;

    // Turned sideways.
    SDL_SetWindowSize(TheHost().Win().Sdl(), 844, 390);
    RunFrames(screen, 2);
    EXPECT_TRUE(base::Device().Landscape());
    EXPECT_EQ(screen.panel.ScreenWidth(), 844);
    EXPECT_EQ(screen.deviceChanges, before + 1);

    SDL_SetWindowSize(TheHost().Win().Sdl(), 390, 844);
    RunFrames(screen, 2);
    EXPECT_FALSE(base::Device().Landscape());
    EXPECT_EQ(screen.deviceChanges, before + 2);
}

TEST_F(HostLoop, SleepsUntilTheNextScheduledActionWhenNothingMoves)
{
    // Nothing animates; one action is due in 300 ms and ends the run. The loop must wait for
    // it in one sleep instead of drawing frames meanwhile.
    ButtonScreen screen;
    double dueAt = TheClock().NowMs() + 300;
    screen.panel.Root().Schedule(300, [&screen] { screen.wantsQuit = true; });
    ASSERT_FALSE(TheHost().Run(screen, {}));

    EXPECT_EQ(TheWaits().Timeouts.size(), 1u);
    EXPECT_EQ(TheHost().LastRun().Waits, 1);
    EXPECT_EQ(TheHost().LastRun().Frames, 2);  // the first, and the one that ran the action
    EXPECT_NEAR(TheClock().NowMs(), dueAt, 1); // waits are whole milliseconds
}

// The real wait, off screen, where SDL itself would look for an event every millisecond.
TEST_F(HostLoop, OffScreenTheWaitTakesAQueuedEventAtOnceAndSleepsOutATimeoutInFewWakeUps)
{
    TheHost(); // the video system up
    ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "offscreen");
    host::Waiter waits;
    SDL_Event event{};
    while (SDL_PollEvent(&event) == 1) {
    }
    SDL_Event pushed{};
    pushed.type = SDL_USEREVENT;
    SDL_PushEvent(&pushed);
    ASSERT_TRUE(waits.WaitEvent(event, -1));
    EXPECT_EQ(event.type, SDL_USEREVENT);

    auto switches = [] {
        rusage use{};
        getrusage(RUSAGE_THREAD, &use);
        return use.ru_nvcsw;
    };
    const long before = switches();
    EXPECT_FALSE(waits.WaitEvent(event, 350));
    EXPECT_LE(switches() - before, 8);
}

TEST_F(HostLoop, FramesThatMoveAreNeverPresentedFasterThanTheDisplayRefreshes)
{
    // The swap returns at once here, as under Xvfb: the loop sleeps out the rest of each
    // refresh period itself (60 Hz where the display does not say).
    ButtonScreen screen;
    screen.animating = true;
    RunFrames(screen, 1);
    double period = 1000.0 / TheHost().Win().RefreshHz();
    RunFrames(screen, 10);
    EXPECT_EQ(TheHost().LastRun().Sleeps, 10);
    for (double ms : TheWaits().Sleeps)
        EXPECT_NEAR(ms, period, 0.01);

    // A frame that takes longer than a period is followed by the next one at once.
    TheWaits().Clear();
    screen.OnStep = [period] { TheClock().Advance(period + 1); };
    RunFrames(screen, 5);
    EXPECT_EQ(TheHost().LastRun().Sleeps, 0);
}

TEST_F(HostLoop, ASlowAnimationIsDrawnWhenItsFramesAreDueWithWaitsBetweenAndTheUiPaintedOnce)
{
    // Something moves under a UI that stands still and asks for a frame every 100 ms: the
    // loop waits for each, and only the first frame paints the UI.
    ButtonScreen screen;
    RunFrames(screen, 1);
    screen.animating = true;
    screen.frameEveryMs = 100;
    screen.steps = 0;
    const double start = TheClock().NowMs();
    screen.OnStep = [&screen] {
        if (screen.steps == 11)
            screen.wantsQuit = true;
    };
    ASSERT_FALSE(TheHost().Run(screen, {}));
    EXPECT_EQ(TheHost().LastRun().Frames, 10); // the eleventh step quit before drawing
    EXPECT_EQ(TheHost().LastRun().Waits, 10);
    EXPECT_NEAR(TheClock().NowMs() - start, 1000, 10); // waits are whole milliseconds
    EXPECT_EQ(TheHost().LastRun().Repaints, 1);

    // Input in the middle of a wait is handled at once; the next frame is due as before.
    TheWaits().Clear();
    screen.steps = 0;
    screen.wantsQuit = false;
    TheWaits().OnWait = [](int) { PushKey(SDLK_TAB); };
    screen.OnStep = [&screen] { screen.wantsQuit = screen.steps == 3; };
    ASSERT_FALSE(TheHost().Run(screen, {}));
    EXPECT_EQ(TheHost().LastRun().Frames, 2);
}

TEST_F(HostLoop, NothingIsDrawnWhileTheWindowIsMinimisedOrHidden)
{
    for (SDL_WindowEventID away : {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN}) {
        ButtonScreen screen;
        screen.animating = true;
        RunFrames(screen, 1);
        int before = screen.steps;
        // Off the screen, the loop waits for the window to come back, with no timeout,
        // however much moves; then it draws again.
        PushWindowEvent(away);
        TheWaits().OnWait = [&](int timeout) {
            EXPECT_EQ(timeout, -1);
            EXPECT_EQ(screen.steps, before);
            screen.OnStep = [&screen] { screen.wantsQuit = true; };
            PushWindowEvent(away == SDL_WINDOWEVENT_MINIMIZED ? SDL_WINDOWEVENT_RESTORED
                                                              : SDL_WINDOWEVENT_SHOWN);
        };
        ASSERT_FALSE(TheHost().Run(screen, {}));
        EXPECT_EQ(TheWaits().Timeouts.size(), 1u);
        EXPECT_EQ(screen.steps, before + 1); // the frame after it came back, which quit
        TheWaits().Clear();
    }
}

TEST_F(HostLoop, TheDesktopWindowLetsTheScreensaverRun)
{
    TheHost();
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}

TEST_F(HostLoop, AfterASoundTheIdleLoopWakesOnceToRestTheDevice)
{
    host::MixerOutput& sound = TheHost().Sound();
    base::ClipId clip = sound.AddClip(std::vector<float>(441, 0.2f)); // 10 ms
    sound.Play(clip, 1);
    if (!sound.IsOpen())
        GTEST_SKIP() << "no sound device";
    while (sound.Playing()) // the device mixes in real time; the test's clock stands still
        SDL_Delay(1);
    const double restAt = *sound.RestDueMs();

    ButtonScreen screen;
    const double actionAt = TheClock().NowMs() + 60'000;
    screen.panel.Root().Schedule(60'000, [] {});
    std::vector<double> wakeAt;
    TheWaits().OnWait = [&](int timeout) {
        wakeAt.push_back(TheClock().NowMs() + timeout);
        if (!sound.IsOpen()) { // at rest: a person closes the window
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    };
    ASSERT_FALSE(TheHost().Run(screen, {}));

    EXPECT_FALSE(sound.IsOpen());
    EXPECT_EQ(TheHost().LastRun().Frames, 1);
    // The first wait lasted until the device's rest, not until the action a minute away; the
    // next one, with the device closed, until the action.
    ASSERT_EQ(wakeAt.size(), 2u);
    EXPECT_NEAR(wakeAt[0], restAt, 1);
    EXPECT_NEAR(wakeAt[1], actionAt, 1);
}

TEST(Frame, IsDrawnOnlyWhereTheSceneChangesWhileTheTargetStillShowsTheFrameBefore)
{
    // The scene moves under a UI that stands still, and says where. Each step below changes
    // something, then one frame is drawn: whole, or only inside the scene's rectangle.
    ButtonScreen screen;
    screen.animating = true;
    const gfx::PixelRect marker{100, 200, 40, 30};
    screen.sceneChange = marker;
    static gfx::UiPainter& painter = *[] {
        auto* p = new gfx::UiPainter; // kept, like the context
        p->Init(TheHost().Font());
        return p;
    }();
    host::Frame frame(screen, painter);
    frame.KeepsPicture(true);
    gfx::Framebuffer target(420, 844);
    host::PixelSize size{390, 844};
    ui::Element& button = *screen.panel.Root().Children().front();

    struct Step {
        const char* what;
        std::function<void()> change;
        bool partial;
    };
    const Step steps[] = {
        {"the first frame", [] {}, false},
        {"the UI laid over from its kept picture", [] {}, true},
        {"again", [] {}, true},
        {"the target resized",
         [&] {
             size = {420, 844};
         },
         false},
        {"at the new size", [] {}, true},
        {"the UI changes",
         [&] {
             button.Style().Background = {0.9f, 0.1f, 0.1f, 1};
         },
         false},
        {"it stands still again", [] {}, true},
        {"the scene changes all over (a flight)", [&] { screen.sceneChange.reset(); }, false},
        {"only round the marker again", [&] { screen.sceneChange = marker; }, true},
        {"the picture lost (the window shown again)", [&] { frame.PictureLost(); }, false},
        {"after that", [] {}, true},
        {"a target that does not keep its picture", [&] { frame.KeepsPicture(false); }, false},
        {"one that does again", [&] { frame.KeepsPicture(true); }, true},
        {"the GL context replaced", [] { gfx::ContextReplaced(); }, false},
        {"on the new one", [] {}, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        target.Bind();
        const host::FrameReport report = frame.Step(size);
        ASSERT_TRUE(report.Drawn);
        ASSERT_FALSE(screen.clips.empty());
        EXPECT_EQ(report.Clip.has_value(), step.partial);
        EXPECT_EQ(screen.clips.back().has_value(), step.partial);
        if (step.partial) {
            EXPECT_EQ(report.Clip->X, marker.X);
            EXPECT_EQ(report.Clip->Width, marker.Width);
            EXPECT_FALSE(report.Repainted);
        }
    }
}

TEST_F(HostLoop, TheWindowKeepsItsPictureAndIsDrawnWholeAgainOnceItWasExposed)
{
    // SDL's off-screen window is one buffer that presenting leaves as it is: what a frame
    // did not draw over still shows the frame before.
    ASSERT_TRUE(TheHost().Win().KeepsPicture());
    auto pixelAt = [](int x, int y) {
        std::uint8_t rgba[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return std::vector<int>(rgba, rgba + 4);
    };
    gfx::BindDefaultFramebuffer(390, 844);
    glClearColor(0.2f, 0.4f, 0.6f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    TheHost().Win().Present();
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 10, 10);
    glClearColor(1, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    TheHost().Win().Present();
    EXPECT_EQ(pixelAt(5, 5), (std::vector<int>{255, 255, 0, 255}));
    EXPECT_EQ(pixelAt(200, 400), (std::vector<int>{51, 102, 153, 255}));

    ButtonScreen screen;
    screen.animating = true;
    screen.sceneChange = gfx::PixelRect{10, 10, 20, 20};
    RunFrames(screen, 4);
    EXPECT_EQ(TheHost().LastRun().Partial, 3); // all but the first

    screen.clips.clear();
    screen.steps = 0;
    screen.OnStep = [&screen] {
        if (screen.steps == 2) // handled before the third frame
            PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
    };
    RunFrames(screen, 4);
    ASSERT_EQ(screen.clips.size(), 4u);
    EXPECT_FALSE(screen.clips[0]); // a run's first frame
    EXPECT_TRUE(screen.clips[1]);
    EXPECT_FALSE(screen.clips[2]);
    EXPECT_TRUE(screen.clips[3]);
}
