// The monkey's input: random events of the kinds a person makes (taps on what can be tapped,
// considered plays at the table, typing, the back key, resizes, time passing), sent through
// the host's window as SDL events, each followed by the frame that shows its effect.
#pragma once

#include "app/App.h"
#include "base/Clock.h"
#include "game/Random.h"
#include "game/TavrelGame.h"
#include "host/AppContent.h"
#include "host/sdl/Host.h"
#include "ui/Element.h"
#include "ui/Panel.h"

#include <cstdint>
#include <optional>
#include <string>

#include <glm/vec2.hpp>

namespace monkey {

class EventSource {
  public:
    // Events drawn from `seed`, on the host's window, with `clock` as the app's time. The
    // window takes the first of the screen shapes.
    EventSource(host::Host& host, base::ManualClock& clock, std::uint64_t seed);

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
    void PushPointer(float x, float y, bool down, bool finger);
    void PushKey(int key);
    void Frame();

    host::Host& host;
    base::ManualClock& clock;
    game::Random rng;
    game::Random botRng; // the person's considered plays
    std::uint32_t window = 0;
    std::string doing = "the first boot";
    // The app the event under way acts on (it is booted again after it quits).
    app::App* app = nullptr;
    host::AppContent* content = nullptr;
};

} // namespace monkey
