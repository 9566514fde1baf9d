// What the shell needs of a screen: one interface for every page of the app, the ids that
// name them, and the registry that makes each one.
#pragma once

#include "gfx/Scene.h"
#include "ui/Element.h"

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace app {

// The screens of the app. The language choice has two: the first-run page after the intro,
// and the page the menu's language badge opens.
enum class ScreenId { Intro, FirstLanguage, Language, Settings, Menu, Shop, Table };

inline constexpr std::array<ScreenId, 7> AllScreens = {
    ScreenId::Intro, ScreenId::FirstLanguage, ScreenId::Language, ScreenId::Settings,
    ScreenId::Menu,  ScreenId::Shop,          ScreenId::Table};

// The screen's key: "intro", "lang1", "lang", "settings", "menu", "shop", "table" (traces,
// reports, the command line).
std::string_view Key(ScreenId id);
// The screen a key names, or nothing.
std::optional<ScreenId> ScreenNamed(std::string_view key);

// One full-screen page of the app. The shell makes a fresh object each time it shows the
// screen, owns it until another screen replaces it, and builds the same object again after a
// turn of the device; element handlers may therefore keep a pointer to it. Every handler but
// Build defaults to doing nothing.
class Screen {
  public:
    virtual ~Screen() = default;

    // The screen's elements for the layout in force, built anew on every call.
    virtual std::unique_ptr<ui::Element> Build() = 0;
    // The built elements are in the frame: first after the screen is shown, again (rebuilt)
    // after each turn of the device.
    virtual void Shown(bool /*rebuilt*/) {}
    // Once a frame, while the screen is on show.
    virtual void Step() {}
    // The device's back key went down while the screen was on show.
    virtual void Back() {}
    // The screen is leaving: nothing it scheduled may act any more.
    virtual void Dispose() {}

    // Whether a turn of the device builds the screen again (the intro plays on as built).
    virtual bool RebuildsOnTurn() const { return true; }
    // Whether the 3D view shows through the screen (the table): the shell's backgrounds are
    // then transparent.
    virtual bool ShowsScene() const { return false; }
    // Whether the 3D view is moving (a card in flight, the marker's pulse).
    virtual bool Animating() const { return false; }
    // While it moves, the clock time (ms) of its next frame when that need not come at once
    // (a slow pulse); none: at once.
    virtual std::optional<double> NextFrameMs() const { return std::nullopt; }
    // Where the next DrawScene would change what the last one drew into the same target, when
    // that is all inside one rectangle of its pixels (the turn marker's pulse); none: anywhere.
    virtual std::optional<gfx::PixelRect> SceneChange(int /*widthPx*/, int /*heightPx*/)
    {
        return std::nullopt;
    }
    // Draws the 3D view into the bound framebuffer, before the UI is drawn over it; with
    // `clip`, only inside it.
    virtual void DrawScene(int /*widthPx*/, int /*heightPx*/,
                           std::optional<gfx::PixelRect> /*clip*/)
    {
    }
};

// Makes a fresh screen object.
using ScreenMaker = std::function<std::unique_ptr<Screen>()>;

// One maker per screen id. The screens sit above the shell and fill it in at start-up, so
// the shell never names a screen class.
class ScreenRegistry {
  public:
    // Makes `make` the maker of `id`, in place of any earlier one.
    void Register(ScreenId id, ScreenMaker make) { makers[Index(id)] = std::move(make); }
    // The maker of `id`; empty when none is registered.
    const ScreenMaker& Maker(ScreenId id) const { return makers[Index(id)]; }
    // A fresh screen of `id`; throws std::logic_error when no maker is registered.
    std::unique_ptr<Screen> Make(ScreenId id) const;

  private:
    static std::size_t Index(ScreenId id) { return static_cast<std::size_t>(id); }
    std::array<ScreenMaker, AllScreens.size()> makers;
};

} // namespace app
