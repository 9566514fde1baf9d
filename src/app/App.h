// The app shell: boot, the layout frame for every screen shape, navigation between screens,
// the back key, toasts and the points balance.
#pragma once

#include "app/Screen.h"
#include "base/Clock.h"
#include "ui/Element.h"
#include "ui/Font.h"
#include "ui/Panel.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace app {

// The game's one long-lived component. Owns the UI panel; shows exactly one screen at a
// time in its layout frame.
class App {
  public:
    static constexpr float RefW = 390, RefH = 844;
    static constexpr double ToastMs = 2400;

    // Sets up the shell (languages, sounds, panel scaling) and makes it App::I(). Screens
    // show once Start runs, each made by its maker in `screens`. The clock and font must
    // outlive the app.
    App(const ui::Font& font, const base::Clock& clock, ScreenRegistry screens);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The single instance; only valid while one exists.
    static App& I();
    static bool Exists();

    // The start step: builds the root and the frame and shows the intro.
    void Start();
    // The per-frame step: orientation, the panel's match value, the screen's own step, the
    // back key.
    void Step();
    // The back key went down; the screen on show hears it in the next step, unless that
    // step turns the device.
    void Back() { backPressed = true; }
    // Asks to end the app (the back key on the menu).
    void Quit() { wantsQuit = true; }
    bool WantsQuit() const { return wantsQuit; }

    ui::Panel& Panel() { return panel; }
    ui::Element& Root() { return panel.Root(); }
    ui::Element& Frame() { return *frame; }
    // The screen on show (the menu until Start shows the intro).
    ScreenId Current() const { return current; }
    // The object of the screen on show, or null before Start.
    Screen* Showing() const { return screen.get(); }
    // The element the screen on show built last, or null before Start.
    const ui::Element* Page() const { return page; }
    // The table screen while the table is on show, else null.
    Screen* Table() const { return current == ScreenId::Table ? screen.get() : nullptr; }
    // True while the backgrounds are opaque (every screen but the table).
    bool Opaque() const { return opaque; }

    // Navigation: a fresh object of the screen replaces the one on show (and any toast).
    void Show(ScreenId id);
    void ShowIntro();
    void ShowLanguage(bool first);
    void ShowSettings();
    void ShowMenu();
    void ShowShop();
    void ShowTable();

    // Shows msg for 2400 ms over the screen, in place of a toast still showing; a screen
    // change clears it.
    void Toast(const std::string& msg);

    // The shop points balance; never below 0.
    int Points() const;
    void SetPoints(int points);
    // Adds (or with a negative delta takes) points, saturating instead of overflowing.
    void AddPoints(long long delta);

    // Layout facts, computed from the device's screen size and safe area.
    static bool Landscape();
    static bool Wide();
    static float Scale();
    static float SafeTop();
    static float SafeBottom();
    // The layout frame's width in screen units, its side paddings included.
    static float FrameWidth();
    // The frame's width inside its side paddings: what a screen's page has to lay out in.
    static float FrameContentWidth();

  private:
    static float SafeSide(bool left);
    static float MatchValue();
    void ApplyPanel();
    void ApplyFrame();
    void Rebuild();
    void BuildPage(bool rebuilt);
    void SetOpaque(bool o);
    void ClearFrame();
    void Retire();

    ui::Panel panel;
    ScreenRegistry registry;
    ui::Element* frame = nullptr;
    ui::Element* shownToast = nullptr; // in the frame, or null
    ui::Element* page = nullptr;       // in the frame, or null
    std::unique_ptr<Screen> screen;
    // Screens replaced during this frame: one of them may be running the click handler or
    // scheduled action that replaced it, so each goes at the next frame step.
    std::vector<std::unique_ptr<Screen>> retired;
    ScreenId current = ScreenId::Menu;
    bool landscape = false;
    bool opaque = true;
    bool backPressed = false;
    bool wantsQuit = false;
};

} // namespace app
