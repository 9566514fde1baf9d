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

#include <cstdint>
#include <memory>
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
    // The frame drew only inside this rectangle of target pixels, the rest of the target
    // still showing the frame before; none: it drew the whole target.
    std::optional<gfx::PixelRect> Clip;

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
    // The same with the UI's kept picture made by the host, for a host that makes a frame
    // step for every run (its GL objects then live as long as the host's painter).
    Frame(Content& content, gfx::UiLayer& ui);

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

    // Whether the target keeps its picture from one frame to the next (a window whose swaps
    // keep the back buffer as it was presented, a framebuffer object). Then a frame in which
    // only the 3D view changes, inside a rectangle it can name, under a UI that lays its kept
    // picture over, is drawn only inside that rectangle. Off until the host says so.
    void KeepsPicture(bool keeps) { keepsPicture = keeps; }
    // What the target showed is gone, or is no longer known to be the last frame: the next
    // frame is drawn whole.
    void PictureLost() { shown.reset(); }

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
    std::unique_ptr<gfx::UiLayer> ownUi; // none when the host lends its own
    gfx::UiLayer& ui;
    gfx::UiPainter& painter;
    bool keepsPicture = false;
    // The size of the last frame drawn whole or in part into the target, and the GL context
    // it was drawn on; none before the first frame and after PictureLost.
    std::optional<PixelSize> shown;
    std::uint32_t shownContext = 0;
};

} // namespace host
