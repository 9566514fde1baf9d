// The language choice: headings in all three languages, one tile per language, and a line
// promising more.
#include "screens/LanguageScreen.h"

#include "app/App.h"
#include "app/UI.h"
#include "art/Sfx.h"
#include "base/Prefs.h"

#include <string>

namespace screens {

namespace UI = app::UI;
using app::App;
using state::Language;
namespace Lang = state::Lang;

namespace {

// An element that takes the free height, so that what stands between two of them is
// centred in it.
std::unique_ptr<ui::Element> Spacer()
{
    auto spacer = std::make_unique<ui::Element>("spacer");
    spacer->Style().Grow = 1;
    return spacer;
}

std::unique_ptr<ui::Element> Tile(Language l, bool highlighted, bool first, bool landscape)
{
    auto tile = landscape ? UI::Col() : UI::Row();
    tile->SetName("tile-" + std::string(Lang::Code(l)));
    ui::Style& s = tile->Style();
    s.Width = landscape ? 190.0f : 300.0f;
    s.Height = landscape ? 130.0f : 76.0f;
    s.Shrink = 0;
    UI::Radius(*tile, 18);
    UI::Center(*tile);
    if (highlighted) {
        s.Background = UI::WithAlpha(UI::Gold, 0.18f);
        UI::Border(*tile, 2, UI::Gold);
    } else {
        s.Background = UI::Shade;
        UI::Border(*tile, 1, UI::White(0.25f));
    }
    if (landscape)
        s.Margin.Right = 12.0f;
    else
        s.Margin.Bottom = 12.0f;

    auto badge = UI::Box(52, 52, LanguageScreen::BadgeColor(l), 26);
    UI::Center(*badge);
    UI::Border(*badge, 2, UI::Cream);
    if (landscape)
        badge->Style().Margin.Bottom = 8.0f;
    else
        badge->Style().Margin.Right = 16.0f;
    badge->Add(UI::Text(Lang::Code(l), 16, UI::White(1), UI::Weight::Bold));
    tile->Add(std::move(badge));
    tile->Add(UI::Text(Lang::NativeName(l), 20, UI::Cream, UI::Weight::Bold));

    tile->OnClick([l, first] {
        art::Sfx::Play(art::Snd::Tap);
        Lang::Set(l);
        if (first)
            App::I().ShowMenu();
        else
            App::I().ShowSettings();
    });
    return tile;
}

} // namespace

base::Color LanguageScreen::BadgeColor(Language l)
{
    switch (l) {
    case Language::SQ:
        return base::Color::Bytes(200, 30, 45);
    case Language::EL:
        return base::Color::Bytes(13, 94, 175);
    default:
        return base::Color::Bytes(40, 60, 140);
    }
}

void LanguageScreen::Back()
{
    if (!first)
        App::I().ShowSettings();
}

std::unique_ptr<ui::Element> LanguageScreen::Build()
{
    const bool L = App::Landscape();
    auto page = UI::Page(UI::Felt, 24);
    page->Style().AlignItems = ui::Align::Center;

    if (!first)
        page->Add(
            UI::BackBar(Lang::Tr("Gjuha", "Language", "Γλώσσα"), [] { App::I().ShowSettings(); }));
    page->Add(Spacer());

    // Each heading is in its own language, whichever language is in force.
    page->Add(UI::Text("Zgjidh gjuhën", L ? 22.0f : 26.0f, UI::GoldLight, UI::Weight::Bold));
    auto english =
        UI::Text("Choose your language", L ? 15.0f : 17.0f, UI::Cream, UI::Weight::Normal);
    english->Style().Margin.Top = 4.0f;
    page->Add(std::move(english));
    page->Add(UI::Text("Επίλεξε γλώσσα", L ? 15.0f : 17.0f, UI::Cream, UI::Weight::Normal));

    // On the first-run page nothing is highlighted until a language has been chosen once:
    // until then the current language is only the system's guess.
    const bool chosen = !first || base::Preferences().HasKey("lang_set");
    auto tiles = L ? UI::Row() : UI::Col();
    tiles->SetName("tiles");
    tiles->Style().Margin.Top = L ? 14.0f : 28.0f;
    for (Language l : Lang::All)
        tiles->Add(Tile(l, chosen && l == Lang::Current(), first, L));
    page->Add(std::move(tiles));

    auto more = UI::Text("Italiano · Deutsch · Français · …", 12, UI::Muted, UI::Weight::Normal);
    more->Style().Margin.Top = L ? 4.0f : 10.0f;
    page->Add(std::move(more));
    page->Add(Spacer());
    return page;
}

} // namespace screens
