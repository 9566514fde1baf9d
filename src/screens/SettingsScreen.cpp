// The settings page: four titled sections in one column (portrait) or two (landscape), and
// the version line at its foot.
#include "screens/SettingsScreen.h"

#include "app/App.h"
#include "app/UI.h"
#include "art/Sfx.h"
#include "state/Lang.h"
#include "state/Settings.h"
#include "ui/Text.h"
#include "ui/TextField.h"

#include <array>
#include <functional>

namespace screens {

namespace UI = app::UI;
using app::App;
using state::Language;
namespace Lang = state::Lang;
namespace Settings = state::Settings;

namespace {

constexpr float ChipHeight = 40;

// A chip that stores a choice and shows the page again with it; `after` runs once the new
// page is up.
std::unique_ptr<ui::Element> Choice(std::string_view text, bool active, std::function<void()> store,
                                    std::function<void()> after = {})
{
    return UI::Chip(
        text, active,
        [store = std::move(store), after = std::move(after)] {
            store();
            App::I().ShowSettings();
            if (after)
                after();
        },
        ChipHeight);
}

std::unique_ptr<ui::Element> LanguageChips()
{
    auto row = UI::Row();
    for (Language l : Lang::All)
        row->Add(Choice(Lang::NativeName(l), l == Lang::Current(), [l] { Lang::Set(l); }));
    return row;
}

std::unique_ptr<ui::Element> SpeedChips()
{
    struct Named {
        state::Speed Speed;
        std::string_view Name;
    };
    const std::array<Named, 3> speeds = {{
        {state::Speed::Slow, Lang::Tr("Ngadalë", "Slow", "Αργά")},
        {state::Speed::Normal, Lang::Tr("Normale", "Normal", "Κανονικά")},
        {state::Speed::Fast, Lang::Tr("Shpejt", "Fast", "Γρήγορα")},
    }};
    auto row = UI::Row();
    const state::Speed speed = Settings::Speed();
    for (const Named& n : speeds)
        row->Add(Choice(n.Name, n.Speed == speed, [s = n.Speed] { Settings::SetSpeed(s); }));
    return row;
}

std::unique_ptr<ui::Element> SoundChips()
{
    const bool on = Settings::Sound();
    auto row = UI::Row();
    // The chip's tap sounds before the setting changes, so turning sound on is confirmed by
    // the card sound instead, played once the setting allows it.
    row->Add(Choice(
        Lang::Tr("Aktiv", "On", "Ενεργό"), on, [] { Settings::SetSound(true); },
        [] { art::Sfx::Play(art::Snd::Card); }));
    row->Add(
        Choice(Lang::Tr("Çaktivizuar", "Off", "Ανενεργό"), !on, [] { Settings::SetSound(false); }));
    return row;
}

std::unique_ptr<ui::Element> NameField()
{
    auto field = std::make_unique<ui::TextField>("name");
    ui::Style& s = field->Style();
    s.Width = 220.0f;
    s.Height = 42.0f;
    s.TextColor = UI::Cream;
    ui::Element& input = field->Input();
    ui::Style& box = input.Style();
    box.Background = UI::Shade;
    box.TextColor = UI::Cream;
    box.FontSize = 16;
    box.TextAlign = ui::TextAnchor::MiddleLeft;
    UI::Radius(input, 12);
    UI::Border(input, 1, UI::White(0.35f));
    UI::Pad(input, 4, 12, 4, 12);
    field->SetMaxLength(SettingsScreen::NameLength);
    // The stored name, not the display name; set before the handler exists, so that
    // building the page writes nothing.
    field->SetValueWithoutNotify(Settings::PlayerName());
    // The field keeps what was typed, spaces and all, until the page is built again.
    field->OnValueChanged(
        [](const std::string& typed) { Settings::SetPlayerName(SettingsScreen::TrimName(typed)); });
    auto row = UI::Row();
    row->Add(std::move(field));
    return row;
}

// One column of sections; in landscape it shares the width with the other.
std::unique_ptr<ui::Element> Column(bool landscape, bool right)
{
    auto column = std::make_unique<ui::Element>(right ? "right" : "left");
    ui::Style& s = column->Style();
    if (landscape) {
        s.Width = ui::Length::Pct(48);
        s.Grow = 1;
        if (right)
            s.Margin.Left = 16.0f;
    } else {
        s.AlignSelf = ui::Align::Stretch;
        s.Grow = 0;
    }
    return column;
}

} // namespace

std::string SettingsScreen::TrimName(std::string_view typed)
{
    return Settings::CleanName(typed);
}

void SettingsScreen::Back()
{
    App::I().ShowMenu();
}

std::unique_ptr<ui::Element> SettingsScreen::Build()
{
    const bool L = App::Landscape();
    auto page = UI::Page(UI::Felt, 20);
    page->Add(
        UI::BackBar(Lang::Tr("Cilësimet", "Settings", "Ρυθμίσεις"), [] { App::I().ShowMenu(); }));

    auto body = std::make_unique<ui::Element>("body");
    ui::Style& s = body->Style();
    s.Direction = L ? ui::FlexDirection::Row : ui::FlexDirection::Column;
    s.AlignSelf = ui::Align::Stretch;
    s.AlignItems = ui::Align::FlexStart;
    s.Grow = 1;

    auto left = Column(L, false);
    left->Add(UI::Section(Lang::Tr("GJUHA", "LANGUAGE", "ΓΛΩΣΣΑ"), LanguageChips()));
    left->Add(
        UI::Section(Lang::Tr("SHPEJTËSIA E KOMPJUTERIT", "COMPUTER SPEED", "ΤΑΧΥΤΗΤΑ ΥΠΟΛΟΓΙΣΤΗ"),
                    SpeedChips()));
    auto right = Column(L, true);
    right->Add(UI::Section(Lang::Tr("TINGULLI", "SOUND", "ΗΧΟΣ"), SoundChips()));
    right->Add(
        UI::Section(Lang::Tr("EMRI I LOJTARIT", "PLAYER NAME", "ΟΝΟΜΑ ΠΑΙΚΤΗ"), NameField()));
    body->Add(std::move(left));
    body->Add(std::move(right));
    page->Add(std::move(body));

    auto footer = UI::Text("SOLVAMERE · Tavrel v0.1", 11, UI::Muted, UI::Weight::Normal);
    footer->Style().AlignSelf = ui::Align::Center;
    page->Add(std::move(footer));
    return page;
}

} // namespace screens
