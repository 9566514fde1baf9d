#include "host/web/WebHost.h"

#include "base/Device.h"
#include "base/Prefs.h"
#include "gfx/Framebuffer.h"
#include "host/web/WebSound.h"
#include "ui/Label.h"
#include "ui/Panel.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace {

constexpr const char* Canvas = "#canvas";

// clang-format off
// The bodies below are JavaScript, which clang-format would split as C++.
// The safe area in CSS pixels, from a hidden element of the page padded by
// env(safe-area-inset-*); all zero where the browser has no such insets.
EM_JS(int, tavrel_safe_inset, (int side), {
    var probe = document.getElementById("safe-area");
    if (!probe)
        return 0;
    var style = getComputedStyle(probe);
    var value = [style.paddingLeft, style.paddingTop, style.paddingRight, style.paddingBottom][side];
    return Math.round((parseFloat(value) || 0) * (window.devicePixelRatio || 1));
});

// The phone's keyboard comes with the page's hidden text input: focused while a field takes
// text, so that typed text and input methods' compositions reach the game.
EM_JS(void, tavrel_text_input, (int on), {
    var input = document.getElementById("text-input");
    if (!input)
        return;
    if (on) {
        input.value = "";
        input.focus({ preventScroll: true });
    } else {
        input.blur();
    }
});

// Back moves out of the page when the game has nowhere to go back to (the menu).
EM_JS(void, tavrel_leave, (), {
    Module.tavrelHistory.leave();
});

// The history entry the browser's Back consumed is put back, so the next Back is ours too.
EM_JS(void, tavrel_rearm_back, (), {
    Module.tavrelHistory.rearm();
});

EM_JS(void, tavrel_publish,
      (int frames, int timers, int pending, int waiting, int lost, int restored), {
    var s = Module.tavrelStats || (Module.tavrelStats = {});
    s.frames = frames;
    s.timers = timers;
    s.framePending = pending !== 0;
    s.timerPending = waiting !== 0;
    s.contextLost = lost !== 0;
    s.contextsRestored = restored;
    if (frames > 0 && s.firstFrameMs === undefined)
        s.firstFrameMs = performance.now();
});
// A lost context takes its objects with it, yet their names still stand in the GL layer's
// tables, where deleting one would reach the browser with an object of a lost context (and,
// once a context is back, raise an error that the next check takes for a failure). The names
// are forgotten instead: an owner letting go of one deletes nothing, as GL does for a name it
// does not know, and no new object ever takes an old name.
EM_JS(void, tavrel_forget_gl_names, (), {
    ["buffers", "programs", "framebuffers", "renderbuffers", "textures", "shaders", "vaos",
     "queries", "samplers", "transformFeedbacks", "syncs"].forEach(function (table) {
        if (Array.isArray(GL[table]))
            GL[table].fill(null);
    });
});
// clang-format on

// The extensions the game uses, asked for on the first context and again on one given back
// (a restored context has none of them enabled).
void EnableExtensions(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context)
{
    emscripten_webgl_enable_extension(context, "EXT_texture_filter_anisotropic");
}

bool IsEditKey(std::string_view key, ui::EditKey& out)
{
    static constexpr std::pair<std::string_view, ui::EditKey> Keys[] = {
        {"Backspace", ui::EditKey::Backspace}, {"Delete", ui::EditKey::Delete},
        {"ArrowLeft", ui::EditKey::Left},      {"ArrowRight", ui::EditKey::Right},
        {"Home", ui::EditKey::Home},           {"End", ui::EditKey::End}};
    for (const auto& [name, value] : Keys)
        if (key == name) {
            out = value;
            return true;
        }
    return false;
}

} // namespace

namespace host::web {

WebHost::WebHost(const ui::Font& f, WebSound& s) : font(f), sound(s)
{
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = false;
    attributes.depth = true;
    attributes.stencil = true;
    // As the desktop's window: no multisampling, so both draw the same pixels.
    attributes.antialias = false;
    attributes.premultipliedAlpha = false;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_DEFAULT;
    // Only what the game uses, so that a context given back is set up as the first was.
    attributes.enableExtensionsByDefault = false;
    context = emscripten_webgl_create_context(Canvas, &attributes);
    if (context <= 0 || emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS)
        throw std::runtime_error("this browser offers no WebGL 2");
    EnableExtensions(context);
    painter = std::make_unique<gfx::UiPainter>();
    painter->Init(font);
}

void WebHost::Run(Content& shown)
{
    content = &shown;
    frame.emplace(shown, *painter);
    emscripten_set_mousedown_callback(Canvas, this, true, OnMouse);
    emscripten_set_mouseup_callback(Canvas, this, true, OnMouse);
    emscripten_set_mouseleave_callback(Canvas, this, true, OnMouse);
    emscripten_set_touchstart_callback(Canvas, this, true, OnTouch);
    emscripten_set_touchend_callback(Canvas, this, true, OnTouch);
    emscripten_set_touchcancel_callback(Canvas, this, true, OnTouch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, OnKey);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, OnResize);
    emscripten_set_visibilitychange_callback(this, true, OnVisibility);
    emscripten_set_webglcontextlost_callback(Canvas, this, true, OnContextLost);
    emscripten_set_webglcontextrestored_callback(Canvas, this, true, OnContextRestored);
    MeasureScreen();
    Wake();
}

void WebHost::Picture(Content& shown, int frames)
{
    content = &shown;
    frame.emplace(shown, *painter);
    MeasureScreen();
    for (int n = 0; n < frames; ++n) {
        gfx::BindDefaultFramebuffer(size.Width, size.Height);
        ++stats.Frames;
        if (frame->Step(size).Quit)
            break;
    }
    Publish();
}

// ---- the frame -----------------------------------------------------------------------------

int WebHost::OnFrame(double, void* self)
{
    static_cast<WebHost*>(self)->Step();
    return 0; // one frame per request: the next is asked for only if something moves
}

void WebHost::OnTimer(void* self)
{
    auto* host = static_cast<WebHost*>(self);
    host->timer = 0;
    ++host->stats.Timers;
    host->Wake();
}

void WebHost::Wake()
{
    if (framePending || leaving || contextLost)
        return;
    framePending = true;
    frameRequest = emscripten_request_animation_frame(OnFrame, this);
    Publish();
}

void WebHost::SleepFor(std::optional<double> ms)
{
    if (timer) {
        emscripten_clear_timeout(timer);
        timer = 0;
    }
    if (ms)
        timer = emscripten_set_timeout(OnTimer, *ms, this);
}

void WebHost::Step()
{
    framePending = false;
    // The context can go before the browser's word of it comes.
    if (emscripten_is_webgl_context_lost(context)) {
        Lose();
        return;
    }
    FrameReport report;
    try {
        gfx::BindDefaultFramebuffer(size.Width, size.Height);
        report = frame->Step(size);
    } catch (const gfx::GlError&) {
        // It went in the middle of the frame: the frame is drawn again on the next context.
        if (!emscripten_is_webgl_context_lost(context))
            throw;
        Lose();
        return;
    }
    if (report.Quit) {
        // The back key where the game has nowhere to go back to: the page is left, as an app
        // is closed.
        leaving = true;
        SleepFor(std::nullopt);
        tavrel_leave();
        Publish();
        return;
    }
    if (backPending)
        tavrel_rearm_back();
    backPending = false;
    SyncTextInput(report.WantsTextInput);
    ++stats.Frames;
    // Nothing moves: no frame until input, or until the next action is due.
    std::optional<double> idle = report.IdleMs(content->Panel().NowMs());
    if (idle && *idle <= 0) {
        SleepFor(std::nullopt);
        Wake();
    } else {
        SleepFor(idle);
    }
    Publish();
}

void WebHost::Publish() const
{
    tavrel_publish(stats.Frames, stats.Timers, framePending, timer != 0, contextLost,
                   stats.Restored);
}

// ---- the context ---------------------------------------------------------------------------

// While the context is gone nothing is drawn and no input is taken: the canvas shows nothing
// a person could act on, and what a tap or a due action does may need GL. The clock goes on,
// so what fell due meanwhile happens in the first frame on the context given back.
void WebHost::Lose()
{
    contextLost = true;
    tavrel_forget_gl_names();
    if (framePending)
        emscripten_cancel_animation_frame(frameRequest);
    framePending = false;
    SleepFor(std::nullopt);
    fingerDown = false;
    frame->PointerCancel();
    Publish();
}

int WebHost::OnContextLost(int, const void*, void* self)
{
    static_cast<WebHost*>(self)->Lose();
    return 1; // the default would leave the page without a context for good
}

int WebHost::OnContextRestored(int, const void*, void* self)
{
    static_cast<WebHost*>(self)->Recover();
    return 1;
}

// Everything drawn with is made again on the new context from what the game keeps on the CPU:
// the painter and its glyphs here, the UI's kept picture with the frame step, the 3D table
// and its pictures when they next draw (they see the new generation). The screen, the match
// on it included, is then drawn as it stood.
void WebHost::Recover()
{
    // What the lost context reported (its loss among it) is no error of the new one.
    while (glGetError() != GL_NO_ERROR) {
    }
    EnableExtensions(context);
    gfx::ContextReplaced();
    auto made = std::make_unique<gfx::UiPainter>();
    try {
        made->Init(font);
    } catch (const gfx::GlError&) {
        // Taken away again already: the next context given back is used instead.
        if (!emscripten_is_webgl_context_lost(context))
            throw;
        Lose();
        return;
    }
    frame.reset();
    painter = std::move(made);
    frame.emplace(*content, *painter);
    contextLost = false;
    ++stats.Restored;
    Wake();
    Publish();
}

// ---- the screen ----------------------------------------------------------------------------

// The canvas is drawn at the device's pixel ratio. Its size reaches the content through the
// frame step, as the device turning; the safe area as a device fact of its own.
void WebHost::MeasureScreen()
{
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(Canvas, &cssW, &cssH);
    double ratio = emscripten_get_device_pixel_ratio();
    size.Width = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
    size.Height = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
    emscripten_set_canvas_element_size(Canvas, size.Width, size.Height);

    base::SafeArea safe{tavrel_safe_inset(0), tavrel_safe_inset(1), tavrel_safe_inset(2),
                        tavrel_safe_inset(3)};
    base::SafeArea& known = base::Device().Safe;
    if (known.Left != safe.Left || known.Top != safe.Top || known.Right != safe.Right ||
        known.Bottom != safe.Bottom) {
        known = safe;
        content->DeviceChanged();
    }
}

// ---- input ---------------------------------------------------------------------------------

void WebHost::Pointer(bool down, float cssX, float cssY)
{
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(Canvas, &cssW, &cssH);
    float x = cssW > 0 ? cssX * static_cast<float>(size.Width / cssW) : cssX;
    float y = cssH > 0 ? cssY * static_cast<float>(size.Height / cssH) : cssY;
    if (down)
        sound.Gesture();
    if (contextLost)
        return;
    if (down) {
        frame->PointerDown(x, y);
    } else {
        frame->PointerUp(x, y);
        // Inside the gesture, where a phone still lets a page show its keyboard.
        SyncTextInput(content->Panel().WantsTextInput());
    }
    Wake();
}

int WebHost::OnMouse(int type, const EmscriptenMouseEvent* e, void* self)
{
    auto* host = static_cast<WebHost*>(self);
    if (type == EMSCRIPTEN_EVENT_MOUSELEAVE) {
        host->frame->PointerCancel();
        return 0;
    }
    if (e->button != 0)
        return 0;
    host->Pointer(type == EMSCRIPTEN_EVENT_MOUSEDOWN, static_cast<float>(e->targetX),
                  static_cast<float>(e->targetY));
    return 0; // the page keeps focus handling of its own
}

// One finger is the pointer; a second finger's touches are ignored. Handled touches are not
// turned into mouse events by the browser, so a tap is one click.
int WebHost::OnTouch(int type, const EmscriptenTouchEvent* e, void* self)
{
    auto* host = static_cast<WebHost*>(self);
    if (type == EMSCRIPTEN_EVENT_TOUCHCANCEL) {
        host->fingerDown = false;
        host->frame->PointerCancel();
        host->Wake();
        return 1;
    }
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged)
            continue;
        bool down = type == EMSCRIPTEN_EVENT_TOUCHSTART;
        if (down == host->fingerDown || (!down && host->finger != t.identifier))
            continue;
        host->fingerDown = down;
        host->finger = static_cast<int>(t.identifier);
        host->Pointer(down, static_cast<float>(t.targetX), static_cast<float>(t.targetY));
        break;
    }
    return 1;
}

int WebHost::OnKey(int, const EmscriptenKeyboardEvent* e, void* self)
{
    auto* host = static_cast<WebHost*>(self);
    std::string_view key = e->key;
    host->sound.Gesture();
    if (host->contextLost)
        return 0;
    if (key == "Escape") {
        if (!e->repeat)
            host->frame->Back();
        host->Wake();
        return 1;
    }
    ui::EditKey edit;
    if (host->content->Panel().WantsTextInput() && IsEditKey(key, edit)) {
        host->frame->Key(edit);
        host->Wake();
        return 1;
    }
    return 0;
}

int WebHost::OnResize(int, const EmscriptenUiEvent*, void* self)
{
    auto* host = static_cast<WebHost*>(self);
    host->MeasureScreen();
    host->Wake();
    return 0;
}

int WebHost::OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*)
{
    // A hidden page may be closed without another word: what is set is stored now.
    if (e->hidden)
        base::Preferences().Flush();
    return 0;
}

void WebHost::Back()
{
    if (contextLost) {
        tavrel_rearm_back(); // the next Back is heard again
        return;
    }
    backPending = true;
    frame->Back();
    Wake();
}

void WebHost::Text(const std::string& utf8)
{
    if (!contextLost && content->Panel().WantsTextInput()) {
        frame->TextInput(utf8);
        Wake();
    }
}

void WebHost::SyncTextInput(bool wanted)
{
    if (wanted != textInput)
        tavrel_text_input(wanted);
    textInput = wanted;
}

std::pair<float, float> WebHost::ToCss(const ui::Element& e, float x, float y) const
{
    glm::vec2 at = glm::vec2(e.WorldTransform() * glm::vec3(x, y, 1)) * content->Panel().Scale();
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(Canvas, &cssW, &cssH);
    return {at.x * static_cast<float>(cssW / size.Width),
            at.y * static_cast<float>(cssH / size.Height)};
}

std::optional<std::pair<float, float>> WebHost::Find(const std::string& text) const
{
    ui::Label* label = ui::FindLabel(content->Panel().Root(), text);
    if (!label || !label->IsLaidOut())
        return std::nullopt;
    ui::Rect r = label->LayoutRect();
    return ToCss(*label, r.W / 2, r.H / 2);
}

std::optional<std::pair<float, float>> WebHost::FindNamed(const std::string& name) const
{
    ui::Panel& panel = content->Panel();
    ui::Element* e = panel.Root().Find(name);
    if (!e || !e->IsLaidOut())
        return std::nullopt;
    // The first point from its left edge, along its middle, where a tap reaches it: the part
    // of a fanned card that the next one leaves uncovered, and on the screen.
    ui::Rect r = e->LayoutRect();
    for (float x = 6; x < r.W; x += 6) {
        glm::vec2 at = glm::vec2(e->WorldTransform() * glm::vec3(x, r.H / 2, 1)) * panel.Scale();
        for (ui::Element* picked = panel.Pick(at.x, at.y); picked; picked = picked->Parent())
            if (picked == e)
                return ToCss(*e, x, r.H / 2);
    }
    return std::nullopt;
}

std::optional<std::string> WebHost::TextOf(const std::string& name) const
{
    auto* label = dynamic_cast<ui::Label*>(content->Panel().Root().Find(name));
    if (!label || !label->IsLaidOut())
        return std::nullopt;
    return label->Text();
}

} // namespace host::web
