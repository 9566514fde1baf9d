// What tavrel shows until the app exists: a tree that uses every kind of drawing the painter
// does, and a button and the back key to show that input arrives.
#pragma once

#include "host/Content.h"
#include "ui/Panel.h"

namespace host {

// A demo screen: cards with a thick bottom edge and turned ones, rounded clips, opacity,
// labels in Albanian and Greek with suit signs, an image and a button that counts its clicks.
// The back key quits, as it does on the game's menu.
class Demo final : public Content {
  public:
    Demo(const ui::Font& font, const base::Clock& clock);

    ui::Panel& Panel() override { return panel; }
    void Back() override { wantsQuit = true; }
    void DeviceChanged() override;
    bool WantsQuit() const override { return wantsQuit; }

    // How often the button was clicked.
    int Clicks() const { return clicks; }

  private:
    void Build();

    ui::Panel panel;
    bool wantsQuit = false;
    bool landscape = false;
    int clicks = 0;
};

} // namespace host
