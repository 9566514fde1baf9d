// The monkey's input: random events of the kinds a person makes (taps on what can be tapped,
// considered plays at the table, typing, the back key, resizes, time passing), given to the
// host through the monkey's hands, each followed by the frame that shows its effect.
#pragma once

#include "app/App.h"
#include "base/Clock.h"
#include "game/Random.h"
#include "game/TavrelGame.h"
#include "host/AppContent.h"
#include "monkey/Hands.h"
#include "ui/Element.h"
#include "ui/Panel.h"

#include <cstdint>
#include <optional>
#include <string>

#include <glm/vec2.hpp>

namespace monkey {

class EventSource {
  public:
    // Events drawn from `seed`, given through `hands`, with `clock` as the app's time. The
    // screen takes the first of the screen shapes.
    EventSource(Hands& hands, base::ManualClock& clock, std::uint64_t seed);

    // Runs one event on the app and the frames it takes.
    void Next(app::App& app, host::AppContent& content);

    // The event under way (or the last one), as a person would describe it; before the first
    // event, the first boot.
    const std::string& Doing() const { return doing; }

  private:
    void Tap(bool playing, bool slow);
    void Think();
    const game::TavrelGame* PersonToMove() const;
    bool TapOn(const ui::Element& e);
    std::optional<glm::vec2> VisiblePoint(ui::Panel& panel, const ui::Element& e);
    void Type();
    void Resize();
    void ZeroHighFrame(int width);
    void Frame();

    Hands& hands;
    base::ManualClock& clock;
    game::Random rng;
    game::Random botRng; // the person's considered plays
    std::string doing = "the first boot";
    // The app the event under way acts on (it is booted again after it quits).
    app::App* app = nullptr;
    host::AppContent* content = nullptr;
};

} // namespace monkey
