// The shop: point packs, and card backs, table colours and avatar colours to buy with
// points and equip, one tab at a time.
#pragma once

#include "app/Screen.h"
#include "state/Store.h"
#include "ui/Element.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string_view>

namespace screens {

// Every action that changes something shows the shop again through the app, so the page
// never updates in place; the selected tab outlives the page and every screen object.
class ShopScreen final : public app::Screen {
  public:
    // The tabs, in the order of their chips.
    enum class Tab { Points, Cards, Tables, Avatars };
    static constexpr std::array<Tab, 4> Tabs = {Tab::Points, Tab::Cards, Tab::Tables, Tab::Avatars};

    // The whole page on the selected tab.
    std::unique_ptr<ui::Element> Build() override;
    // Opens the menu.
    void Back() override;

    // The widths of the content row's cards, an item card's side padding and the height of its
    // picture, the size of a pack's figure and the height of its button, for a tab of `count`
    // cards. In portrait two cards stand per line; in
    // landscape all stand in one line, unless the frame is too narrow for it (a 4:3 tablet
    // turned): then the row wraps, three item cards or two packs to a line sharing its width,
    // with shorter pictures and figures so that two lines still fit the height.
    struct CardSizes {
        float PackW, ItemW, ItemPad, Preview, Figure, PackButton;
    };
    static CardSizes Sizes(std::size_t count);

    // One point-pack card: its name (with the best-value suffix when popular), its points and
    // a button with its price label that grants the points.
    static std::unique_ptr<ui::Element> Pack(std::string_view name, int pts, std::string_view price,
                                             bool popular, const CardSizes& sizes);
    // One catalogue item: preview, name, and a buy, equip or equipped button. Its buttons
    // keep a reference to `it`, as the catalogue's items live for the whole process.
    static std::unique_ptr<ui::Element> ItemCard(const state::Item& it, const CardSizes& sizes);
    // The picture area of an item card, h high and as wide as the card.
    static std::unique_ptr<ui::Element> Preview(const state::Item& it, float h);

    // The selected tab, kept for the life of the process (the point packs when it starts).
    static Tab SelectedTab();
    static void SetTab(Tab tab);

    // Whether the page is built for landscape (the app's orientation).
    static bool L();
};

} // namespace screens
