// The per-frame step that every host drives, the desktop's blocking loop and the browser's
// animation-frame callback alike. It knows no platform: the host turns its events into the
// plain input calls below, binds the framebuffer, calls Step, presents, and uses the report
// to decide when the next frame is due.
#pragma once

#include "gfx/UiLayer.h"
#include "gfx/UiPainter.h"
#include "host/Content.h"
#include "host/PixelSize.h"

#include <glm/vec2.hpp>

#include <optional>
#include <string_view>

namespace ui {
class Panel;
enum class EditKey;
enum class NavKey;
} // namespace ui

namespace host {

// What a frame step did and what it asks of the host.
struct FrameReport {
    bool Drawn = false;                 // a frame is in the bound framebuffer: present it
    bool Quit = false;                  // the content asked to end the app: run no more frames
    bool Animating = false;             // something moves: the next frame is due
    std::optional<double> NextFrameMs;  // while Animating, its clock time; none: at once
    std::optional<double> NextActionMs; // clock time of the next scheduled action, if any
    bool WantsTextInput = false;        // a text field has focus: show the platform's keyboard
    bool Repainted = false;             // the UI was painted, not laid over from its kept picture
    gfx::UiPainter::Stats Paint;        // what the painter drew (nothing unless Repainted)

    // An action due within this many milliseconds is run by the next frame, not slept towards.
    static constexpr double SoonMs = 4;

    // How long the host may wait for input before it must draw the next frame: zero while
    // something moves on every frame or an action is (nearly) due, until the next frame of
    // something that moves slowly, nothing when only input can change the screen.
    std::optional<double> IdleMs(double nowMs) const;
};

// One content on one host: input between frames and the frame step itself. Everything runs
// on the host's main thread.
class Frame {
  public:
    // The painter must be initialised; it draws into whatever framebuffer the host binds.
    Frame(Content& content, gfx::UiPainter& painter);

    // --- Input, in target pixels (the framebuffer the frame is drawn into) ---

    // A press and a release on the same element are a click. The host follows one pointer at
    // a time: a second finger's touches are the host's to drop.
    void PointerDown(float x, float y);
    void PointerUp(float x, float y);
    // The press ends without a click (the window lost focus, the touch was taken away).
    void PointerCancel();
    // Typed text, UTF-8, for the focused field.
    void TextInput(std::string_view utf8);
    // An editing key; ignored unless a text field has focus, so the same keys can mean
    // something else to a host elsewhere.
    void Key(ui::EditKey key);
    // The mouse moved to a point without a press, or left the window (nothing). True if
    // what is lit under it changed, so a frame is due.
    bool Hover(std::optional<glm::vec2> at);
    // Whether the mouse rests on something it can click (the host shows a hand).
    bool OverClickable() const;
    // A key that moves the keyboard focus or clicks what it is on.
    void Navigate(ui::NavKey key);
    // Whether a text field has focus, so the keys that edit text edit it.
    bool WantsTextInput() const;
    // The device's back key (Escape on a desktop).
    void Back();
    // The window is closing: the content hears it once; the host runs no more frames.
    void Closing();

    // --- The frame ---

    // Steps the content and its panel, and unless the content asks to quit first, draws the
    // 3D view and the UI into the bound framebuffer of `target` pixels (cleared to black) and
    // writes the preferences changed in this frame. A change of size reaches the content
    // first, as new device facts.
    FrameReport Step(PixelSize target);

    Content& Shown() { return content; }

  private:
    void ApplyTargetSize(PixelSize target);

    Content& content;
    ui::Panel& panel;
    gfx::UiPainter& painter;
    gfx::UiLayer ui;
};

} // namespace host
