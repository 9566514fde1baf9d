// The window and its OpenGL ES 3.0 context, on a desktop or off screen.
#pragma once

#include "host/PixelSize.h"

#include <optional>
#include <stdexcept>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace base {
class Prefs;
}
namespace ui {
class Image;
}

namespace host {

// The host cannot run: no video device, no window, no GL context. Its message says what
// failed and what SDL answered; main prints it and exits instead of crashing.
class HostError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Where frames go.
enum class Surface {
    Desktop,   // a visible, resizable window
    Offscreen, // no window on screen: screenshots, --frames and tests
};

// Where a desktop window was and how it was shown, kept between runs in the preferences.
struct Placement {
    int X = 0, Y = 0; // top left corner on the desktop, in window coordinates
    PixelSize Size;   // while not fullscreen
    bool Fullscreen = false;
    friend bool operator==(const Placement&, const Placement&) = default;
};

// The placement stored in `prefs`, or nothing when none is stored or it is unusable (a
// size out of range, a hand-edited file).
std::optional<Placement> StoredPlacement(const base::Prefs& prefs);
void StorePlacement(base::Prefs& prefs, const Placement& placement);

struct WindowOptions {
    Surface Target = Surface::Desktop;
    // Window size in window coordinates. Zero on a desktop means the size the player left it
    // at (see Remember), else the first window's: landscape, about two thirds of the
    // display. Zero off screen means 390 x 844.
    PixelSize Size;
    // A desktop window without a given size reopens where and as the player left it, and
    // Remember stores that, in base::Preferences().
    bool Remember = false;
    // Multisampling of the window's own framebuffer (0 = none); dropped if the driver refuses.
    int Samples = 0;
    bool Vsync = true;
    std::string Title = "TAVREL";
};

// An SDL window with a current GL ES 3.0 context. One per process: the context lives as
// long as this object; the (hidden) native window until the process ends.
class Window {
  public:
    // Throws HostError when no video driver, window or GL ES 3.0 context can be had.
    explicit Window(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Shows the frame drawn into the default framebuffer.
    void Present();

    // The picture the desktop shows for the window (its task bar, its switcher).
    void SetIcon(const ui::Image& icon);

    // Fills the desktop, or goes back to the window it was.
    void ToggleFullscreen();
    bool Fullscreen() const;
    // Follows the window's moves and resizes, to know its place outside fullscreen.
    void Noticed(const SDL_Event& event);
    // Stores where the window is and whether it fills the screen, when it is to be
    // remembered; the next start reopens it so.
    void Remember() const;

    // The size to draw at, in pixels (larger than WindowSize on a high-DPI screen).
    PixelSize DrawableSize() const;
    // The size in window coordinates, the unit of mouse positions.
    PixelSize WindowSize() const;

    // Whether what the window shows stays in its framebuffer after Present, so that the next
    // frame need draw only what changes.
    bool KeepsPicture() const { return keepsPicture; }

    // The display's refresh rate, 60 when it does not say.
    int RefreshHz() const;
    // Whether the window is on screen: neither hidden nor minimised.
    bool Shown() const;

    Surface Target() const { return target; }
    SDL_Window* Sdl() const { return window; }
    // The video driver SDL chose ("x11", "wayland", "offscreen", ...).
    std::string DriverName() const;

    // Whether a display is set (X11 or Wayland) for a window to appear on.
    static bool HasDisplay();
    // Whether the constructor picks SDL's offscreen driver itself: when the caller wants no
    // window, no display is set and SDL_VIDEODRIVER names no driver.
    static bool ShouldUseOffscreenDriver(Surface target);

  private:
    void KeepWindowedPlace();

    SDL_Window* window = nullptr;
    void* context = nullptr;
    Surface target;
    bool remember = false;
    bool keepsPicture = false;
    Placement windowed; // the window's place when last seen outside fullscreen
};

} // namespace host
