/*
 * Builds the main menu for the device's present orientation and sends its clicks on to the app
 * shell. Build stacks the page from back to front: a faint disc, the top bar, the body with the
 * card fan and play buttons, the navigation, and last the rules sheet if it is open. Texts, name
 * and win count are read while building, so a change shows only on a page built anew. `rulesOpen`
 * is the state that carries over from one build to the next: opening the sheet sets it and closing
 * clears it, so a rebuilt page shows the sheet again.
 */
#include "screens/MenuScreen.h"

#include "app/App.h"
#include "app/UI.h"
#include "art/Sfx.h"
#include "game/Card.h"
#include "state/Lang.h"
#include "state/Settings.h"
#include "state/Store.h"
#include "ui/ImageElement.h"
#include "ui/Label.h"
#include "ui/Text.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace screens {

namespace {

namespace UI = app::UI;
using app::App;
using state::Lang::Tr;

constexpr float CardW = 78, CardH = 112;
// The portrait side is used twice, as the page's padding and in the button width that labels are
// fitted to, so the two stay in step.
constexpr float PortraitSide = 24, LandscapeSide = 20;

// One card of the fan: its id for game::Card::Of, its top left corner in the 240 wide fan before
// turning, and its turn. The offsets mirror each other around the middle card, whose centre is at
// 81 + 78 / 2 = 120; the outer cards both leave 8 free at the side. The cards overlap, so their
// order in the array matters.
struct FanCard {
    int Id;
    float Left, Top, Rot;
};
// Three of spades, king of hearts, ace of clubs, two of diamonds, the coloured joker.
constexpr FanCard Fan[] = {
    {0, 8, 22, -24}, {41, 44, 8, -12}, {47, 81, 0, 0}, {50, 118, 8, 12}, {53, 154, 22, 24},
};

// One text per language in Tr's order: Albanian, English, Greek. Neighbouring literals join into
// one string, and only the two commas part the languages. The rules are written out by hand, so a
// change to the game's rules or points has to be made in all three.
std::string RulesText()
{
    return std::string(
        Tr("• 4 lojtarë, 54 letra (dy jokerë).\n"
           "• Radha e letrave: 3 deri 10, J, Q, K, A, 2, joker, joker me ngjyra.\n"
           "• Kombinime: një letër, çift, treshe, katërshe, radhë me 5+ letra (A e ulët ose e "
           "lartë, 2 vetëm e ulët). Jokerat lojnë vetëm.\n"
           "• Për ta fituar duhet i njëjti kombinim me vlerë më të lartë. Katërshja fiton çdo "
           "gjë, përveç katërshes më të lartë.\n"
           "• Pasoja është përfundimtare për raundin. Kur të gjithë pasojnë, i fundit që luajti "
           "fillon përsëri.\n"
           "• Dora e parë fillon me 3♠.\n"
           "• Pikët: vendi 1 = 3, vendi 2 = 2, vendi 3 = 1, vendi 4 = 0. Synimi 21 pikë (pastaj "
           "31, 41...).\n"
           "• Pas dorës, i fundit i jep letrën më të lartë të parit dhe merr një letër të ulët.",

           "• 4 players, 54 cards (two jokers).\n"
           "• Card order: 3 to 10, J, Q, K, A, 2, joker, coloured joker.\n"
           "• Combinations: single, pair, triple, four of a kind, straight of 5+ cards (A low or "
           "high, 2 low only). Jokers play alone.\n"
           "• To beat the table, play the same combination with a higher rank. A four of a kind "
           "beats everything except a higher four.\n"
           "• A pass is final for the round. When everyone passes, the last player who played "
           "leads again.\n"
           "• The first hand starts with 3♠.\n"
           "• Points: 1st = 3, 2nd = 2, 3rd = 1, 4th = 0. Target 21 points (then 31, 41...).\n"
           "• After a hand, last place gives their highest card to first place and gets a low "
           "card.",

           "• 4 παίκτες, 54 φύλλα (δύο τζόκερ).\n"
           "• Σειρά φύλλων: 3 έως 10, J, Q, K, A, 2, τζόκερ, έγχρωμο τζόκερ.\n"
           "• Συνδυασμοί: μονό, ζεύγος, τρίο, καρέ, σειρά 5+ φύλλων (το A χαμηλό ή υψηλό, το 2 "
           "μόνο χαμηλό). Οι τζόκερ παίζουν μόνοι.\n"
           "• Για να νικήσεις πρέπει να παίξεις τον ίδιο συνδυασμό με υψηλότερη αξία. Το καρέ "
           "νικά τα πάντα εκτός από υψηλότερο καρέ.\n"
           "• Το πάσο είναι οριστικό για τον γύρο. Όταν όλοι πάνε πάσο, ο τελευταίος που έπαιξε "
           "ανοίγει ξανά.\n"
           "• Ο πρώτος γύρος ξεκινά με 3♠.\n"
           "• Πόντοι: 1ος = 3, 2ος = 2, 3ος = 1, 4ος = 0. Στόχος 21 πόντοι (μετά 31, 41...).\n"
           "• Μετά τον γύρο, ο τελευταίος δίνει το ψηλότερο φύλλο του στον πρώτο και παίρνει ένα "
           "χαμηλό."));
}

// A round disc of side d with its content centred.
UI::ElementPtr Disc(float d, UI::Color fill, float ring, UI::Color ringColor)
{
    // Half the side as radius turns the square box into a circle.
    UI::ElementPtr disc = UI::Box(d, d, fill, d / 2);
    UI::Center(*disc);
    UI::Border(*disc, ring, ringColor);
    return disc;
}

// The longest play text (the Greek room-code button) is a few units wider than the portrait
// button at the kit's size 17: its label shrinks just enough to keep this clear of the border
// on each side, instead of running under the button's clipped edge.
constexpr float LabelInset = 8;

// Shrinks the button's label until its text fits on one line in `width`. The button's last child
// must be its label: the cast does not check it, and a button with no children has no last child
// to take. A label that fits already keeps its size.
void FitLabel(ui::Element& button, float width)
{
    auto& label = static_cast<ui::Label&>(button.Child(button.ChildCount() - 1));
    // The left border stands for both sides. With a width of 350 and a border of 2 the room is 350
    // - 2 * (2 + 8) = 330.
    const float room = width - 2 * (button.Style().BorderWidth.Left + LabelInset);
    // Measured with no width limit, which gives the length of the text unwrapped.
    const float natural = label.MeasureContent(&App::I().Panel().TextFont(), std::nullopt).x;
    // The second test matters when the button is so narrow that `room` is negative: an empty label
    // would then pass the first and divide by zero.
    if (natural > room && natural > 0) {
        const float size = label.Style().FontSize * room / natural;
        // Rounds down, as rounding up could make the text too wide again. At size 17, a text 345
        // wide in a room of 330 comes to 16.26 and is set at 16.
        label.Style().FontSize = std::floor(size * 2) / 2; // in half points
    }
}

// The three play buttons, `width` wide and h high, the second and third `gap` below the one
// before; with stretch each takes the parent's width.
void AddPlayButtons(ui::Element& parent, float width, float h, float gap, bool stretch)
{
    // What sets one play button apart. The text is only a view, used while the button is being
    // made.
    struct Play {
        std::string_view Text;
        UI::ButtonKind Kind;
        std::function<void()> Click;
    };
    // The handlers capture nothing, so they can outlive this local array. The first two only show
    // a toast; the third opens the table.
    const Play plays[] = {
        {Tr("Luaj online · 4 lojtarë", "Play online · 4 players", "Παίξε online · 4 παίκτες"),
         UI::ButtonKind::Primary,
         [] {
             App::I().Toast(std::string(Tr("Loja online vjen në hapin e ardhshëm (Firebase).",
                                           "Online play comes in the next step (Firebase).",
                                           "Το online παιχνίδι έρχεται στο επόμενο βήμα "
                                           "(Firebase).")));
         }},
        {Tr("Luaj me shokët · dhomë me kod", "Play with friends · room code",
            "Παίξε με φίλους · κωδικός δωματίου"),
         UI::ButtonKind::Outline,
         [] {
             App::I().Toast(std::string(Tr("Dhomat me kod vijnë në hapin e ardhshëm.",
                                           "Room codes come in the next step.",
                                           "Οι κωδικοί δωματίου έρχονται στο επόμενο βήμα.")));
         }},
        {Tr("Kundër kompjuterit", "Versus the computer", "Εναντίον υπολογιστή"),
         UI::ButtonKind::Plain, [] { App::I().ShowTable(); }},
    };
    bool first = true;
    for (const Play& play : plays) {
        UI::ElementPtr button = UI::Btn(play.Text, h, play.Kind, play.Click);
        // The button has not been laid out yet, so the fit relies on the caller's `width` being
        // the one the layout will give it.
        FitLabel(*button, width);
        // The gap goes above each button but the first, so the group has no margin of its own at
        // either end: in portrait it is 3 * 56 + 2 * 12 = 192 high.
        if (!first)
            button->Style().Margin.Top = gap;
        if (stretch)
            button->Style().AlignSelf = ui::Align::Stretch;
        parent.Add(std::move(button));
        first = false;
    }
}

std::unique_ptr<ui::Label> Title(float size)
{
    return UI::Text("TAVREL", size, UI::GoldLight, UI::Weight::Bold);
}

std::unique_ptr<ui::Label> Subtitle(float size)
{
    return UI::Text(
        Tr("Loja e letrave shqiptare", "The Albanian card game", "Το αλβανικό χαρτοπαίγνιο"), size,
        UI::Muted, UI::Weight::Normal);
}

// The studio's logo at the foot of the portrait page, or its name where there is no logo.
UI::ElementPtr StudioMark(const art::Brand::ImagePtr& logo)
{
    // A null logo is a valid case and gives the text credit, with the same margin below it.
    if (logo) {
        auto image = std::make_unique<ui::ImageElement>(logo, "studio-logo");
        ui::Style& s = image->Style();
        s.Width = 120.0f;
        s.Height = 80.0f;
        s.Shrink = 0;
        s.Opacity = 0.9f;
        s.Margin.Bottom = 10.0f;
        image->SetHitTestable(false);
        return image;
    }
    auto credit = UI::Text("A SOLVAMERE GAME", 11, UI::Muted, UI::Weight::Bold);
    credit->Style().LetterSpacing = 3;
    credit->Style().Margin.Bottom = 10.0f;
    return credit;
}

// The portrait page is one column: fan, title, buttons, and the studio mark at the foot.
void AddPortraitBody(ui::Element& page, const art::Brand::ImagePtr& logo)
{
    UI::ElementPtr fan = MenuScreen::MakeFan();
    fan->Style().Margin.Top = 40.0f;
    page.Add(std::move(fan));
    auto title = Title(56);
    title->Style().Margin.Top = 18.0f;
    page.Add(std::move(title));
    auto subtitle = Subtitle(14);
    subtitle->Style().Margin.Top = 6.0f;
    page.Add(std::move(subtitle));

    // A plain column: its buttons take its whole width.
    auto plays = std::make_unique<ui::Element>("plays");
    plays->Style().AlignSelf = ui::Align::Stretch;
    plays->Style().Margin.Top = 32.0f;
    // The page's width less its padding on both sides. A page 390 wide leaves 390 - 48 = 342 for a
    // button.
    AddPlayButtons(*plays, App::RefW - 2 * PortraitSide, 56, 12, false);
    page.Add(std::move(plays));

    // Takes the free height, which pushes the studio mark down to the navigation.
    auto spacer = std::make_unique<ui::Element>("spacer");
    spacer->Style().Grow = 1;
    page.Add(std::move(spacer));
    page.Add(StudioMark(logo));
}

// In landscape the fan and title stand left of the buttons; there is no studio mark.
UI::ElementPtr LandscapeBody()
{
    UI::ElementPtr body = UI::Row();
    body->SetName("body");
    body->Style().Grow = 1;
    body->Style().AlignSelf = ui::Align::Stretch;
    // The two groups have fixed widths, 320 and 350; the row's remaining width is shared out
    // around them.
    body->Style().JustifyContent = ui::Justify::SpaceAround;

    UI::ElementPtr brand = UI::Col();
    brand->Style().Width = 320.0f;
    brand->Add(MenuScreen::MakeFan());
    brand->Add(Title(46));
    brand->Add(Subtitle(13));
    body->Add(std::move(brand));

    UI::ElementPtr plays = UI::Col();
    plays->SetName("plays");
    plays->Style().Width = 350.0f;
    // Repeats the column's width from the line above for fitting the labels; the two must change
    // together. Stretching makes each button fill the column, whatever the length of its text.
    AddPlayButtons(*plays, 350, 50, 10, true);
    body->Add(std::move(plays));
    return body;
}

} // namespace

MenuScreen::MenuScreen(bool open, art::Brand::ImagePtr studioLogo)
    : rulesOpen(open), logo(std::move(studioLogo))
{
}

void MenuScreen::Back()
{
    App::I().Quit();
}

std::unique_ptr<ui::Element> MenuScreen::BottomNav(ui::Element& page)
{
    const bool L = App::Landscape();
    UI::ElementPtr nav = UI::Row();
    nav->SetName("nav");
    ui::Style& s = nav->Style();
    s.AlignSelf = ui::Align::Stretch;
    s.JustifyContent = ui::Justify::SpaceAround;
    s.Padding.Top = L ? 4.0f : 12.0f;
    s.BorderWidth.Top = 1;
    s.BorderColor.Top = UI::White(0.18f);

    ui::Element* host = &page; // the page owns the nav, so it outlives every handler here
    nav->Add(NavItem(Tr("Dyqani", "Shop", "Κατάστημα"), true, [] { App::I().ShowShop(); }));
    nav->Add(NavItem(Tr("Renditja", "Ranking", "Κατάταξη"), false, [] {
        App::I().Toast(
            std::string(Tr("Renditja vjen me online.", "Ranking arrives with online play.",
                           "Η κατάταξη έρχεται με το online παιχνίδι.")));
    }));
    // This handler also holds `this`, so the screen must live as long as the page it built.
    nav->Add(
        NavItem(Tr("Rregullat", "Rules", "Κανόνες"), false, [this, host] { OpenRules(*host); }));
    nav->Add(
        NavItem(Tr("Cilësimet", "Settings", "Ρυθμίσεις"), false, [] { App::I().ShowSettings(); }));
    return nav;
}

// The one way in for both the navigation item and a rebuild. The flag is set here and cleared by
// the sheet's own callback, so it stays true for as long as the sheet is up.
void MenuScreen::OpenRules(ui::Element& page)
{
    rulesOpen = true;
    ShowRules(page, [this] { rulesOpen = false; });
}

std::unique_ptr<ui::Element> MenuScreen::Build()
{
    const bool L = App::Landscape();
    UI::ElementPtr page = UI::Page(UI::Felt, L ? LandscapeSide : PortraitSide);
    page->SetName("menu");
    page->Style().AlignItems = ui::Align::Center;
    // The disc reaches past the page's sides; on a wide tablet the page is a 390-wide column
    // between dark bands, and the disc stays inside it.
    page->Style().Overflow = ui::OverflowMode::Hidden;

    // A radius of 260 makes it round. In portrait its centre is at -65 + 260 = 195, the middle of
    // a 390 wide page.
    UI::ElementPtr disc = UI::Box(520, 520, UI::White(0.05f), 260);
    disc->SetName("disc");
    if (L)
        UI::Abs(*disc, 160, -60);
    else
        UI::Abs(*disc, -65, 70);
    disc->SetHitTestable(false);
    // Added first, so that the rest of the page lies over it.
    page->Add(std::move(disc));

    page->Add(TopBar(L));
    if (L)
        page->Add(LandscapeBody());
    else
        AddPortraitBody(*page, logo);
    // The navigation keeps a pointer to the page. Returning the page below moves only the
    // unique_ptr, not the element, so the pointer stays good.
    page->Add(BottomNav(*page));
    // Comes after the navigation so that the sheet covers the whole page, navigation included.
    if (rulesOpen)
        OpenRules(*page);
    return page;
}

std::unique_ptr<ui::Element> MenuScreen::TopBar(bool L)
{
    const float d = L ? 38.0f : 44.0f;
    UI::ElementPtr bar = UI::Row();
    bar->SetName("topbar");
    bar->Style().AlignSelf = ui::Align::Stretch;
    bar->Style().JustifyContent = ui::Justify::SpaceBetween;

    // An avatar must be equipped at this point: its two colours are read without a null check, A
    // for the disc and B for its ring and the initial.
    const state::Item* avatar = state::Store::Equipped(state::Category::Avatars);
    const std::string name = state::Settings::DisplayName();
    UI::ElementPtr who = UI::Row();
    UI::ElementPtr disc = Disc(d, avatar->A, 2, avatar->B);
    disc->SetName("avatar");
    disc->Add(UI::Text(UI::Initial(name), 18, avatar->B, UI::Weight::Bold));
    who->Add(std::move(disc));
    auto lines = std::make_unique<ui::Element>("who");
    lines->Style().AlignItems = ui::Align::FlexStart;
    lines->Style().Margin.Left = 10.0f;
    // A long name with a large balance would run under the badge: the name gives way and is
    // cut off at the right group, which keeps its size.
    lines->Style().Overflow = ui::OverflowMode::Hidden;
    lines->Add(UI::Text(name, 15, UI::Cream, UI::Weight::Bold));
    lines->Add(UI::Text(std::string(Tr("Fitore: ", "Wins: ", "Νίκες: ")) +
                            std::to_string(state::Settings::Wins()),
                        12, UI::Muted, UI::Weight::Normal));
    who->Add(std::move(lines));
    bar->Add(std::move(who));

    UI::ElementPtr right = UI::Row();
    right->Style().Shrink = 0;
    UI::ElementPtr badge = Disc(d, UI::Shade, 1, UI::Gold);
    badge->SetName("language");
    badge->Style().Margin.Right = 8.0f;
    badge->Add(
        UI::Text(state::Lang::Code(state::Lang::Current()), 13, UI::GoldLight, UI::Weight::Bold));
    // False asks for the revisit mode, with a back bar, and not for the first-run choice.
    badge->OnClick(UI::Tapping([] { App::I().ShowLanguage(false); }));
    right->Add(std::move(badge));
    right->Add(UI::PointsPill([] { App::I().ShowShop(); }));
    bar->Add(std::move(right));
    return bar;
}

std::unique_ptr<ui::Element> MenuScreen::MakeFan()
{
    auto fan = std::make_unique<ui::Element>("fan");
    fan->Style().Width = 240.0f;
    // The outer cards reach down to 22 + 112 = 134 before turning and their shadows to 138, which
    // the lower landscape height of 140 still holds.
    fan->Style().Height = App::Landscape() ? 140.0f : 150.0f;
    fan->Style().Shrink = 0;
    // A picture only: taps are not meant for it.
    fan->SetHitTestable(false);
    for (const FanCard& card : Fan)
        AddFan(*fan, card.Id, card.Left, card.Top, card.Rot);
    return fan;
}

// Adds a card with its shadow just before it, so the shadow falls on the cards added earlier and
// not on its own. Both get the same turn; the shadow is set 2 to the right and 4 down, which
// leaves a dark edge showing there. Absolute places let the cards overlap instead of standing in a
// row.
void MenuScreen::AddFan(ui::Element& fan, int id, float left, float top, float rot)
{
    UI::ElementPtr shadow = UI::Box(CardW, CardH, UI::Black(0.3f), 10);
    shadow->SetName("shadow");
    UI::Abs(*shadow, left + 2, top + 4);
    UI::Rot(*shadow, rot);
    shadow->SetHitTestable(false);
    fan.Add(std::move(shadow));
    UI::ElementPtr card = UI::CardEl(game::Card::Of(id), CardW, CardH);
    UI::Abs(*card, left, top);
    UI::Rot(*card, rot);
    fan.Add(std::move(card));
}

// Makes one entry of the bottom navigation. `active` changes the text's colour and nothing else;
// an empty `click` gives an entry without a handler.
std::unique_ptr<ui::Element> MenuScreen::NavItem(std::string_view text, bool active,
                                                 std::function<void()> click)
{
    UI::ElementPtr item = UI::Col();
    item->SetName("nav-item");
    ui::Style& s = item->Style();
    // Minimum sizes keep the tap area large under a short word, while a longer one can still widen
    // its entry.
    s.MinWidth = 70.0f;
    s.MinHeight = App::Landscape() ? 38.0f : 44.0f;
    s.JustifyContent = ui::Justify::Center;
    item->Add(UI::Text(text, 13, active ? UI::GoldLight : UI::Muted, UI::Weight::Bold));
    if (click)
        item->OnClick(UI::Tapping(std::move(click)));
    return item;
}

// Lays the rules sheet over `host` and hands it the ownership. The Close button takes the sheet
// out again and then calls `closed`, if there is one. Each call adds another overlay, and none
// looks for an earlier one.
void MenuScreen::ShowRules(ui::Element& host, std::function<void()> closed)
{
    const bool L = App::Landscape();
    // The overlay is hit-testable and handles no click, so a tap anywhere on it ends there.
    auto overlay = std::make_unique<ui::Element>("rules");
    UI::Fill(*overlay);
    overlay->Style().Background = UI::Black(0.8f);
    // The safe insets keep the sheet clear of the parts of the screen the device takes for itself
    // at the top and bottom.
    UI::Pad(*overlay, App::SafeTop(), 20, App::SafeBottom(), 20);

    UI::ElementPtr sheet = UI::Box(-1, -1, UI::Felt, 18);
    sheet->SetName("sheet");
    UI::Border(*sheet, 1.5f, UI::Gold);
    UI::Pad(*sheet, L ? 10 : 18, 18, L ? 10 : 18, 18);
    sheet->Style().Grow = 1;

    sheet->Add(UI::Text(Tr("Rregullat", "Rules", "Κανόνες"), L ? 20.0f : 24.0f, UI::GoldLight,
                        UI::Weight::Bold));
    // No scrolling: on a screen too small for the text its last lines are cut off above
    // the Close button instead of being drawn over it.
    auto clip = std::make_unique<ui::Element>("rules-text");
    clip->Style().Margin.Top = L ? 6.0f : 12.0f;
    // Growing and shrinking together make the text area take just the height that the heading and
    // the button leave, so the button stays at the sheet's foot.
    clip->Style().Grow = 1;
    clip->Style().Shrink = 1;
    clip->Style().Overflow = ui::OverflowMode::Hidden;
    auto body = UI::Text(RulesText(), L ? 12.0f : 14.0f, UI::Cream, UI::Weight::Normal);
    // Lets the long lines wrap at the sheet's width.
    body->Style().WhiteSpace = ui::WhiteSpaceMode::Normal;
    body->Style().TextAlign = ui::TextAnchor::UpperLeft;
    clip->Add(std::move(body));
    sheet->Add(std::move(clip));

    // Taken before the overlay is moved into the host; the move changes the owner and not the
    // element's address. The handler also keeps `host` by reference, so the host has to live as
    // long as the sheet.
    ui::Element* shown = overlay.get();
    sheet->Add(UI::Btn(Tr("Mbyll", "Close", "Κλείσιμο"), L ? 42.0f : 52.0f, UI::ButtonKind::Primary,
                       [&host, shown, closed = std::move(closed)] {
                           host.Remove(*shown);
                           if (closed)
                               closed();
                       }));
    overlay->Add(std::move(sheet));
    host.Add(std::move(overlay));
}

} // namespace screens
