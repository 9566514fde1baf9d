#include "host/sdl/Host.h"

#include "art/Icon.h"
#include "base/Device.h"
#include "base/Prefs.h"
#include "font/FreeTypeFont.h"
#include "host/Frame.h"
#include "host/ImageFiles.h"
#include "ui/Element.h"
#include "ui/Panel.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace host {

namespace {

base::SilentOutput& NoSound()
{
    static base::SilentOutput silent;
    return silent;
}

std::optional<ui::EditKey> EditKeyOf(SDL_Keycode key)
{
    switch (key) {
    case SDLK_BACKSPACE:
        return ui::EditKey::Backspace;
    case SDLK_DELETE:
        return ui::EditKey::Delete;
    case SDLK_LEFT:
        return ui::EditKey::Left;
    case SDLK_RIGHT:
        return ui::EditKey::Right;
    case SDLK_HOME:
        return ui::EditKey::Home;
    case SDLK_END:
        return ui::EditKey::End;
    default:
        return std::nullopt;
    }
}

// Tab and Shift+Tab, the arrows, and Space or Return move the keyboard focus and click. While
// a text field has focus, Left, Right and Space are its own; keys held with Ctrl or Alt are
// left to the window's shortcuts.
std::optional<ui::NavKey> NavKeyOf(const SDL_KeyboardEvent& key, bool typing)
{
    const Uint16 mod = key.keysym.mod;
    if (mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI))
        return std::nullopt;
    switch (key.keysym.sym) {
    case SDLK_TAB:
        return mod & KMOD_SHIFT ? ui::NavKey::Previous : ui::NavKey::Next;
    case SDLK_UP:
        return ui::NavKey::Up;
    case SDLK_DOWN:
        return ui::NavKey::Down;
    case SDLK_LEFT:
        return typing ? std::nullopt : std::optional(ui::NavKey::Left);
    case SDLK_RIGHT:
        return typing ? std::nullopt : std::optional(ui::NavKey::Right);
    case SDLK_SPACE:
        return typing || key.repeat ? std::nullopt : std::optional(ui::NavKey::Activate);
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        // A held key clicks once, not at the keyboard's repeat rate.
        return key.repeat ? std::nullopt : std::optional(ui::NavKey::Activate);
    default:
        return std::nullopt;
    }
}

bool IsBackKey(const SDL_KeyboardEvent& key)
{
    return key.repeat == 0 && (key.keysym.sym == SDLK_ESCAPE || key.keysym.sym == SDLK_AC_BACK);
}

} // namespace

bool SystemLanguageIsGreek(const std::function<const char*(const char*)>& getenv)
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getenv(name);
        if (value && *value)
            return std::string_view(value).starts_with("el");
    }
    return false;
}

// The SDL side of one run: events become the frame's plain input calls. Lives for one run of
// the loop, so a new run starts with no finger down.
class Host::Input {
  public:
    Input(Host& h, Frame& f)
        : host(h), frame(f), shown(h.window->Target() == Surface::Offscreen || h.window->Shown())
    {
    }

    // A touch still held when the run ends is let go without a click: its release comes to
    // a later run, which knows nothing of it, and the press would otherwise stay on.
    ~Input()
    {
        if (fingerDown)
            frame.PointerCancel();
    }

    // Handles one SDL event; false when the app must end.
    bool Handle(const SDL_Event& e)
    {
        changed = changed || Matters(e);
        switch (e.type) {
        case SDL_QUIT:
            frame.Closing();
            return false;
        case SDL_WINDOWEVENT:
            host.window->Noticed(e);
            WindowEvent(e.window);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches come as finger events; SDL's mouse copies of them are not clicks of their
            // own.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                float x = static_cast<float>(e.button.x), y = static_cast<float>(e.button.y);
                host.WindowToTarget(x, y);
                Pointer(e.type == SDL_MOUSEBUTTONDOWN, x, y);
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP: {
            // One finger at a time is a tap; a second finger's touches are ignored.
            bool down = e.type == SDL_FINGERDOWN;
            if (down == fingerDown || (!down && finger != e.tfinger.fingerId))
                break;
            fingerDown = down;
            finger = e.tfinger.fingerId;
            PixelSize size = host.TargetSize();
            Pointer(down, e.tfinger.x * static_cast<float>(size.Width),
                    e.tfinger.y * static_cast<float>(size.Height));
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) {
                float x = static_cast<float>(e.motion.x), y = static_cast<float>(e.motion.y);
                host.WindowToTarget(x, y);
                Hover(glm::vec2(x, y));
            }
            break;
        case SDL_TEXTINPUT:
            frame.TextInput(e.text.text);
            break;
        case SDL_KEYDOWN:
            return Key(e.key);
        default:
            break;
        }
        return true;
    }

    // Handles every waiting event; false when the app must end.
    bool Drain()
    {
        SDL_Event e;
        while (SDL_PollEvent(&e) == 1)
            if (!Handle(e))
                return false;
        return true;
    }

    // Whether the window is on the screen, as far as SDL tells (an off-screen one always is:
    // its frames are read back, not looked at).
    bool Shown() const { return shown; }

    // Whether an event since the last call can change what is on screen.
    bool TakeChanged() { return std::exchange(changed, false); }

    // Shows the platform's text entry (and its keyboard on a phone) while a field has focus.
    static void SyncTextInput(bool wanted)
    {
        // Asked of SDL itself: it also switches text entry on by itself (at start-up, when a
        // window gains focus on some platforms).
        if (wanted == (SDL_IsTextInputActive() == SDL_TRUE))
            return;
        if (wanted)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }

  private:
    // Mouse motion and the like change nothing: they must not wake an idle loop into a frame.
    static bool Matters(const SDL_Event& e)
    {
        switch (e.type) {
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERMOTION:
        case SDL_KEYUP:
            return false;
        case SDL_WINDOWEVENT:
            return e.window.event != SDL_WINDOWEVENT_ENTER &&
                   e.window.event != SDL_WINDOWEVENT_LEAVE &&
                   e.window.event != SDL_WINDOWEVENT_MOVED;
        default:
            return true;
        }
    }

    void WindowEvent(const SDL_WindowEvent& e)
    {
        const bool offscreen = host.window->Target() == Surface::Offscreen;
        switch (e.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            Cancel();
            break;
        case SDL_WINDOWEVENT_LEAVE:
            Hover(std::nullopt);
            break;
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
            shown = offscreen;
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            shown = true;
            // The window system may have shown something else meanwhile.
            frame.PictureLost();
            break;
        default:
            break;
        }
    }

    // A key that went down; false when it ends the app. The window's own shortcuts come
    // first, as they mean the same on every screen; then the back key; then what the screen
    // does with keys: the keyboard focus, and the editing keys of a focused text field.
    bool Key(const SDL_KeyboardEvent& key)
    {
        const SDL_Keycode sym = key.keysym.sym;
        const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0, alt = (key.keysym.mod & KMOD_ALT) != 0;
        if (sym == SDLK_q && ctrl) {
            frame.Closing(); // as closing the window: everything is saved on the way out
            return false;
        }
        if (key.repeat == 0 &&
            (sym == SDLK_F11 || (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER)))) {
            host.window->ToggleFullscreen();
            return true;
        }
        if (IsBackKey(key))
            frame.Back();
        else if (auto nav = NavKeyOf(key, frame.WantsTextInput()))
            frame.Navigate(*nav);
        else if (auto edit = EditKeyOf(sym))
            frame.Key(*edit);
        return true;
    }

    // Lights what the mouse rests on and shows a hand over what it can click. Only a change
    // of what is lit wakes the loop for a frame.
    void Hover(std::optional<glm::vec2> at)
    {
        changed = frame.Hover(at) || changed;
        const bool hand = frame.OverClickable();
        if (hand == showsHand)
            return;
        showsHand = hand;
        static SDL_Cursor* const handCursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
        static SDL_Cursor* const arrowCursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
        if (SDL_Cursor* cursor = hand ? handCursor : arrowCursor)
            SDL_SetCursor(cursor);
    }

    void Pointer(bool down, float x, float y)
    {
        if (down)
            frame.PointerDown(x, y);
        else
            frame.PointerUp(x, y);
    }

    void Cancel()
    {
        frame.PointerCancel();
        fingerDown = false;
    }

    Host& host;
    Frame& frame;
    SDL_FingerID finger = 0; // the finger whose touch is under way, while fingerDown
    bool fingerDown = false;
    bool changed = false;
    bool shown;
    bool showsHand = false;
};

void Waiter::Sleep(double ms)
{
    SDL_Delay(static_cast<Uint32>(std::ceil(std::max(0.0, ms))));
}

bool Waiter::WaitEvent(SDL_Event& event, int timeoutMs)
{
    // Off screen there is no window system to wait on, and SDL would look for an event every
    // millisecond; what can come there (a quit signal, an event the program pushed itself) is
    // found as well a slice of sleep later.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::string_view(driver) != "offscreen")
        return SDL_WaitEventTimeout(&event, timeoutMs) == 1;
    constexpr Uint32 SliceMs = 100;
    const Uint64 start = SDL_GetTicks64();
    while (true) {
        SDL_PumpEvents();
        if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1)
            return true;
        Uint32 slice = SliceMs;
        if (timeoutMs >= 0) {
            const Uint64 waited = SDL_GetTicks64() - start;
            if (waited >= static_cast<Uint64>(timeoutMs))
                return false;
            slice = std::min<Uint32>(slice, static_cast<Uint32>(timeoutMs - waited));
        }
        SDL_Delay(slice);
    }
}

Host::Host(const HostOptions& options, const base::Clock& c)
    : clock(c), sound(c), waits(options.Waits ? *options.Waits : ownWaits)
{
    // The font before the window: fontconfig set up after the GL driver makes the process's
    // exit some 6 ms slower (measured; loading it on a thread meanwhile was slower still).
    font = std::make_unique<font::FreeTypeFont>();
    window = std::make_unique<Window>(options.Window);
    painter.Init(*font);
    if (options.Framebuffer)
        target.emplace(options.Framebuffer->Width, options.Framebuffer->Height,
                       gfx::FramebufferOptions{options.FramebufferSamples, true});
    base::UseSound(sound);
    base::Device().SystemLanguageGreek =
        SystemLanguageIsGreek([](const char* n) { return std::getenv(n); });
}

Host::~Host()
{
    base::UseSound(NoSound());
}

const ui::Font& Host::Font() const
{
    return *font;
}

PixelSize Host::TargetSize() const
{
    if (target)
        return {target->Width(), target->Height()};
    return window->DrawableSize();
}

void Host::WindowToTarget(float& x, float& y) const
{
    PixelSize from = window->WindowSize();
    PixelSize to = TargetSize();
    if (from.Width > 0 && from.Height > 0) {
        x *= static_cast<float>(to.Width) / static_cast<float>(from.Width);
        y *= static_cast<float>(to.Height) / static_cast<float>(from.Height);
    }
}

// Frames go to a display that refreshes at its own pace; off screen and into a framebuffer
// nothing is shown, so nothing is to be waited for.
bool Host::Paced() const
{
    return !target && window->Target() == Surface::Desktop;
}

void Host::Present()
{
    if (Paced() && presentedMs) {
        // Where the driver does not wait for the display (Xvfb, some compositors), the loop
        // waits itself: never more than one frame per refresh.
        double early = *presentedMs + 1000.0 / window->RefreshHz() - clock.NowMs();
        if (early > 0) {
            ++stats.Sleeps;
            waits.Sleep(early);
        }
    }
    // Counted from when the swap is asked for: a swap that takes its time (copying the frame
    // to an X server) is part of the period, not added to it.
    presentedMs = clock.NowMs();
    // A swap of SDL's offscreen pbuffer does nothing, not even the flush a window's swap makes.
    // Frames drawn only in part never clear the whole target, and without a flush Mesa's
    // software rasteriser queued each one's drawing behind the last, growing by megabytes a
    // second while the table waited.
    glFlush();
    window->Present();
}

// The window's icon is painted by code, some milliseconds of it: on another thread while the
// first frames are made, so that the window shows no later for it. It is put on the window
// once painted, or before the loop first sleeps (`waiting`), when nothing else is to be done.
void Host::ShowIcon(bool waiting)
{
    if (iconSet || window->Target() != Surface::Desktop)
        return;
    if (!icon.valid())
        icon = std::async(std::launch::async, [] { return art::Icon(64); });
    if (!waiting && icon.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    window->SetIcon(icon.get());
    iconSet = true;
}

std::optional<std::string> Host::Run(Content& content, const RunLimits& limits)
{
    stats = {};
    Frame frame(content, ui);
    // A screenshot's frames are drawn whole; a window keeps its picture where its surface says
    // so.
    frame.KeepsPicture(target ? !limits.Screenshot : window->KeepsPicture());
    std::optional<FrameReport> last;
    {
        Input input(*this, frame);
        // A headless run never sleeps: it has no input to wait for and a fixed number of frames.
        const bool mayWait = !limits.Frames && !limits.Screenshot;
        while (true) {
            bool running = true;
            // Nothing is drawn while the window is off the screen: only input can change that.
            std::optional<double> idle;
            if (input.Shown())
                idle = last ? last->IdleMs(clock.NowMs()) : 0.0;
            if (mayWait && idle != 0.0) {
                // Nothing moves: sleep until input, the next action or the sound device's rest.
                ShowIcon(true);
                ++stats.Waits;
                if (auto rest = sound.RestDueMs())
                    idle = std::max(0.0, std::min(idle.value_or(*rest), *rest - clock.NowMs()));
                int timeout = idle ? static_cast<int>(std::ceil(std::min(*idle, 1e9))) : -1;
                SDL_Event event;
                if (waits.WaitEvent(event, timeout))
                    running = input.Handle(event);
                running = running && input.Drain();
                sound.Rest();
                bool due = last && last->IdleMs(clock.NowMs()) == 0.0;
                bool changed = input.TakeChanged();
                if (running && (!input.Shown() || !(changed || due)))
                    continue; // woken by something that changes nothing on screen
            } else {
                running = input.Drain();
                input.TakeChanged();
                sound.Rest();
                if (running && mayWait && !input.Shown())
                    continue;
            }
            if (!running)
                break;

            PixelSize size = TargetSize();
            if (target)
                target->Bind();
            else
                gfx::BindDefaultFramebuffer(size.Width, size.Height);
            FrameReport report = frame.Step(size);
            if (!report.Drawn)
                break; // the content asked to quit before the frame
            Input::SyncTextInput(report.WantsTextInput);
            if (!target)
                Present();
            if (mayWait)
                ShowIcon(false); // an interactive run's: a run of so many frames is a tool's
            ++stats.Frames;
            if (report.Clip)
                ++stats.Partial;
            if (report.Repainted) {
                ++stats.Repaints;
                stats.LastPaint = report.Paint;
            }
            if (report.Quit)
                break;
            last = report;
            if (limits.Frames && stats.Frames >= *limits.Frames)
                break;
            if (limits.Screenshot && !limits.Frames && stats.Frames >= 2)
                break; // the second frame shows what geometry handlers of the first one changed
        }
    }
    // The last frame is complete before the run reports back (start-up is measured to here).
    glFinish();
    window->Remember();
    base::Preferences().Flush();

    if (limits.Screenshot) {
        if (!target)
            return "a screenshot needs the host made with a framebuffer";
        std::vector<std::uint8_t> pixels = target->ReadRgba();
        return WritePng(*limits.Screenshot, target->Width(), target->Height(), pixels);
    }
    return std::nullopt;
}

} // namespace host
