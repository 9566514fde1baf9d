// The window and its OpenGL ES 3.0 context, on a desktop or off screen.
#pragma once

#include "host/PixelSize.h"

#include <stdexcept>
#include <string>

struct SDL_Window;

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

struct WindowOptions {
    Surface Target = Surface::Desktop;
    // Window size in window coordinates; zero means the phone shape, fitted to the display
    // (off screen: 390 x 844).
    PixelSize Size;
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

    // The size to draw at, in pixels (larger than WindowSize on a high-DPI screen).
    PixelSize DrawableSize() const;
    // The size in window coordinates, the unit of mouse positions.
    PixelSize WindowSize() const;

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
    SDL_Window* window = nullptr;
    void* context = nullptr;
    Surface target;
};

} // namespace host
