// The desktop host: SDL's events in, the shared frame step, presenting, sleeping.
#pragma once

#include "base/Clock.h"
#include "gfx/Framebuffer.h"
#include "gfx/UiLayer.h"
#include "gfx/UiPainter.h"
#include "host/Content.h"
#include "host/sdl/MixerOutput.h"
#include "host/sdl/Window.h"

#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>

union SDL_Event;

namespace ui {
class Font;
class Image;
} // namespace ui

namespace host {

// How the loop lets time pass: sleeping to the next frame time, and waiting for input. Tests
// put their own in place to count the waits and move a manual clock instead of sleeping.
class Waiter {
  public:
    virtual ~Waiter() = default;
    // Sleeps about `ms` milliseconds.
    virtual void Sleep(double ms);
    // Waits at most `timeoutMs` (without limit when negative) for an event; true when one came,
    // which is then in `event`.
    virtual bool WaitEvent(SDL_Event& event, int timeoutMs);
};

struct HostOptions {
    WindowOptions Window;
    // How the loop waits; null for the real waits. Must outlive the host.
    Waiter* Waits = nullptr;
    // Draw every frame into an off-screen framebuffer of this size instead of the window:
    // screenshots and pixel tests read from it.
    std::optional<PixelSize> Framebuffer;
    // Multisampling of that framebuffer (0 = none: pixel-identical renders run to run).
    int FramebufferSamples = 0;
};

// When a run stops on its own.
struct RunLimits {
    std::optional<int> Frames;                       // after this many frames
    std::optional<std::filesystem::path> Screenshot; // writing the last frame as a PNG
};

// Whether the system language is Greek: the first of LC_ALL, LC_MESSAGES and LANG that is set
// starts with "el". `getenv` reads the environment (injectable for tests).
bool SystemLanguageIsGreek(const std::function<const char*(const char*)>& getenv);

// The desktop host: one window with its GL context, the font, the UI painter and the sound
// output (installed as base::Sound() while the host lives).
class Host {
  public:
    // Throws HostError (no window or context) or std::runtime_error (no font).
    Host(const HostOptions& options, const base::Clock& clock);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    const ui::Font& Font() const;
    const base::Clock& Clock() const { return clock; }
    Window& Win() { return *window; }
    MixerOutput& Sound() { return sound; }

    // Runs frames until the window closes, the content asks to quit or a limit is reached.
    // Nothing on success, else what went wrong (a screenshot that could not be written).
    std::optional<std::string> Run(Content& content, const RunLimits& limits = {});

    // What the last Run did, for tests and benchmarks.
    struct RunStats {
        int Frames = 0;
        int Waits = 0;    // times the loop slept until input or a due action
        int Sleeps = 0;   // times it slept to the next frame time, so as not to outrun the display
        int Repaints = 0; // frames that painted the UI (the others laid its kept picture over)
        int Partial = 0;  // frames drawn only where the scene changed, the rest kept
        gfx::UiPainter::Stats LastPaint; // of the last frame that painted the UI
    };
    const RunStats& LastRun() const { return stats; }
    // GL memory of the UI's kept picture now, in bytes (none while the UI is painted straight).
    std::size_t KeptUiBytes() const { return ui.Bytes(); }

    // The size frames are drawn at, in pixels: the framebuffer's or the window's drawable.
    PixelSize TargetSize() const;

    // Maps a point in window coordinates (mouse positions) to target pixels.
    void WindowToTarget(float& x, float& y) const;

  private:
    class Input;
    bool Paced() const;
    void Present();
    void ShowIcon(bool waiting);

    const base::Clock& clock;
    std::unique_ptr<Window> window;
    std::unique_ptr<ui::Font> font;
    gfx::UiPainter painter;
    gfx::UiLayer ui{painter}; // the UI's kept picture, over every run
    std::optional<gfx::Framebuffer> target;
    MixerOutput sound;
    Waiter ownWaits;
    Waiter& waits;
    std::optional<double> presentedMs; // when the last frame went to the display
    std::future<ui::Image> icon;       // the window's icon, painted off the main thread
    bool iconSet = false;
    RunStats stats;
};

} // namespace host
