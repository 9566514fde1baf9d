// The app shell: boot, the layout frame for every screen shape, navigation between screens,
// the back key, toasts and the points balance.
#pragma once

#include "base/Clock.h"
#include "ui/Element.h"
#include "ui/Font.h"
#include "ui/Panel.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace app {

// The table screen as the shell sees it: the one screen whose object outlives a rebuild,
// because it holds the running match.
class LiveTable {
public:
    virtual ~LiveTable() = default;
    // Builds the screen's elements; called again after every turn of the device.
    virtual std::unique_ptr<ui::Element> Build() = 0;
    // Starts a new match (after the first Build).
    virtual void Begin() = 0;
    // Continues the running match after a rebuild.
    virtual void Resume() = 0;
    // Stops the screen: nothing it scheduled runs any more, its 3D view goes.
    virtual void Dispose() = 0;
    // Once a frame (the 3D table's step).
    virtual void Step() {}
    // Whether the 3D view is moving (a card in flight, the marker's pulse).
    virtual bool Animating() const { return false; }
    // Draws the 3D view into the bound framebuffer, before the UI is drawn over it.
    virtual void DrawScene(int /*widthPx*/, int /*heightPx*/) {}
};

// How the shell makes each screen. The screens sit above the shell and register these at
// start-up, so the shell never names a screen class.
struct ScreenMakers {
    std::function<std::unique_ptr<ui::Element>(std::function<void()> onDone)> Intro;
    std::function<std::unique_ptr<ui::Element>(bool first)> Language;
    std::function<std::unique_ptr<ui::Element>()> Settings;
    std::function<std::unique_ptr<ui::Element>()> Menu;
    std::function<std::unique_ptr<ui::Element>()> Shop;
    std::function<std::unique_ptr<LiveTable>()> Table;
};

// The game's one long-lived component. Owns the UI panel; shows exactly one screen at a
// time in its layout frame.
class App {
public:
    static constexpr float RefW = 390, RefH = 844;
    static constexpr double ToastMs = 2400;

    // Sets up the shell (languages, sounds, panel scaling) and makes it App::I(). Screens
    // show once Start runs. The clock and font must outlive the app.
    App(const ui::Font& font, const base::Clock& clock, ScreenMakers makers);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The single instance; only valid while one exists.
    static App& I();
    static bool Exists();

    // The start step: builds the root and the frame and shows the intro.
    void Start();
    // The per-frame step: orientation, the panel's match value, the back key.
    void Step();
    // The back key went down; acted on in the next step.
    void Back() { backPressed = true; }
    // True once the back key on the menu asked to quit.
    bool WantsQuit() const { return wantsQuit; }

    ui::Panel& Panel() { return panel; }
    ui::Element& Root() { return panel.Root(); }
    ui::Element& Frame() { return *frame; }
    const std::string& Current() const { return current; }
    LiveTable* Table() const { return table.get(); }
    // True while the backgrounds are opaque (every screen but the table).
    bool Opaque() const { return opaque; }

    // Navigation.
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
    void Swap(std::unique_ptr<ui::Element> v);
    void SetOpaque(bool o);
    void ClearFrame();
    void DisposeTable();

    ui::Panel panel;
    ScreenMakers makers;
    ui::Element* frame = nullptr;
    ui::Element* shownToast = nullptr; // in the frame, or null
    std::string framed;                // the screen key the frame last showed
    std::unique_ptr<LiveTable> table;
    std::vector<std::unique_ptr<LiveTable>> retiredTables;
    std::string current = "menu";
    bool landscape = false;
    bool opaque = true;
    bool backPressed = false;
    bool wantsQuit = false;
};

} // namespace app
