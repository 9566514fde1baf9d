/*
 * Checks the language screen in its two modes: the first run, reached from the intro and leading
 * to the menu, and the revisit, which has a back button and leads to the settings. The fixture
 * puts the real screen in a shell of fakes, with a small menu whose one label shows which language
 * is in force. Tests tap tiles by their text, then read the current screen, the highlighted tiles,
 * the sounds played and the saved preferences, in part after a restart.
 */
#include "screens/LanguageScreen.h"

#include "app/App.h"
#include "app/UI.h"
#include "art/Sfx.h"
#include "base/Prefs.h"
#include "state/Lang.h"

#include "support/AppHarness.h"
#include "support/FakeScreens.h"

#include "support/PlayedSounds.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using state::Language;
using testing_support::AppHarness;
using testing_support::FakeScreens;
using testing_support::ForgetPlayed;
using testing_support::Played;
namespace UI = app::UI;
using app::ScreenId;

namespace {

class LanguageScreenTest : public ::testing::Test {
  protected:
    // The device record is global and outlives the test, so a Greek system language set by one
    // test would carry over into the next.
    void TearDown() override { base::Device().SystemLanguageGreek = false; }

    // The real language screen; a menu that speaks the language in force; fakes elsewhere.
    app::ScreenRegistry Makers()
    {
        app::ScreenRegistry r;
        r.Register(ScreenId::FirstLanguage,
                   [] { return std::make_unique<screens::LanguageScreen>(true); });
        r.Register(ScreenId::Language,
                   [] { return std::make_unique<screens::LanguageScreen>(false); });
        // The label is translated when the page is built, so the menu has to be built after the
        // choice to show the new language.
        r.Register(ScreenId::Menu, testing_support::BuiltBy([] {
                       auto page = UI::Page(UI::Felt, 20);
                       page->Add(UI::Text(state::Lang::Tr("Luaj", "Play", "Παίξε"), 17, UI::Cream,
                                          app::UI::Weight::Bold));
                       return page;
                   }));
        return fakes.Makers(std::move(r));
    }

    // From boot through the intro to the language screen it ends on.
    void PastIntro(AppHarness& h)
    {
        // The ASSERT macros need a function returning void, and a failure leaves only this helper:
        // the calling test goes on.
        ASSERT_EQ(h.app->Current(), ScreenId::Intro);
        fakes.finishIntro();
        h.Frame();
        ASSERT_EQ(h.app->Current(), ScreenId::FirstLanguage);
    }

    // Throws when the tile is missing, so the test fails with the language's code in the message
    // instead of dereferencing null.
    static ui::Element& TileOf(AppHarness& h, Language l)
    {
        ui::Element* tile = h.app->Root().Find("tile-" + std::string(state::Lang::Code(l)));
        if (!tile)
            throw std::runtime_error("no tile for " + std::string(state::Lang::Code(l)));
        return *tile;
    }
    static bool Highlighted(AppHarness& h, Language l)
    {
        const ui::Style& s = TileOf(h, l).Style();
        return s.Background == UI::WithAlpha(UI::Gold, 0.18f) && s.BorderWidth.Top == 2 &&
               s.BorderColor.Top == UI::Gold;
    }
    // Goes through all languages, so comparing the result with a list of one proves both that this
    // tile is highlighted and that no other is.
    static std::vector<Language> HighlightedTiles(AppHarness& h)
    {
        std::vector<Language> out;
        for (Language l : state::Lang::All)
            if (Highlighted(h, l))
                out.push_back(l);
        return out;
    }
    static float Bottom(const ui::Rect& r) { return r.Y + r.H; }

    // Lives in the fixture and so outlasts the harness, which is a local of each test body.
    FakeScreens fakes;
};

} // namespace

TEST_F(LanguageScreenTest, FirstChoiceIsStoredAndHighlightedAtTheNextStart)
{
    AppHarness h(Makers());
    PastIntro(h);
    EXPECT_TRUE(HighlightedTiles(h).empty()) << "nothing was chosen yet";
    EXPECT_FALSE(h.Shows("<"));
    EXPECT_FALSE(h.Shows("Language"));
    for (const char* text :
         {"Zgjidh gjuhën", "Choose your language", "Επίλεξε γλώσσα", "SQ", "EN", "EL", "Shqip",
          "English", "Ελληνικά", "Italiano · Deutsch · Français · …"})
        EXPECT_TRUE(h.Shows(text)) << text;

    // Empties the record of sounds, so that the list compared below holds the sound of this one
    // tap.
    ForgetPlayed();
    ASSERT_TRUE(h.Tap("Shqip"));
    EXPECT_EQ(h.app->Current(), ScreenId::Menu);
    EXPECT_TRUE(h.Shows("Luaj"));
    EXPECT_EQ(Played(), std::vector<art::Snd>{art::Snd::Tap});
    // Saved at once, not only at the end of the frame.
    base::FilePrefs onDisk(h.prefs.Path());
    // Albanian is stored as 0, so the default of -1 is what tells a saved choice from a missing
    // entry. The second key records that a choice was made.
    EXPECT_EQ(onDisk.GetInt("lang", -1), 0);
    EXPECT_EQ(onDisk.GetInt("lang_set", -1), 1);

    h.Restart();
    PastIntro(h);
    EXPECT_EQ(HighlightedTiles(h), std::vector<Language>{Language::SQ});
    // The headings stand in their own languages whatever the language in force.
    EXPECT_TRUE(h.Shows("Choose your language"));
}

// A language guessed from the device is in force but does not count as chosen: the first-run
// screen highlights a tile only once the player has tapped one, even if the tap confirms the
// guess.
TEST_F(LanguageScreenTest, FirstRunOnAGreekDeviceHighlightsNothingUntilChosen)
{
    base::Device().SystemLanguageGreek = true;
    AppHarness h(Makers());
    PastIntro(h);
    EXPECT_EQ(state::Lang::Current(), Language::EL);
    EXPECT_TRUE(HighlightedTiles(h).empty());
    ASSERT_TRUE(h.Tap("Ελληνικά")); // the guess confirmed is still a choice
    EXPECT_TRUE(h.Shows("Παίξε"));
    h.Restart();
    PastIntro(h);
    EXPECT_EQ(HighlightedTiles(h), std::vector<Language>{Language::EL});
}

TEST_F(LanguageScreenTest, RevisitHighlightsTheCurrentLanguageAndReturnsToSettings)
{
    AppHarness h(Makers());
    PastIntro(h);
    // Opened from the menu before any choice: the language in force is highlighted anyway.
    h.app->ShowLanguage(false);
    h.Frame();
    EXPECT_EQ(HighlightedTiles(h), std::vector<Language>{Language::EN});
    EXPECT_TRUE(h.Shows("<"));
    EXPECT_TRUE(h.Shows("Language"));

    ASSERT_TRUE(h.Tap("Ελληνικά"));
    EXPECT_EQ(h.app->Current(), ScreenId::Settings);
    EXPECT_EQ(state::Lang::Current(), Language::EL);
    EXPECT_EQ(base::FilePrefs(h.prefs.Path()).GetInt("lang", -1), 2);

    h.app->ShowLanguage(false);
    h.Frame();
    EXPECT_TRUE(h.Shows("Γλώσσα"));
    EXPECT_EQ(HighlightedTiles(h), std::vector<Language>{Language::EL});
    ForgetPlayed();
    ASSERT_TRUE(h.Tap("<"));
    EXPECT_EQ(h.app->Current(), ScreenId::Settings);
    EXPECT_EQ(Played(), std::vector<art::Snd>{art::Snd::Tap});
    EXPECT_EQ(state::Lang::Current(), Language::EL) << "going back changes nothing";

    // Set directly, without a tap on the screen: the heading has to follow the language in force
    // at the time the screen is built.
    state::Lang::Set(Language::SQ);
    h.app->ShowLanguage(false);
    h.Frame();
    EXPECT_TRUE(h.Shows("Gjuha"));
}

TEST_F(LanguageScreenTest, TurningRebuildsInTheSameModeAndShape)
{
    struct Shape {
        int w, h;
        float tileW, tileH;
        bool tilesInARow;
    };
    // Portrait stacks wide tiles of 300 by 76 in a column; landscape puts narrower, taller ones of
    // 190 by 130 side by side.
    const Shape portrait{1080, 2340, 300, 76, false}, landscape{2340, 1080, 190, 130, true};
    for (bool first : {true, false}) {
        SCOPED_TRACE(first ? "first run" : "revisit");
        AppHarness h(Makers());
        PastIntro(h);
        if (!first) {
            h.app->ShowLanguage(false);
            h.Frame();
        }
        const ScreenId key = first ? ScreenId::FirstLanguage : ScreenId::Language;
        for (const Shape& shape : {landscape, portrait}) {
            SCOPED_TRACE(std::to_string(shape.w) + "x" + std::to_string(shape.h));
            h.Turn(shape.w, shape.h);
            EXPECT_EQ(h.app->Current(), key);
            EXPECT_EQ(h.Shows("<"), !first);
            // SQ, EN, EL in order, 12 apart.
            const ui::Rect sq = TileOf(h, Language::SQ).LayoutRect();
            const ui::Rect en = TileOf(h, Language::EN).LayoutRect();
            const ui::Rect el = TileOf(h, Language::EL).LayoutRect();
            EXPECT_FLOAT_EQ(sq.W, shape.tileW);
            EXPECT_FLOAT_EQ(sq.H, shape.tileH);
            // Compares neighbours only. In landscape the left edges lie 190 + 12 = 202 apart at
            // equal height; in portrait the tops lie 76 + 12 = 88 apart at equal X.
            for (auto [a, b] : {std::pair{sq, en}, std::pair{en, el}}) {
                if (shape.tilesInARow) {
                    EXPECT_FLOAT_EQ(b.X - a.X, shape.tileW + 12);
                    EXPECT_FLOAT_EQ(b.Y, a.Y);
                } else {
                    EXPECT_FLOAT_EQ(b.Y - a.Y, shape.tileH + 12);
                    EXPECT_FLOAT_EQ(b.X, a.X);
                }
            }
            // The block of headings, tiles and note sits in the middle of the page's width
            // and of the free height.
            const ui::Rect page = h.app->Frame().Child(0).LayoutRect();
            const ui::Rect tiles = h.app->Root().Find("tiles")->LayoutRect();
            EXPECT_NEAR(tiles.X + tiles.W / 2, page.X + page.W / 2, 0.5);
            ui::Label* top = ui::FindLabel(h.app->Root(), "Zgjidh gjuhën");
            ui::Label* bottom = ui::FindLabel(h.app->Root(), "Italiano · Deutsch · Français · …");
            // The free height starts below the safe area on a first run, but below the back bar on
            // a revisit, and ends above the bottom safe area in both. Equal gaps mean the block is
            // centred in it.
            const float above =
                top->LayoutRect().Y - (first ? page.Y + app::App::SafeTop()
                                             : Bottom(h.app->Root().Find("backbar")->LayoutRect()));
            const float below =
                Bottom(page) - app::App::SafeBottom() - Bottom(bottom->LayoutRect());
            EXPECT_NEAR(above, below, 0.5);
        }
    }
}

TEST_F(LanguageScreenTest, BadgeColours)
{
    using screens::LanguageScreen;
    EXPECT_EQ(LanguageScreen::BadgeColor(Language::SQ), base::Color::Bytes(200, 30, 45));
    EXPECT_EQ(LanguageScreen::BadgeColor(Language::EN), base::Color::Bytes(40, 60, 140));
    EXPECT_EQ(LanguageScreen::BadgeColor(Language::EL), base::Color::Bytes(13, 94, 175));
    // A value outside the three languages gets the same colour as English.
    EXPECT_EQ(LanguageScreen::BadgeColor(static_cast<Language>(7)),
              base::Color::Bytes(40, 60, 140));
}
