// The table screen: one match against three computer seats, played in a fanned hand over
// the 3D table, with the turn driver that schedules every computer move.
#pragma once

#include "app/App.h"
#include "game/Random.h"
#include "game/TavrelGame.h"
#include "gfx/Scene.h"
#include "table3d/Table3D.h"
#include "ui/Element.h"
#include "ui/Label.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace screens {

// Owns the match and its 3D view for as long as the person stays at the table. The app
// shell builds it, begins the match, builds it again after every turn of the device (the
// match goes on) and disposes of it when another screen replaces it.
//
// Every change of the match ends in Next, which raises the generation counter; a delayed
// step runs only while the screen is alive and no Next has run since it was scheduled, so
// a stale computer move or automatic pass never acts on a changed match or a left screen.
class TableScreen : public app::LiveTable {
  public:
    // A match dealt from entropy, or, with a seed, one whose deals and computer choices
    // replay exactly (screenshots, tests).
    explicit TableScreen(std::optional<std::uint64_t> seed = std::nullopt);
    ~TableScreen() override;
    TableScreen(const TableScreen&) = delete;
    TableScreen& operator=(const TableScreen&) = delete;

    std::unique_ptr<ui::Element> Build() override;
    void Begin() override;
    void Resume() override;
    void Dispose() override;
    void Step() override;
    bool Animating() const override;
    void DrawScene(int widthPx, int heightPx) override;

    // Lets the computer make the next `moves` moves at once, for every seat, the person's
    // too, silently; a hand that ends with moves left is followed by the next one at once.
    // Stops early when the match is over. The screen then shows the match as it stands and
    // the turn driver carries on from there. Returns the number of moves made.
    int AdvanceMoves(int moves);

    // The running match, or null before Begin: read-only, for tests and tools.
    const game::TavrelGame* Game() const { return g.get(); }
    // The 3D view, or null once disposed: read-only, for tests and tools.
    const table3d::Table3D* View() const { return t3.get(); }

    // Seat colours of the avatars, index = seat.
    static const base::Color AvatarColors[4];
    // The automatic pass of a person without a legal play waits this long.
    static constexpr double AutoPassMs = 1100;
    // Shop points at the end of a match.
    static constexpr int WinReward = 100, LossReward = 20;

  private:
    void Delay(double ms, std::function<void()> action);
    void Next();
    void ComputerMove();
    void AutoPass();
    void OnPlay();
    void OnPass();
    void OnCard(int id);
    void PayReward();
    void Render();
    std::unique_ptr<ui::Element> Opp(int seat, bool row) const;
    void RenderTable(bool animate);
    void RenderHand();
    void ShowOverlay();
    void HideOverlay();
    void OnContinue();
    bool Live() const { return alive && g != nullptr; }

    std::optional<std::uint64_t> seed;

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

    std::unique_ptr<game::TavrelGame> g;
    game::Random botRng{0}; // the computer seats' choices; seeded with the match in Begin
    std::set<int> sel;
    bool alive = true;
    std::uint32_t gen = 0;
    bool rewarded = false;
    std::unique_ptr<table3d::Table3D> t3;
    int reward = 0;
    // Expires with the object: a delayed step that outlives the screen finds it gone.
    std::shared_ptr<const bool> lifetime = std::make_shared<const bool>(true);
};

} // namespace screens
