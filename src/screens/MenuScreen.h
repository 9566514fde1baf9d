// The home screen: the card fan and title, the three ways to play, the bottom navigation, the
// top bar with the person's avatar, name, wins, language and points, and the rules sheet.
#pragma once

#include "app/Screen.h"
#include "art/Brand.h"
#include "ui/Element.h"

#include <functional>
#include <memory>
#include <string_view>

namespace screens {

class MenuScreen final : public app::Screen {
  public:
    // With rulesOpen the page is built with the rules sheet already laid over it (for
    // pictures of the sheet). The logo is the studio mark at the foot of the portrait page;
    // without one the page names the studio in text.
    explicit MenuScreen(bool rulesOpen = false,
                        art::Brand::ImagePtr logo = art::Brand::LightLogo());

    // The whole page, with the rules sheet over it while it is open: a turn of the device
    // keeps the sheet. Everything else goes through the app shell.
    std::unique_ptr<ui::Element> Build() override;
    // Ends the app.
    void Back() override;

    // The avatar, name and wins on the left; the language badge and the points pill on the
    // right. L: landscape sizes.
    static std::unique_ptr<ui::Element> TopBar(bool L);
    // The five fanned cards, in a container that takes no taps.
    static std::unique_ptr<ui::Element> MakeFan();
    // Adds one card and its shadow to the fan, at (left, top), turned by rot degrees.
    static void AddFan(ui::Element& fan, int id, float left, float top, float rot);
    // One entry of the bottom navigation; a tap plays the tap sound, then click.
    static std::unique_ptr<ui::Element> NavItem(std::string_view text, bool active,
                                                std::function<void()> click);
    // Lays the rules sheet over host; it takes every tap until its Close button removes it,
    // then runs closed.
    static void ShowRules(ui::Element& host, std::function<void()> closed = {});

  private:
    std::unique_ptr<ui::Element> BottomNav(ui::Element& page);
    void OpenRules(ui::Element& page);

    bool rulesOpen;
    art::Brand::ImagePtr logo;
};

} // namespace screens
