// The table screen: one match against three computer seats, played in a fanned hand over
// the 3D table; its turn driver decides when the match moves.
#pragma once

#include "app/App.h"
#include "game/TavrelGame.h"
#include "screens/TurnDriver.h"
#include "table3d/Table3D.h"
#include "ui/Element.h"
#include "ui/Label.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace screens {

// Shows the match its turn driver runs, and its 3D view, for as long as the person stays at
// the table. The app shell builds it, begins the match, builds it again after every turn of
// the device (the match goes on) and disposes of it when another screen replaces it.
class TableScreen final : public app::Screen {
  public:
    // A match dealt from entropy, or, with a seed, one whose deals and computer choices
    // replay exactly (screenshots, tests).
    explicit TableScreen(std::optional<std::uint64_t> seed = std::nullopt);
    ~TableScreen() override;
    TableScreen(const TableScreen&) = delete;
    TableScreen& operator=(const TableScreen&) = delete;

    std::unique_ptr<ui::Element> Build() override;
    // Deals a new match when first shown; continues the running one after a rebuild.
    void Shown(bool rebuilt) override;
    // Opens the menu; the match is dropped without a question.
    void Back() override;
    void Dispose() override;
    void Step() override;
    bool ShowsScene() const override { return true; }
    bool Animating() const override;
    std::optional<double> NextFrameMs() const override;
    std::optional<gfx::PixelRect> SceneChange(int widthPx, int heightPx) override;
    void DrawScene(int widthPx, int heightPx, std::optional<gfx::PixelRect> clip) override;

    // Lets the computer make the next `moves` moves at once, for every seat, the person's
    // too, silently (see TurnDriver::AdvanceMoves). The screen then shows the match as it
    // stands and the turn driver carries on from there. Returns the number of moves made.
    int AdvanceMoves(int moves) { return driver.AdvanceMoves(moves); }

    // The running match, or null before it is dealt: read-only, for tests and tools.
    const game::TavrelGame* Game() const { return driver.Game(); }
    // The 3D view, or null once disposed: read-only, for tests and tools.
    const table3d::Table3D* View() const { return tableView.get(); }

    // Seat colours of the avatars, index = seat.
    static const base::Color AvatarColors[4];

  private:
    // What the driver did, shown: sounds, the selection, a redraw, the results.
    void On(TurnEvent event);
    void OnPlay();
    void OnPass();
    void OnCard(int id);
    void ShowRefusal(const std::string& refusal);
    void Render();
    std::unique_ptr<ui::Element> SeatBadge(int seat, bool row) const;
    void RenderTable(bool animate);
    void RenderHand();
    void ShowOverlay();
    void HideOverlay();
    // Whether the match is dealt and the screen still shown.
    bool Live() const { return alive && Game() != nullptr; }

    ui::Element* screen = nullptr;
    ui::Element* oppTop = nullptr;
    ui::Element* oppLeft = nullptr;
    ui::Element* oppRight = nullptr;
    ui::Element* tableBox = nullptr;
    ui::Element* handBox = nullptr;
    ui::Element* overlay = nullptr;
    ui::Element* btnPass = nullptr;
    ui::Element* btnPlay = nullptr;
    ui::Label* status = nullptr;
    ui::Label* turnLbl = nullptr;
    ui::Label* subtitle = nullptr;

    TurnDriver driver;
    std::set<int> selected; // card ids of the person's raised cards
    bool alive = true;
    std::unique_ptr<table3d::Table3D> tableView;
};

} // namespace screens
