/*
 * Drives the real settings page inside the app harness, with fakes standing in for the other
 * screens, and compares what a person sees with what reaches the preferences. The fixture opens
 * the page before each test. Its helpers find a chip by its label and the name field by its
 * element name, then act on them through the panel and run a frame. Each lookup starts again from
 * the current root, because tapping a chip rebuilds the page and leaves earlier element references
 * stale.
 */
#include "screens/SettingsScreen.h"

#include "app/App.h"
#include "app/UI.h"
#include "art/Sfx.h"
#include "base/Prefs.h"
#include "state/Lang.h"
#include "state/Settings.h"
#include "ui/Text.h"
#include "ui/TextField.h"

#include "support/AppHarness.h"
#include "support/FakeScreens.h"

#include "support/PlayedSounds.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

using state::Language;
using testing_support::AppHarness;
using testing_support::FakeScreens;
using testing_support::ForgetPlayed;
using testing_support::Played;
namespace UI = app::UI;
namespace Settings = state::Settings;

namespace {

class SettingsScreenTest : public ::testing::Test {
  protected:
    SettingsScreenTest()
    {
        app::ScreenRegistry r;
        // Only the settings screen is registered as real. The registry is then moved into the
        // fakes, which return the one the harness runs on, so `r` must not be used afterwards.
        r.Register(app::ScreenId::Settings,
                   [] { return std::make_unique<screens::SettingsScreen>(); });
        h = std::make_unique<AppHarness>(fakes.Makers(std::move(r)));
        Open();
    }

    void Open()
    {
        h->app->ShowSettings();
        h->Frame();
    }

    // The values as they are in the file, after the frame's flush.
    base::FilePrefs OnDisk() { return base::FilePrefs(h->prefs.Path()); }

    // The chip showing `text`: the label's parent.
    ui::Element& Chip(std::string_view text)
    {
        // The label only carries the text, while the background that shows selection is on the
        // element around it. Throwing on a miss stops the test with the chip's name instead of
        // dereferencing null.
        ui::Label* label = ui::FindLabel(h->app->Root(), text);
        if (!label)
            throw std::runtime_error("no chip " + std::string(text));
        return *label->Parent();
    }
    bool Active(std::string_view text) { return Chip(text).Style().Background == UI::Gold; }

    ui::TextField& NameField()
    {
        // A missing element and one of another type both give null here, so the single check below
        // covers both.
        auto* field = dynamic_cast<ui::TextField*>(h->app->Root().Find("name"));
        if (!field)
            throw std::runtime_error("no name field");
        return *field;
    }
    // Focuses the field with a tap and types into it, as the host's text events would.
    void Type(std::string_view utf8)
    {
        h->app->Panel().Tap(NameField());
        h->app->Panel().TextInput(utf8);
        h->Frame();
    }
    void Erase(int count)
    {
        // Tapping first gives the field the focus, so the key presses have somewhere to go.
        // `count` may exceed the length: the name test asks for 20 on a field that takes at most
        // 12 code points.
        h->app->Panel().Tap(NameField());
        for (int i = 0; i < count; ++i)
            h->app->Panel().Key(ui::EditKey::Backspace);
        h->Frame();
    }

    // Declared before the harness on purpose: members are destroyed in reverse order, so the fakes
    // outlive the harness that was given their makers.
    FakeScreens fakes;
    std::unique_ptr<AppHarness> h;
};

} // namespace

TEST_F(SettingsScreenTest, EveryChipStoresItsValueAndComesBackActive)
{
    struct Case {
        const char* chip;
        const char* key;
        int stored;
        std::vector<const char*> inactive; // its neighbours after the rebuild
    };
    // Order matters, since each row starts from the state the previous one left. The speed and
    // sound chips are looked up by their English labels, so the language rows come last, and
    // English closes the list so that "Fast" can still be found after the loop.
    const Case cases[] = {
        {"Fast", "spd", 2, {"Slow", "Normal"}},
        {"Slow", "spd", 0, {"Normal", "Fast"}},
        {"Normal", "spd", 1, {"Slow", "Fast"}},
        {"Off", "snd", 0, {"On"}},
        {"On", "snd", 1, {"Off"}},
        {"Shqip", "lang", 0, {"English", "Ελληνικά"}},
        {"English", "lang", 1, {"Shqip", "Ελληνικά"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chip);
        ASSERT_TRUE(h->Tap(c.chip));
        EXPECT_EQ(h->app->Current(), app::ScreenId::Settings);
        // The fallback of -1 is not a value any row stores, so a key that was never written can't
        // pass as a stored 0.
        EXPECT_EQ(OnDisk().GetInt(c.key, -1), c.stored);
        EXPECT_TRUE(Active(c.chip));
        for (const char* other : c.inactive)
            EXPECT_FALSE(Active(other)) << other;
    }
    ASSERT_TRUE(h->Tap("Fast"));
    EXPECT_EQ(Settings::BotDelayMs(), 450);
}

TEST_F(SettingsScreenTest, GreekChipRebuildsThePageInGreek)
{
    // Kept out of the table above because the page turns Greek at once, and the English labels
    // used there would no longer be found.
    ASSERT_TRUE(h->Tap("Ελληνικά"));
    EXPECT_EQ(state::Lang::Current(), Language::EL);
    EXPECT_EQ(OnDisk().GetInt("lang_set", -1), 1);
    EXPECT_TRUE(Active("Ελληνικά"));
    EXPECT_FALSE(Active("English"));
    EXPECT_TRUE(h->Shows("ΓΛΩΣΣΑ"));
    EXPECT_FALSE(h->Shows("Settings"));
}

TEST_F(SettingsScreenTest, TextsInEveryLanguage)
{
    struct Texts {
        Language lang;
        std::vector<const char*> shown;
    };
    const Texts table[] = {
        {Language::SQ,
         {"Cilësimet", "GJUHA", "SHPEJTËSIA E KOMPJUTERIT", "TINGULLI", "EMRI I LOJTARIT",
          "Ngadalë", "Normale", "Shpejt", "Aktiv", "Çaktivizuar"}},
        {Language::EN,
         {"Settings", "LANGUAGE", "COMPUTER SPEED", "SOUND", "PLAYER NAME", "Slow", "Normal",
          "Fast", "On", "Off"}},
        {Language::EL,
         {"Ρυθμίσεις", "ΓΛΩΣΣΑ", "ΤΑΧΥΤΗΤΑ ΥΠΟΛΟΓΙΣΤΗ", "ΗΧΟΣ", "ΟΝΟΜΑ ΠΑΙΚΤΗ", "Αργά", "Κανονικά",
          "Γρήγορα", "Ενεργό", "Ανενεργό"}},
    };
    for (const Texts& t : table) {
        SCOPED_TRACE(std::string(state::Lang::Code(t.lang)));
        // Setting the language directly does not go through a chip, so the page has to be opened
        // again to be built with the new texts.
        state::Lang::Set(t.lang);
        Open();
        for (const char* text : t.shown)
            EXPECT_TRUE(h->Shows(text)) << text;
        // Language names and the version line read the same in every language.
        for (const char* text : {"Shqip", "English", "Ελληνικά", "SOLVAMERE · Tavrel v0.1"})
            EXPECT_TRUE(h->Shows(text)) << text;
    }
}

TEST_F(SettingsScreenTest, SoundChipsConfirmOnlyWhatCanBeHeard)
{
    // The record is emptied before each tap, so every expectation sees the sounds of one tap only.
    // A sound that played while the page was being opened would otherwise be counted too.
    ForgetPlayed();
    ASSERT_TRUE(h->Tap("Off"));
    EXPECT_EQ(Played(), std::vector<art::Snd>{art::Snd::Tap}) << "tapped while sound was on";
    ForgetPlayed();
    ASSERT_TRUE(h->Tap("On"));
    EXPECT_EQ(Played(), std::vector<art::Snd>{art::Snd::Card}) << "tapped while sound was off";
    ForgetPlayed();
    ASSERT_TRUE(h->Tap("<"));
    EXPECT_EQ(h->app->Current(), app::ScreenId::Menu);
    EXPECT_EQ(Played(), std::vector<art::Snd>{art::Snd::Tap});
}

TEST_F(SettingsScreenTest, NameIsStoredTrimmedAndCappedAtTwelveCodePoints)
{
    struct Case {
        const char* what;
        std::string typed, stored;
    };
    // The field's limit applies before trimming. "  Abcdefghijklm" is 15 code points: the field
    // keeps the first 12, two spaces and ten letters, and trimming leaves "Abcdefghij". Seven
    // accented pairs are 14 code points, so six whole pairs remain.
    const Case cases[] = {
        {"spaces around", "  Ana Maria  ", "Ana Maria"},
        {"no-break and ideographic spaces", "\u00A0Ana\u3000", "Ana"},
        {"blank", "     ", ""},
        {"Latin, 13th letter refused", "Abcdefghijklm", "Abcdefghijkl"},
        {"Greek letters are one each", "ΕσύΕσύΕσύΕσύΕσύ", "ΕσύΕσύΕσύΕσύ"},
        {"emoji are one each", "😀😀😀😀😀😀😀😀😀😀😀😀😀", "😀😀😀😀😀😀😀😀😀😀😀😀"},
        {"a combining mark is one of its own", "e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301",
         "e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301"},
        {"spaces count until trimmed", "  Abcdefghijklm", "Abcdefghij"},
        {"broken bytes become a visible mark", "An\xff\xc3", "An\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open();
        // The previous row's name was saved and is back in the field, so it is cleared first; 20
        // is more than the field can hold.
        Erase(20);
        Type(c.typed);
        EXPECT_EQ(Settings::PlayerName(), c.stored);
        EXPECT_LE(ui::CodePointCount(NameField().Value()), 12u);
        // What the file holds after the frame's save, and what a new page shows.
        h->Restart();
        EXPECT_EQ(Settings::PlayerName(), c.stored);
        // The restarted app has to be brought back to the settings page before the name field can
        // be looked up.
        Open();
        EXPECT_EQ(NameField().Value(), c.stored);
    }
}

TEST_F(SettingsScreenTest, FieldShowsWhatWasTypedUntilTheNextBuild)
{
    // Only the address is compared, to tell whether the same field object is still in the tree;
    // the pointer is not used after the chip tap below.
    const ui::TextField* before = &NameField();
    Type("  Ana  ");
    EXPECT_EQ(&NameField(), before) << "typing rebuilds nothing";
    EXPECT_EQ(NameField().Value(), "  Ana  ");
    EXPECT_EQ(Settings::PlayerName(), "Ana");
    ASSERT_TRUE(h->Tap("Normal")); // any chip rebuilds
    EXPECT_EQ(NameField().Value(), "Ana");

    // Clearing the field gives the default name back, in the language in force.
    Erase(3);
    // The fallback "unset" tells an empty stored name from a missing key: clearing the field
    // writes the empty string.
    EXPECT_EQ(OnDisk().GetString("pname", "unset"), "");
    EXPECT_EQ(Settings::DisplayName(), "You");
    ASSERT_TRUE(h->Tap("Shqip"));
    EXPECT_EQ(Settings::DisplayName(), "Ti");
}

TEST_F(SettingsScreenTest, BuildingWritesNothing)
{
    h->Frame();
    for (const char* key : {"lang", "lang_set", "snd", "spd", "pname"})
        EXPECT_FALSE(OnDisk().HasKey(key)) << key;

    // The field starts from the stored name, not the display name. A stored name longer than
    // the field takes (from a hand-edited file) stays whole until the person edits it.
    const std::string longName = "Aleksandër Kastrioti";
    Settings::SetPlayerName(longName);
    Open();
    // The limit counts code points, not bytes: ten letters, the space and the K make 12, although
    // "ë" takes two bytes in UTF-8. Filling the field with this shortened text must not count as
    // an edit, or the file would lose the rest of the name.
    EXPECT_EQ(NameField().Value(), "Aleksandër K");
    h->Turn(2340, 1080);
    EXPECT_EQ(NameField().Value(), "Aleksandër K");
    EXPECT_EQ(OnDisk().GetString("pname", ""), longName);
}

TEST_F(SettingsScreenTest, OneColumnInPortraitTwoInLandscape)
{
    // Looks the label up on every call, so the same lambda also measures the page as laid out
    // after the turn.
    auto rect = [this](const char* label) {
        return ui::FindLabel(h->app->Root(), label)->LayoutRect();
    };
    const char* order[] = {"LANGUAGE", "COMPUTER SPEED", "SOUND", "PLAYER NAME"};
    for (std::size_t i = 1; i < 4; ++i) {
        SCOPED_TRACE(order[i]);
        EXPECT_GT(rect(order[i]).Y, rect(order[i - 1]).Y);
        EXPECT_FLOAT_EQ(rect(order[i]).X, rect(order[0]).X);
    }
    const ui::Rect field = NameField().LayoutRect();
    EXPECT_FLOAT_EQ(field.W, 220);
    EXPECT_FLOAT_EQ(field.H, 42);

    h->Turn(2340, 1080);
    EXPECT_EQ(h->app->Current(), app::ScreenId::Settings);
    ui::Element& body = *h->app->Root().Find("body");
    const ui::Rect left = body.Find("left")->LayoutRect(), right = body.Find("right")->LayoutRect();
    const float bodyW = body.LayoutRect().W;
    // Each column takes at least 48% of the body, with 0.01 allowed for float rounding.
    EXPECT_GE(left.W, bodyW * 0.48f - 0.01f);
    EXPECT_GE(right.W, bodyW * 0.48f - 0.01f);
    EXPECT_FLOAT_EQ(left.Y, right.Y);
    EXPECT_FLOAT_EQ(right.X, left.X + left.W + 16);
    // The columns are recognised by heading heights: language and sound start level, with speed
    // below the first and the name below the second.
    EXPECT_FLOAT_EQ(rect("LANGUAGE").Y, rect("SOUND").Y);
    EXPECT_GT(rect("COMPUTER SPEED").Y, rect("LANGUAGE").Y);
    EXPECT_GT(rect("PLAYER NAME").Y, rect("SOUND").Y);
    // Everything stays on the page, down to the version line under the body.
    const ui::Rect page = h->app->Frame().Child(0).LayoutRect();
    const ui::Rect footer = rect("SOLVAMERE · Tavrel v0.1");
    EXPECT_LE(footer.Y + footer.H, page.Y + page.H - app::App::SafeBottom() + 0.01f);
    EXPECT_NEAR(footer.X + footer.W / 2, page.X + page.W / 2, 0.5);
    EXPECT_FLOAT_EQ(Chip("Fast").LayoutRect().H, 40);
}
