#include "host/sdl/Window.h"

#include "base/Prefs.h"
#include "ui/Image.h"

#include <EGL/egl.h>
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

namespace host {

namespace {

// The phone's shape, upright: the UI's reference size.
constexpr int PhoneWidth = 390;
constexpr int PhoneHeight = 844;

bool IsSet(const char* name)
{
    const char* v = std::getenv(name);
    return v && *v;
}

// Mesa's software rasteriser starts a thread for every core and wakes every one of them for
// each batch of drawing. A phone-sized table keeps about four busy: more shorten a frame little
// and cost their waking and their cold caches (a whole table frame on 15 threads took ~20 %
// more CPU than on 4 for ~25 % less wall time). A count the player set is kept; other drivers
// do not read it.
constexpr int SoftwareRasteriserThreads = 4;

// The first window on a desktop: landscape (the layout a wide screen shows best), about two
// thirds of the display's usable area. The area is in window coordinates, so on a screen
// that scales (Wayland, a 2x desktop) the window comes out the same share of it; where the
// display does not say, 1280 x 720 at 96 dpi, scaled by its dpi.
PixelSize FirstWindowSize()
{
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w < 240 || usable.h < 240) {
        float dpi = 0;
        float scale = SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) == 0 && dpi > 0 ? dpi / 96 : 1;
        scale = std::clamp(scale, 1.0f, 4.0f);
        return {static_cast<int>(1280 * scale), static_cast<int>(720 * scale)};
    }
    int width = usable.w * 2 / 3, height = usable.h * 2 / 3;
    if (height >= width) // a display stood upright
        height = width * 9 / 16;
    return {width, height};
}

// Whether a window at `p` shows enough of itself on some display to be found and moved.
bool OnSomeDisplay(const Placement& p)
{
    SDL_Rect window{p.X, p.Y, p.Size.Width, p.Size.Height};
    for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
        SDL_Rect bounds, seen;
        if (SDL_GetDisplayBounds(d, &bounds) == 0 && SDL_IntersectRect(&window, &bounds, &seen) &&
            seen.w >= 64 && seen.h >= 32)
            return true;
    }
    return false;
}

constexpr int MinimumSide = 160;
constexpr int MaximumSide = 16384;

void AskForEs3(int samples)
{
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
}

// Asks the current context's surface to keep its picture over a swap; whether it does.
bool KeepPictureOverSwaps()
{
    // SDL's offscreen driver draws into a pbuffer: one buffer, which a swap leaves as it is.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::string_view(driver) == "offscreen")
        return true;
    EGLDisplay display = eglGetCurrentDisplay();
    EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE ||
        eglSurfaceAttrib(display, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED) != EGL_TRUE)
        return false;
    EGLint behaviour = 0;
    return eglQuerySurface(display, surface, EGL_SWAP_BEHAVIOR, &behaviour) == EGL_TRUE &&
           behaviour == EGL_BUFFER_PRESERVED;
}

} // namespace

std::optional<Placement> StoredPlacement(const base::Prefs& prefs)
{
    if (!prefs.HasKey("window.width") || !prefs.HasKey("window.height"))
        return std::nullopt;
    Placement p;
    p.Size = {prefs.GetInt("window.width", 0), prefs.GetInt("window.height", 0)};
    auto inRange = [](int side) { return side >= MinimumSide && side <= MaximumSide; };
    if (!inRange(p.Size.Width) || !inRange(p.Size.Height))
        return std::nullopt;
    p.X = std::clamp(prefs.GetInt("window.x", 0), -MaximumSide, MaximumSide);
    p.Y = std::clamp(prefs.GetInt("window.y", 0), -MaximumSide, MaximumSide);
    p.Fullscreen = prefs.GetInt("window.fullscreen", 0) == 1;
    return p;
}

void StorePlacement(base::Prefs& prefs, const Placement& p)
{
    prefs.SetInt("window.x", p.X);
    prefs.SetInt("window.y", p.Y);
    prefs.SetInt("window.width", p.Size.Width);
    prefs.SetInt("window.height", p.Size.Height);
    prefs.SetInt("window.fullscreen", p.Fullscreen ? 1 : 0);
}

bool Window::HasDisplay()
{
    return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

bool Window::ShouldUseOffscreenDriver(Surface target)
{
    return target == Surface::Offscreen && !IsSet("SDL_VIDEODRIVER") && !HasDisplay();
}

Window::Window(const WindowOptions& options)
    : target(options.Target), remember(options.Remember && options.Target == Surface::Desktop)
{
    // Without a display SDL would open its window nowhere and the game would run unseen.
    if (options.Target == Surface::Desktop && !HasDisplay() && !IsSet("SDL_VIDEODRIVER"))
        throw HostError("no display to open the window on: neither DISPLAY nor WAYLAND_DISPLAY "
                        "is set (--screenshot, --export-art and --monkey need none)");
    if (ShouldUseOffscreenDriver(options.Target))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // The game links libGLESv2 itself, so the context must come from EGL on X11 too; asked
    // for at once, SDL goes straight to EGL instead of loading GLX first to probe it.
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    // A card game left open must not keep the display awake.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Touches arrive as touches; the mouse copies SDL makes of them would click twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_APP_NAME, "TAVREL");
    // The window's class (X11) and app id (Wayland) name the menu entry the desktop files the
    // window under; SDL would take the program file's name, which a wrapper may change. A
    // class the player set is kept.
    setenv("SDL_VIDEO_X11_WMCLASS", "tavrel", 0);
    if (!IsSet("LP_NUM_THREADS"))
        setenv("LP_NUM_THREADS",
               std::to_string(std::clamp(SDL_GetCPUCount(), 1, SoftwareRasteriserThreads)).c_str(),
               1);

    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw HostError(std::string("cannot start the video system: ") + SDL_GetError());

    const bool sized = options.Size.Width > 0 && options.Size.Height > 0;
    std::optional<Placement> left;
    if (remember && !sized)
        left = StoredPlacement(base::Preferences());
    remember = remember && !sized; // a size given for this run is not the player's choice
    PixelSize size = options.Size;
    if (!sized)
        size = left                                 ? left->Size
               : options.Target == Surface::Desktop ? FirstWindowSize()
                                                    : PixelSize{PhoneWidth, PhoneHeight};
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (left && OnSomeDisplay(*left)) {
        x = left->X;
        y = left->Y;
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.Target == Surface::Desktop ? SDL_WINDOW_RESIZABLE : SDL_WINDOW_HIDDEN;

    // Multisampling is a wish: without it the window still works.
    for (int samples : {options.Samples, 0}) {
        AskForEs3(samples);
        window = SDL_CreateWindow(options.Title.c_str(), x, y, size.Width, size.Height, flags);
        if (window) {
            context = SDL_GL_CreateContext(window);
            if (context)
                break;
            SDL_DestroyWindow(window);
            window = nullptr;
        }
        if (samples == 0)
            break;
    }
    if (!context) {
        std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw HostError(
            "cannot create an OpenGL ES 3.0 context (video driver " +
            std::string(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none") +
            "): " + why);
    }
    SDL_GL_MakeCurrent(window, context);
    keepsPicture = KeepPictureOverSwaps();
    // Vsync paces the frame loop on a real display; off screen there is nothing to wait for.
    if (options.Vsync && options.Target == Surface::Desktop && SDL_GL_SetSwapInterval(-1) != 0)
        SDL_GL_SetSwapInterval(1);
    if (options.Target == Surface::Desktop)
        SDL_SetWindowMinimumSize(window, MinimumSide, MinimumSide);
    KeepWindowedPlace();
    // Made windowed first, so that leaving fullscreen finds the size the player left.
    if (left && left->Fullscreen)
        ToggleFullscreen();
}

// The context goes; the native window and the video system are left for the end of the
// process to take down. Destroying Mesa's EGL surface leaves allocations its driver never
// frees, which SDL then unloads out of reach: every clean exit would report them as leaks.
Window::~Window()
{
    SDL_GL_MakeCurrent(window, nullptr);
    SDL_GL_DeleteContext(context);
    SDL_HideWindow(window);
}

void Window::Present()
{
    SDL_GL_SwapWindow(window);
}

PixelSize Window::DrawableSize() const
{
    PixelSize s;
    SDL_GL_GetDrawableSize(window, &s.Width, &s.Height);
    return s;
}

PixelSize Window::WindowSize() const
{
    PixelSize s;
    SDL_GetWindowSize(window, &s.Width, &s.Height);
    return s;
}

void Window::SetIcon(const ui::Image& icon)
{
    // SDL copies the pixels; the surface only lends them for the call.
    auto* pixels = const_cast<std::uint8_t*>(icon.Pixels().data());
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        pixels, icon.Width(), icon.Height(), 32, icon.Width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

bool Window::Fullscreen() const
{
    return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::ToggleFullscreen()
{
    if (!Fullscreen()) {
        KeepWindowedPlace();
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    SDL_SetWindowFullscreen(window, 0);
    // Not every driver or window manager puts the window back as it was.
    SDL_SetWindowSize(window, windowed.Size.Width, windowed.Size.Height);
    SDL_SetWindowPosition(window, windowed.X, windowed.Y);
}

void Window::KeepWindowedPlace()
{
    // A maximised or fullscreen window's size is the screen's, not one the player chose.
    if (SDL_GetWindowFlags(window) &
        (SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED))
        return;
    SDL_GetWindowPosition(window, &windowed.X, &windowed.Y);
    windowed.Size = WindowSize();
}

void Window::Noticed(const SDL_Event& e)
{
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_MOVED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
        KeepWindowedPlace();
}

void Window::Remember() const
{
    if (!remember)
        return;
    Placement now = windowed;
    now.Fullscreen = Fullscreen();
    StorePlacement(base::Preferences(), now);
}

int Window::RefreshHz() const
{
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0)
        return 60;
    return mode.refresh_rate;
}

bool Window::Shown() const
{
    return (SDL_GetWindowFlags(window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) == 0;
}

std::string Window::DriverName() const
{
    const char* name = SDL_GetCurrentVideoDriver();
    return name ? name : "";
}

} // namespace host
