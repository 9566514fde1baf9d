// The browser host: a WebGL 2 context on the page's canvas, input from its events, frames
// from requestAnimationFrame, asked for only while something moves; a context the browser
// takes away is waited out and its GL objects made again on the one it gives back.
#pragma once

#include "gfx/UiPainter.h"
#include "host/Content.h"
#include "host/Frame.h"

#include <emscripten/html5.h>

#include <memory>
#include <optional>
#include <string>

namespace ui {
class Element;
class Font;
} // namespace ui

namespace host::web {

class WebSound;

// One per page. The browser owns the loop: Run installs the handlers and asks for the first
// frame, then returns; every later frame, event and timer calls back into the host, which
// drives the same frame step as the desktop's loop.
class WebHost {
  public:
    // Makes the WebGL 2 context on the canvas "#canvas". Throws std::runtime_error without one.
    WebHost(const ui::Font& font, WebSound& sound);
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    void Run(Content& content);
    // Instead of Run: draws `frames` frames one after another at once and stops, so the canvas
    // shows one picture of a screen at a simulated moment, as the desktop's --screenshot.
    void Picture(Content& content, int frames);

    // The painter on the page's context, for a tool that drives frames itself instead of Run
    // (only Run recovers from a lost context, making another painter).
    gfx::UiPainter& Painter() { return *painter; }

    // Page events the host hears from its JavaScript side (the history, the text input).
    void Back();
    void Text(const std::string& utf8);
    // Where to tap, in CSS pixels (test and tool use): the centre of the label showing exactly
    // `text`, or the point nearest the left edge of the element named `name` where a tap
    // reaches it (a fanned card's uncovered part).
    std::optional<std::pair<float, float>> Find(const std::string& text) const;
    std::optional<std::pair<float, float>> FindNamed(const std::string& name) const;
    // The text of the label named `name`, if one is on screen.
    std::optional<std::string> TextOf(const std::string& name) const;

    // What the host has done, for the page's tests and benchmarks: they count frames and
    // timer wake-ups, never time them.
    struct Stats {
        int Frames = 0;
        int Timers = 0;   // frames asked for by a due action rather than by input or motion
        int Restored = 0; // contexts the browser gave back after taking one away
    };
    const Stats& Counts() const { return stats; }

  private:
    void Step();
    void Lose();
    void Recover();
    void Wake();
    void SleepFor(std::optional<double> ms);
    void MeasureScreen();
    void Pointer(bool down, float cssX, float cssY);
    void SyncTextInput(bool wanted);
    void Publish() const;
    std::pair<float, float> ToCss(const ui::Element& e, float x, float y) const;

    static int OnFrame(double time, void* self);
    static void OnTimer(void* self);
    static int OnMouse(int type, const EmscriptenMouseEvent* e, void* self);
    static int OnTouch(int type, const EmscriptenTouchEvent* e, void* self);
    static int OnKey(int type, const EmscriptenKeyboardEvent* e, void* self);
    static int OnResize(int type, const EmscriptenUiEvent* e, void* self);
    static int OnVisibility(int type, const EmscriptenVisibilityChangeEvent* e, void* self);
    static int OnContextLost(int type, const void* reserved, void* self);
    static int OnContextRestored(int type, const void* reserved, void* self);

    const ui::Font& font;
    WebSound& sound;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    std::unique_ptr<gfx::UiPainter> painter; // made again on a context given back
    Content* content = nullptr;
    std::optional<host::Frame> frame;
    PixelSize size{1, 1}; // the canvas in device pixels
    bool framePending = false;
    long frameRequest = 0;    // the animation frame asked for, while framePending
    long timer = 0;           // a pending wake-up for a due action, or 0
    bool backPending = false; // a Back from the history, whose entry is put back after the frame
    bool leaving = false;     // the content asked to end: the page is being left
    bool contextLost = false; // the browser took the context and has not given one back
    bool textInput = false;
    bool fingerDown = false;
    int finger = 0;
    Stats stats;
};

} // namespace host::web
