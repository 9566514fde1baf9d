#include "host/sdl/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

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

// The largest phone-shaped window that fits the display's usable area, at most the
// reference size itself.
PixelSize PhoneSizeOnDisplay()
{
    SDL_Rect usable{0, 0, PhoneWidth, PhoneHeight};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
        return {PhoneWidth, PhoneHeight};
    int height = std::min(PhoneHeight, usable.h * 9 / 10);
    int width = std::max(1, height * PhoneWidth / PhoneHeight);
    return {width, std::max(1, height)};
}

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

} // namespace

bool Window::HasDisplay()
{
    return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

bool Window::ShouldUseOffscreenDriver(Surface target)
{
    return target == Surface::Offscreen && !IsSet("SDL_VIDEODRIVER") && !HasDisplay();
}

Window::Window(const WindowOptions& options) : target(options.Target)
{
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

    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw HostError(std::string("cannot start the video system: ") + SDL_GetError());

    PixelSize size = options.Size;
    if (size.Width <= 0 || size.Height <= 0)
        size = options.Target == Surface::Desktop ? PhoneSizeOnDisplay()
                                                  : PixelSize{PhoneWidth, PhoneHeight};
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.Target == Surface::Desktop ? SDL_WINDOW_RESIZABLE : SDL_WINDOW_HIDDEN;

    // Multisampling is a wish: without it the window still works.
    for (int samples : {options.Samples, 0}) {
        AskForEs3(samples);
        window = SDL_CreateWindow(options.Title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, size.Width, size.Height, flags);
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
    // Vsync paces the frame loop on a real display; off screen there is nothing to wait for.
    if (options.Vsync && options.Target == Surface::Desktop && SDL_GL_SetSwapInterval(-1) != 0)
        SDL_GL_SetSwapInterval(1);
    if (options.Target == Surface::Desktop)
        SDL_SetWindowMinimumSize(window, 160, 160);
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
