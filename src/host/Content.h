// The seam between the host and what it shows: the app, or the demo until the app exists.
#pragma once

#include "gfx/Scene.h"

#include <optional>

namespace ui {
class Panel;
}

namespace host {

// What the host runs. The host owns the loop, the window and the input; the content owns the
// UI panel (its root tree, reference size and match) and any per-frame components. Every
// handler runs on the main thread, between frames.
class Content {
  public:
    virtual ~Content() = default;

    // The panel the host sizes to the screen, feeds input to, steps and draws every frame.
    virtual ui::Panel& Panel() = 0;

    // Once a frame, before the panel's step: the app shell's step, the 3D table's.
    virtual void Step() {}

    // The device's back key went down (Escape on a desktop, the back key on a phone).
    virtual void Back() {}

    // base::Device() changed: the screen size (a turn of the device), the safe area.
    virtual void DeviceChanged() {}

    // The window is closing; the loop ends after this returns.
    virtual void Quitting() {}

    // Whether the content asks to end the app (the back key on the menu).
    virtual bool WantsQuit() const { return false; }

    // Whether a per-frame component is moving (a card in flight): the loop then draws the next
    // frame without waiting for input.
    virtual bool Animating() const { return false; }
    // While it moves, the clock time (ms) of the next frame when that need not come at once
    // (the turn marker's slow pulse); none: at once.
    virtual std::optional<double> NextFrameMs() const { return std::nullopt; }

    // Where the next DrawScene would change what the last one drew into the same target, when
    // that is all inside one rectangle of target pixels (from the lower left corner): the turn
    // marker's pulse over a table that stands still. None: anywhere. Asked just before
    // DrawScene, with nothing changed between.
    virtual std::optional<gfx::PixelRect> SceneChange(int /*widthPx*/, int /*heightPx*/)
    {
        return std::nullopt;
    }
    // Draws the 3D view into the bound framebuffer (already cleared to black) before the UI is
    // drawn over it; transparent UI backgrounds let it show. With `clip`, only the pixels
    // inside it are drawn (and were cleared): the rest still show the last frame.
    virtual void DrawScene(int /*widthPx*/, int /*heightPx*/,
                           std::optional<gfx::PixelRect> /*clip*/)
    {
    }
};

} // namespace host
