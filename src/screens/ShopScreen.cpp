/*
 * Builds the shop page for the selected tab: point packs on one tab, the catalogue items of one
 * category on the others. Build works out the card sizes from the number of cards, then adds one
 * card per pack or item. A tap on a card's button changes the points or the store and has the app
 * show the shop again, so cards are not updated in place: the new page reads afresh what is owned
 * and equipped. The selected tab is kept outside the page and so survives these rebuilds. A
 * message for the person has to be shown after the rebuild.
 */
#include "screens/ShopScreen.h"

#include "app/App.h"
#include "app/UI.h"
#include "art/Sfx.h"
#include "state/Lang.h"
#include "state/Settings.h"
#include "ui/Text.h"

#include <array>
#include <cmath>
#include <string>
#include <utility>

namespace screens {

namespace {

namespace UI = app::UI;
using app::App;
using state::Lang::Tr;
using ElementPtr = std::unique_ptr<ui::Element>;

// The selected tab lives as long as the process, never in the preferences store: a new
// start of the game opens on the point packs.
ShopScreen::Tab selectedTab = ShopScreen::Tab::Points;

struct TabName {
    // In the order Tr takes them: Albanian, English, Greek.
    std::string_view Sq, En, El;
};
// Entry k names ShopScreen::Tabs[k], so both lists must keep the same order. A tab added without a
// name here still compiles and gets a chip with empty text.
constexpr std::array<TabName, ShopScreen::Tabs.size()> TabNames = {{
    {"Pikë", "Points", "Πόντοι"},
    {"Letrat", "Cards", "Φύλλα"},
    {"Tavolinat", "Tables", "Τραπέζια"},
    {"Avatarët", "Avatars", "Avatar"},
}};

struct PackInfo {
    std::string_view Sq, En, El;
    int Points;
    // Shown as it stands in every language; nothing is ever charged.
    std::string_view Price;
    // Gives the card its gold border, the lighter title colour and the "Best value" suffix.
    bool Popular;
};
constexpr std::array<PackInfo, 4> Packs = {{
    {"Fillestar", "Starter", "Αρχάριος", 500, "0,99 €", false},
    {"Shoku", "Buddy", "Φίλος", 2800, "4,99 €", false},
    {"Kompania", "Crew", "Παρέα", 6500, "9,99 €", true},
    {"Mbreti", "King", "Βασιλιάς", 15000, "19,99 €", false},
}};

constexpr base::Color NoteColor = base::Color::Bytes(157, 179, 168);
constexpr base::Color RimColor = base::Color::Bytes(140, 100, 50);

// The catalogue's category on an item tab.
state::Category CategoryOf(ShopScreen::Tab tab)
{
    // Points has no category and would fall through to Avatars, so Build deals with that tab
    // before it asks.
    switch (tab) {
    case ShopScreen::Tab::Cards:
        return state::Category::Cards;
    case ShopScreen::Tab::Tables:
        return state::Category::Tables;
    default:
        return state::Category::Avatars;
    }
}

// A label aligned to the left edge of its card.
std::unique_ptr<ui::Label> LeftText(std::string_view t, float size, base::Color c,
                                    UI::Weight weight)
{
    auto label = UI::Text(t, size, c, weight);
    label->Style().TextAlign = ui::TextAnchor::MiddleLeft;
    return label;
}

// A card of the content row: the pack and item cards share their frame, differing in
// widths, radius, padding and margins.
ElementPtr CardBody(float w, float radius, bool marked, float markWidth, float padY, float padX,
                    float marginRight)
{
    ElementPtr body = UI::Box(w, -1, UI::Shade, radius);
    if (marked)
        UI::Border(*body, markWidth, UI::Gold);
    else
        UI::Border(*body, 1, UI::White(0.22f));
    UI::Pad(*body, padY, padX, padY, padX);
    // This must be the margin Sizes reckoned with; a larger one would push the last card of a full
    // line onto the next.
    body->Style().Margin.Right = marginRight;
    body->Style().Margin.Bottom = ShopScreen::L() ? 4.0f : 12.0f;
    return body;
}

// The figure stands between two translated pieces because the word order differs: English puts it
// right after "Test mode: ", while Albanian and Greek have the verb "added" before it.
std::string PackToast(int pts)
{
    return std::string(Tr("Modaliteti test: u shtuan ",
                          "Test mode: ", "Δοκιμαστική λειτουργία: προστέθηκαν ")) +
           UI::GroupDigits(pts) +
           std::string(
               Tr(" pikë, pa pagesë.", " points added, no charge.", " πόντοι, χωρίς χρέωση."));
}

// Taking a pack grants its points for free (there is no payment path). The balance
// saturates, so no number of taps can wrap it round.
void TakePack(int pts)
{
    const std::string message = PackToast(pts);
    App& app = App::I();
    app.AddPoints(pts);
    art::Sfx::Play(art::Snd::Win);
    app.ShowShop();
    app.Toast(message); // after the rebuild, which would clear it
}

// The store changes before the page is shown again, so the new page already has the gold border on
// this item.
void EquipItem(const state::Item& it)
{
    state::Store::Equip(it);
    art::Sfx::Play(art::Snd::Card);
    App::I().ShowShop();
}

// Either refuses, with the store's reason as a toast, or buys and shows the page again. On success
// the toast must come last, as in TakePack.
void BuyItem(const state::Item& it)
{
    // A value here is the refusal text; an empty optional means the purchase went through.
    if (std::optional<std::string> refusal = state::Store::TryBuy(it)) {
        // Nothing changed, so the page stays as it is.
        art::Sfx::Play(art::Snd::Error);
        App::I().Toast(*refusal);
        return;
    }
    const std::string message(
        Tr("U blerë dhe u vendos.", "Purchased and equipped.", "Αγοράστηκε και ενεργοποιήθηκε."));
    art::Sfx::Play(art::Snd::Win);
    App::I().ShowShop();
    App::I().Toast(message);
}

// Sizes subtracts these from the room, so they must match what is really laid out: the margins
// passed to CardBody and the side padding of 20 that Build gives the page.
constexpr float PackMargin = 12, LandscapeItemMargin = 8, PageSide = 20;

} // namespace

// Works out pack and item sizes together from one count, though a tab shows only one kind; the
// caller reads the fields for the kind it counted. An empty tab (count 0) keeps the full landscape
// sizes.
ShopScreen::CardSizes ShopScreen::Sizes(std::size_t count)
{
    const bool l = L();
    // Portrait sizes ignore the count: cards stand two to a line and wrap.
    if (!l)
        return {165, 165, 10, 96, 28, 44};
    CardSizes sizes{176, 148, 10, 62, 28, 38};
    const float room = App::FrameContentWidth() - 2 * PageSide;
    const auto n = static_cast<float>(count);
    // If the packs do not all fit on one line, they go two to a line. With a room of 600 the width
    // is floor((600 - 24) / 2) = 288, and two cards with their margins take exactly 600. Rounding
    // down keeps the pair from exceeding the room and wrapping. The figure and button shrink to
    // save height, as there are now two lines.
    if (n * (sizes.PackW + PackMargin) > room) {
        sizes.PackW = std::floor((room - 2 * PackMargin) / 2);
        sizes.Figure = 20;
        sizes.PackButton = 32;
    }
    // Items go three to a line instead: with a room of 600, floor((600 - 24) / 3) = 192, and 3 *
    // (192 + 8) = 600. The width can come out larger than the one-line width; it is the padding
    // and preview that get smaller.
    if (n * (sizes.ItemW + LandscapeItemMargin) > room) {
        sizes.ItemW = std::floor((room - 3 * LandscapeItemMargin) / 3);
        sizes.ItemPad = 6; // the longest button text ("Në përdorim") still fits
        sizes.Preview = 40;
    }
    return sizes;
}

namespace {

ElementPtr ContentRow(bool l)
{
    ElementPtr row = UI::Row();
    row->SetName("content");
    ui::Style& s = row->Style();
    s.Wrap = ui::FlexWrap::Wrap;
    s.AlignItems = ui::Align::FlexStart;
    s.AlignSelf = ui::Align::Stretch;
    s.Margin.Top = l ? 10.0f : 16.0f;
    // In portrait two cards with their right margins need 354 units and the page leaves 350:
    // reaching into the page's side padding by one card margin lets two stand per line.
    if (!l)
        s.Margin.Right = -12.0f;
    // A text longer than its card is cut at the page's edge rather than running under the
    // screen's border.
    s.Overflow = ui::OverflowMode::Hidden;
    return row;
}

} // namespace

bool ShopScreen::L()
{
    return App::Landscape();
}

ShopScreen::Tab ShopScreen::SelectedTab()
{
    return selectedTab;
}

// Only records the choice; a page already showing keeps its old tab until the shop is built again.
void ShopScreen::SetTab(Tab tab)
{
    selectedTab = tab;
}

void ShopScreen::Back()
{
    App::I().ShowMenu();
}

std::unique_ptr<ui::Element> ShopScreen::Build()
{
    const bool l = L();
    ElementPtr page = UI::Page(UI::Felt, 20);
    page->SetName("shop");

    page->Add(UI::BackBar(
        Tr("Dyqani", "Shop", "Κατάστημα"), [] { App::I().ShowMenu(); }, UI::PointsPill(nullptr)));

    ElementPtr tabs = UI::Row();
    tabs->SetName("tabs");
    tabs->Style().Margin.Top = l ? 8.0f : 16.0f;
    for (std::size_t k = 0; k < Tabs.size(); ++k) {
        const TabName& name = TabNames[k];
        // The handler keeps its own copy of the tab, since k is gone by the time of a tap. It sets
        // the tab before showing the shop, because Build reads it.
        tabs->Add(UI::Chip(
            Tr(name.Sq, name.En, name.El), Tabs[k] == selectedTab,
            [tab = Tabs[k]] {
                SetTab(tab);
                App::I().ShowShop();
            },
            36));
    }
    page->Add(std::move(tabs));

    ElementPtr content = ContentRow(l);
    if (selectedTab == Tab::Points) {
        // The count must be that of the cards about to be added, as it decides whether they fit on
        // one line.
        const CardSizes sizes = Sizes(Packs.size());
        for (const PackInfo& pack : Packs)
            content->Add(
                Pack(Tr(pack.Sq, pack.En, pack.El), pack.Points, pack.Price, pack.Popular, sizes));
    } else {
        const std::vector<const state::Item*> items = state::Store::In(CategoryOf(selectedTab));
        const CardSizes sizes = Sizes(items.size());
        for (const state::Item* it : items)
            content->Add(ItemCard(*it, sizes));
    }
    page->Add(std::move(content));

    page->New().Style().Grow = 1; // keeps the note at the bottom

    auto note = UI::Text(Tr("Pikët përdoren vetëm brenda lojës dhe nuk shndërrohen në para.",
                            "Points are used only inside the game and cannot be cashed out.",
                            "Οι πόντοι χρησιμοποιούνται μόνο μέσα στο παιχνίδι και δεν "
                            "ανταλλάσσονται με χρήματα."),
                         11, NoteColor, UI::Weight::Normal);
    note->SetName("note");
    note->Style().WhiteSpace = ui::WhiteSpaceMode::Normal;
    page->Add(std::move(note));
    return page;
}

// The button carries only the number of points, so nothing in its handler depends on the pack
// table or on the texts passed in.
std::unique_ptr<ui::Element> ShopScreen::Pack(std::string_view name, int pts,
                                              std::string_view price, bool popular,
                                              const CardSizes& sizes)
{
    const bool l = L();
    ElementPtr body = CardBody(sizes.PackW, 18, popular, 1.5f, l ? 10.0f : 14.0f, 14, PackMargin);
    body->SetName("pack");

    std::string title(name);
    if (popular)
        title += std::string(" · ") + std::string(Tr("Më i miri", "Best value", "Καλύτερη αξία"));
    body->Add(LeftText(title, 12, popular ? UI::GoldLight : UI::Muted, UI::Weight::Normal));

    auto figure = LeftText(UI::GroupDigits(pts), sizes.Figure, UI::GoldLight, UI::Weight::Bold);
    figure->Style().Margin.Top = 6.0f;
    body->Add(std::move(figure));
    body->Add(LeftText(Tr("pikë", "points", "πόντοι"), 12, UI::Muted, UI::Weight::Normal));

    ElementPtr button =
        UI::Btn(price, sizes.PackButton, UI::ButtonKind::Primary, [pts] { TakePack(pts); });
    button->Style().Margin.Top = l ? 6.0f : 10.0f;
    button->Style().AlignSelf = ui::Align::Stretch;
    body->Add(std::move(button));
    return body;
}

// Reads the item's state once, while building, and picks one of three buttons from it. The card is
// right only until the store changes, which is why equipping and buying show the shop again.
std::unique_ptr<ui::Element> ShopScreen::ItemCard(const state::Item& it, const CardSizes& sizes)
{
    const bool l = L();
    const bool owned = state::Store::Owns(it);
    const state::Item* equippedItem = state::Store::Equipped(it.Cat);
    // Equipped may give null, which counts as not equipped; otherwise the ids decide, not the
    // addresses.
    const bool equipped = equippedItem && equippedItem->Id == it.Id;

    // In portrait items take the pack margin, so that they stand two to a line just as packs do.
    ElementPtr body = CardBody(sizes.ItemW, 16, equipped, 2, 10, sizes.ItemPad,
                               l ? LandscapeItemMargin : PackMargin);
    body->SetName("item-" + it.Id);

    body->Add(Preview(it, sizes.Preview));

    auto name = LeftText(it.Name(), 13, UI::Cream, UI::Weight::Bold);
    name->Style().Margin.Top = 6.0f;
    name->Style().Margin.Bottom = 6.0f;
    body->Add(std::move(name));

    const float h = l ? 34.0f : 40.0f;
    ElementPtr button;
    // Equipped is tested before owned, so an item in use gets a button without a handler rather
    // than an offer to equip it again.
    if (equipped) {
        button =
            UI::Btn(Tr("Në përdorim", "Equipped", "Σε χρήση"), h, UI::ButtonKind::Plain, nullptr);
    } else if (owned) {
        // The handler keeps a pointer, not a copy, so the item must outlive the page. The same
        // holds for the buy button below.
        button = UI::Btn(Tr("Përdor", "Equip", "Χρήση"), h, UI::ButtonKind::Outline,
                         [item = &it] { EquipItem(*item); });
    } else {
        const std::string price =
            UI::GroupDigits(it.Price) + " " + std::string(Tr("pikë", "pts", "πόντ."));
        button = UI::Btn(price, h, UI::ButtonKind::Primary, [item = &it] { BuyItem(*item); });
    }
    button->Style().AlignSelf = ui::Align::Stretch;
    body->Add(std::move(button));
    return body;
}

// Draws the item from its two colours, by category: a card back, a round table seen from above, or
// an avatar disc. All dimensions follow from h, so the smaller landscape preview needs no sizes of
// its own.
std::unique_ptr<ui::Element> ShopScreen::Preview(const state::Item& it, float h)
{
    ElementPtr frame = UI::Box(-1, h, UI::Black(0.25f), 12);
    frame->SetName("preview");
    frame->Style().AlignSelf = ui::Align::Stretch;
    UI::Center(*frame);

    if (it.Cat == state::Category::Cards) {
        // Leaves 7 units above and below and keeps the width at 0.7 of the height: for h = 96 the
        // card is 57.4 by 82.
        frame->Add(UI::CardBack((h - 14) * 0.7f, h - 14, it.A, it.B));
        return frame;
    }
    const float d = h - 12;
    if (it.Cat == state::Category::Tables) {
        // Two circles, one inside the other, each with a radius of half its side. For h = 96 the
        // wood is 84 across and the felt 72, which leaves a ring 6 wide, its outer 2 being the
        // rim.
        ElementPtr wood = UI::Box(d, d, UI::Wood, d / 2);
        UI::Center(*wood);
        UI::Border(*wood, 2, RimColor);
        const float felt = d - 12;
        wood->Add(UI::Box(felt, felt, it.A, felt / 2));
        frame->Add(std::move(wood));
        return frame;
    }
    ElementPtr disc = UI::Box(d, d, it.A, d / 2);
    UI::Center(*disc);
    UI::Border(*disc, 2, it.B);
    // Shows the person's own initial, so the preview looks as the avatar will. The casts drop the
    // fraction to give a whole font size: for h = 96, 84 * 0.45 = 37.8 becomes 37.
    disc->Add(UI::Text(UI::Initial(state::Settings::DisplayName()),
                       static_cast<float>(static_cast<int>(d * 0.45f)), it.B, UI::Weight::Bold));
    frame->Add(std::move(disc));
    return frame;
}

} // namespace screens
