/*
 * Checks the main menu in the real shell: where its buttons lead, the rules sheet, the texts in
 * three languages, the top bar, and the fit on several screen shapes. An OnMenu boots the app,
 * sets the language and shows the menu; a test then taps by text or by position and reads the
 * element tree. Settings, wins and points changed afterwards reach the page when Show is called
 * again. The counter of menus built tells a fresh menu from one that was kept.
 */
#include "screens/MenuScreen.h"

#include "app/UI.h"
#include "art/Sfx.h"
#include "base/SoundOutput.h"
#include "state/Lang.h"
#include "state/Settings.h"
#include "state/Store.h"
#include "ui/Label.h"

#include "support/AppHarness.h"
#include "support/FakeScreens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using screens::MenuScreen;
using state::Language;
using testing_support::AppHarness;
using testing_support::FakeScreens;

namespace {

// The real menu in the real shell, shown in a language; every other screen is a stand-in.
struct OnMenu {
    // The language is set after the harness has booted and before the menu is shown, because the
    // menu takes its texts from the language in force when it is built. Exactly one menu has been
    // built when the constructor ends.
    explicit OnMenu(Language lang = Language::EN, int width = 1080, int height = 2340,
                    art::Brand::ImagePtr logo = nullptr)
        : h(fakes.Makers(Makers(menus, std::move(logo))), width, height)
    {
        state::Lang::Set(lang);
        Show();
    }

    static app::ScreenRegistry Makers(int& built, art::Brand::ImagePtr logo)
    {
        app::ScreenRegistry r;
        r.Register(app::ScreenId::Menu, [&built, logo] {
            ++built;
            return std::make_unique<MenuScreen>(false, logo);
        });
        return r;
    }

    // Goes to the menu anew even when it is already on show, which is how tests get a page with
    // changed settings.
    void Show()
    {
        h.app->ShowMenu();
        h.Frame();
    }
    ui::Label* Label(std::string_view text) { return ui::FindLabel(h.app->Root(), text); }
    ui::Element* Find(std::string_view name) { return h.app->Root().Find(name); }

    // How many tap sounds have played so far.
    static int Taps()
    {
        // The cast holds only while the silent output is the one in force. It records the clips
        // played by id, and a clip counts as a tap when its samples equal those of the tap sound.
        // The total keeps growing, so tests compare the counts before and after an action.
        auto& out = static_cast<base::SilentOutput&>(base::Sound());
        int n = 0;
        for (base::ClipId id : out.played)
            n += out.clips.at(id) == art::Sfx::ClipOf(art::Snd::Tap).Samples;
        return n;
    }

    // The counter and the fakes come before h, which is built from both.
    int menus = 0;
    FakeScreens fakes;
    AppHarness h;
};

// Collects the labels below and including root, a parent before its children. The lambda receives
// itself as an argument because it cannot call itself by name. The pointers do not own the labels
// and are good only until the page is rebuilt.
std::vector<const ui::Label*> Labels(const ui::Element& root)
{
    std::vector<const ui::Label*> out;
    auto visit = [&](auto& self, const ui::Element& e) -> void {
        if (auto* label = dynamic_cast<const ui::Label*>(&e))
            out.push_back(label);
        for (const auto& child : e.Children())
            self(self, *child);
    };
    visit(visit, root);
    return out;
}

// The slack absorbs rounding in the layout. With an outer right edge at 100, an inner one at
// 100.005 still passes and one at 100.02 does not; touching edges count as inside.
bool Inside(const ui::Rect& inner, const ui::Rect& outer, float slack = 0.01f)
{
    return inner.X >= outer.X - slack && inner.Y >= outer.Y - slack &&
           inner.X + inner.W <= outer.X + outer.W + slack &&
           inner.Y + inner.H <= outer.Y + outer.H + slack;
}

// The texts of the menu in one language.
struct Texts {
    // The rows below fill these fields by position, so a new field needs its text at the same
    // place in each language.
    Language Lang;
    const char *Subtitle, *Online, *Friends, *Computer, *OnlineToast, *FriendsToast;
    const char *Shop, *Ranking, *Rules, *Settings, *RankingToast, *Wins, *Code, *Close;
    const char *FirstRule, *LastRule;
};

const Texts AllTexts[] = {
    {Language::SQ, "Loja e letrave shqiptare", "Luaj online · 4 lojtarë",
     "Luaj me shokët · dhomë me kod", "Kundër kompjuterit",
     "Loja online vjen në hapin e ardhshëm (Firebase).", "Dhomat me kod vijnë në hapin e ardhshëm.",
     "Dyqani", "Renditja", "Rregullat", "Cilësimet", "Renditja vjen me online.", "Fitore: 0", "SQ",
     "Mbyll", "• 4 lojtarë, 54 letra (dy jokerë).",
     "• Pas dorës, i fundit i jep letrën më të lartë të parit dhe merr një letër të ulët."},
    {Language::EN, "The Albanian card game", "Play online · 4 players",
     "Play with friends · room code", "Versus the computer",
     "Online play comes in the next step (Firebase).", "Room codes come in the next step.", "Shop",
     "Ranking", "Rules", "Settings", "Ranking arrives with online play.", "Wins: 0", "EN", "Close",
     "• 4 players, 54 cards (two jokers).",
     "• After a hand, last place gives their highest card to first place and gets a low card."},
    {Language::EL, "Το αλβανικό χαρτοπαίγνιο", "Παίξε online · 4 παίκτες",
     "Παίξε με φίλους · κωδικός δωματίου", "Εναντίον υπολογιστή",
     "Το online παιχνίδι έρχεται στο επόμενο βήμα (Firebase).",
     "Οι κωδικοί δωματίου έρχονται στο επόμενο βήμα.", "Κατάστημα", "Κατάταξη", "Κανόνες",
     "Ρυθμίσεις", "Η κατάταξη έρχεται με το online παιχνίδι.", "Νίκες: 0", "EL", "Κλείσιμο",
     "• 4 παίκτες, 54 φύλλα (δύο τζόκερ).",
     "• Μετά τον γύρο, ο τελευταίος δίνει το ψηλότερο φύλλο του στον πρώτο και παίρνει ένα "
     "χαμηλό."},
};

} // namespace

TEST(MenuScreen, EveryButtonAndEntryGoesWhereItShould)
{
    struct Case {
        const char* tap;
        const char* lands; // the screen on show afterwards
        const char* toast; // or null
        bool tapSound;
    };
    // The three play buttons are expected to add no tap sound, the other entries exactly one.
    // Entries that only raise a toast, and the rules, stay on the menu. The language entry lands
    // on "lang", not on "lang1", the key of the first-run screen.
    const Case cases[] = {
        {"Versus the computer", "table", nullptr, false},
        {"Play online · 4 players", "menu", "Online play comes in the next step (Firebase).",
         false},
        {"Play with friends · room code", "menu", "Room codes come in the next step.", false},
        {"Shop", "shop", nullptr, true},
        {"Ranking", "menu", "Ranking arrives with online play.", true},
        {"Settings", "settings", nullptr, true},
        {"EN", "lang", nullptr, true},    // the language screen in its revisit mode
        {"2,450", "shop", nullptr, true}, // the points pill
        {"Rules", "menu", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tap);
        OnMenu m;
        // Read after the menu is up, so that only the sound of the tap below is counted.
        const int taps = OnMenu::Taps();
        ASSERT_TRUE(m.h.Tap(c.tap));
        EXPECT_EQ(app::Key(m.h.app->Current()), c.lands);
        EXPECT_EQ(OnMenu::Taps() - taps, c.tapSound ? 1 : 0);
        if (c.toast) {
            EXPECT_TRUE(m.h.Shows(c.toast));
            EXPECT_EQ(m.menus, 1); // a toast leaves the menu as it was
        }
    }
    OnMenu m;
    m.h.Tap("Versus the computer");
    EXPECT_EQ(m.fakes.built["table.shown"], 1); // a match starts at once
}

TEST(MenuScreen, TheRulesSheetTakesEveryTapUntilClosed)
{
    OnMenu m;
    ASSERT_TRUE(m.h.Tap("Rules"));
    ASSERT_TRUE(m.h.Shows("Close"));
    ui::Element* page = m.Find("menu");
    ui::Element* sheet = m.Find("rules");
    // Walks up the parents, so an element counts as within itself, and null is within nothing.
    auto within = [](const ui::Element* e, const ui::Element* root) {
        for (; e; e = e->Parent())
            if (e == root)
                return true;
        return false;
    };

    // Whatever of the menu is under the sheet, a tap there lands on the sheet. Those taps
    // that miss its Close button change nothing.
    const int taps = OnMenu::Taps();
    // Layout rectangles are in the panel's own units, while picking and pointer events take screen
    // positions; the scale turns one into the other.
    const float scale = m.h.app->Panel().Scale();
    int tapped = 0;
    for (const ui::Label* label : Labels(*page)) {
        if (within(label, sheet))
            continue;
        SCOPED_TRACE(label->Text());
        const ui::Rect r = label->LayoutRect();
        const float x = (r.X + r.W / 2) * scale, y = (r.Y + r.H / 2) * scale;
        const ui::Element* hit = m.h.app->Panel().Pick(x, y);
        ASSERT_TRUE(within(hit, sheet));
        // A label whose centre lies under the Close button is left out, since a tap there would
        // close the sheet and end the check. The button is the parent of the label that reads
        // Close.
        if (within(hit, m.Label("Close")->Parent()))
            continue;
        m.h.app->Panel().PointerDown(x, y);
        m.h.app->Panel().PointerUp(x, y);
        m.h.Frame(0);
        ++tapped;
        EXPECT_EQ(m.h.app->Current(), app::ScreenId::Menu);
        // The same pointer as before, so the sheet was neither closed nor replaced by a new one.
        EXPECT_EQ(m.Find("rules"), sheet);
    }
    // Keeps the test from passing because the loop skipped nearly every label.
    EXPECT_GT(tapped, 10); // the buttons, the top bar, the fan
    EXPECT_EQ(OnMenu::Taps(), taps);
    EXPECT_FALSE(m.h.Shows("Online play comes in the next step (Firebase)."));

    ASSERT_TRUE(m.h.Tap("Close"));
    EXPECT_EQ(m.Find("rules"), nullptr);
    EXPECT_EQ(m.Find("menu"), page); // the same menu, not a new one
    EXPECT_EQ(m.menus, 1);
    EXPECT_TRUE(m.h.Tap("Shop"));
    EXPECT_EQ(m.h.app->Current(), app::ScreenId::Shop);
}

// A turn builds the page again from the same MenuScreen object, so the count stays at 1 and the
// open or closed state of the sheet has to survive in that object. The second turn checks that a
// closed sheet does not come back.
TEST(MenuScreen, TheRulesSheetStaysOpenWhenTheDeviceTurnsUntilClosed)
{
    OnMenu m;
    ASSERT_TRUE(m.h.Tap("Rules"));
    m.h.Turn(2340, 1080);
    EXPECT_NE(m.Find("rules"), nullptr);
    EXPECT_EQ(m.menus, 1); // the same menu, built again
    ASSERT_TRUE(m.h.Tap("Close"));
    m.h.Turn(1080, 2340);
    EXPECT_EQ(m.Find("rules"), nullptr);
    EXPECT_TRUE(m.h.Tap("Settings")); // and the menu takes taps again
}

TEST(MenuScreen, EveryTextInEveryLanguage)
{
    for (const Texts& t : AllTexts) {
        SCOPED_TRACE(t.Code);
        OnMenu m(t.Lang);
        for (const char* text :
             {"TAVREL", "A SOLVAMERE GAME", t.Subtitle, t.Online, t.Friends, t.Computer, t.Shop,
              t.Ranking, t.Rules, t.Settings, t.Wins, t.Code})
            EXPECT_TRUE(m.h.Shows(text)) << text;
        // The toasts come first and the rules last, because the open sheet would take the taps
        // meant for the other buttons. The toast that follows is the proof that the tap arrived.
        m.h.Tap(t.Online);
        EXPECT_TRUE(m.h.Shows(t.OnlineToast));
        m.h.Tap(t.Friends);
        EXPECT_TRUE(m.h.Shows(t.FriendsToast));
        m.h.Tap(t.Ranking);
        EXPECT_TRUE(m.h.Shows(t.RankingToast));

        m.h.Tap(t.Rules);
        EXPECT_TRUE(m.h.Shows(t.Close));
        // The sheet's title is a second label with the entry's text, laid over the page.
        ui::Element* sheet = m.Find("sheet");
        ASSERT_NE(sheet, nullptr);
        EXPECT_NE(ui::FindLabel(*sheet, t.Rules), nullptr);
        const auto& body = static_cast<const ui::Label&>(m.Find("rules-text")->Child(0));
        const std::string& text = body.Text();
        std::vector<std::string> lines;
        // Splits the text at line breaks. For "a\nb", of length 3, it takes "a" from 0 to 1, then
        // "b" from 2 to 3, where the failed search is cut back to the length; at becomes 4 and the
        // loop ends. A break at the very end would add an empty line and upset the count of eight.
        for (std::size_t at = 0; at <= text.size();) {
            const std::size_t end = std::min(text.find('\n', at), text.size());
            lines.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        ASSERT_EQ(lines.size(), 8u);
        EXPECT_EQ(lines.front(), t.FirstRule);
        EXPECT_EQ(lines.back(), t.LastRule);
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the line begins with a bullet.
        for (const std::string& line : lines)
            EXPECT_EQ(line.rfind("• ", 0), 0u) << line;
        EXPECT_NE(text.find("3♠"), std::string::npos);
        EXPECT_NE(text.find("31, 41...)"), std::string::npos);
    }
}

TEST(MenuScreen, TheTopBarShowsWhoIsPlaying)
{
    struct Case {
        Language lang;
        const char* name;
        const char* initial;
    };
    // With no name set, the initial comes from the default name of each language. The names with ë
    // and έ start with letters of two bytes in UTF-8, so both taking the first letter and making
    // it a capital have to work on whole characters.
    const Case cases[] = {
        {Language::SQ, "", "T"},      {Language::EN, "", "Y"},      {Language::EL, "", "Ε"},
        {Language::EN, "ëlira", "Ë"}, {Language::EN, "έλενα", "Έ"}, {Language::EN, "zana", "Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OnMenu m(c.lang);
        state::Settings::SetPlayerName(c.name);
        state::Settings::SetWins(3);
        m.Show();
        const ui::Element& avatar = *m.Find("avatar");
        ASSERT_EQ(avatar.ChildCount(), 1u);
        EXPECT_EQ(static_cast<const ui::Label&>(avatar.Child(0)).Text(), c.initial);
        EXPECT_TRUE(m.h.Shows(state::Settings::DisplayName()));
        EXPECT_TRUE(m.h.Shows(std::string(state::Lang::Tr("Fitore: ", "Wins: ", "Νίκες: ")) + "3"));
    }

    // An avatar colour bought and equipped in the shop shows at the next build.
    OnMenu m;
    const state::Item* red = nullptr;
    for (const state::Item* item : state::Store::In(state::Category::Avatars))
        if (item->Id == "av_red")
            red = item;
    // Fatal, because the item is dereferenced in the purchase below.
    ASSERT_NE(red, nullptr);
    // An empty result means the purchase went through. No separate call equips the colour: buying
    // it is enough for the next build to show it.
    ASSERT_FALSE(state::Store::TryBuy(*red).has_value());
    m.Show();
    const ui::Element& avatar = *m.Find("avatar");
    EXPECT_EQ(avatar.Style().Background, base::Color::Bytes(200, 55, 45));
    EXPECT_EQ(avatar.Style().BorderColor.Top, base::Color::Bytes(246, 239, 223));
    EXPECT_EQ(avatar.Child(0).Style().TextColor, base::Color::Bytes(246, 239, 223));
}

TEST(MenuScreen, ALongNameAndALargeBalanceKeepTheTopBarApart)
{
    for (auto [w, hgt] : {std::pair{1080, 2340}, std::pair{2340, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(hgt));
        OnMenu m(Language::EN, w, hgt);
        state::Settings::SetPlayerName("WWWWWWWWWWWW"); // the longest name the settings take
        state::Settings::SetWins(123456);
        m.h.app->SetPoints(9999999);
        m.Show();
        const ui::Element& bar = *m.Find("topbar");
        const ui::Rect right = bar.Child(1).LayoutRect();
        // The name is cut off where its column ends, before the badge.
        const ui::Rect column = m.Find("who")->LayoutRect();
        // The label itself may be wider than its column, so the column is what gets measured,
        // together with the clipping that hides the rest of the name.
        EXPECT_EQ(m.Find("who")->Style().Overflow, ui::OverflowMode::Hidden);
        EXPECT_LE(column.X + column.W, right.X + 0.01f);
        EXPECT_GE(column.W, 60); // enough to read the start of the name
        EXPECT_TRUE(Inside(right, bar.LayoutRect()));
    }
}

TEST(MenuScreen, TheStudioMarkStandsAtTheFootOfThePortraitPageOnly)
{
    auto logo = std::make_shared<ui::Image>(4, 4, std::vector<std::uint8_t>(64, 200));
    struct Case {
        const char* name;
        int w, h;
        art::Brand::ImagePtr logo;
        bool credit, image;
    };
    // In portrait the logo takes the place of the credit line, so exactly one of them is on show;
    // in landscape neither is, whether or not there is a logo.
    const Case cases[] = {
        {"portrait, no logo", 1080, 2340, nullptr, true, false},
        {"portrait, logo", 1080, 2340, logo, false, true},
        {"landscape, no logo", 2340, 1080, nullptr, false, false},
        {"landscape, logo", 2340, 1080, logo, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OnMenu m(Language::EN, c.w, c.h, c.logo);
        EXPECT_EQ(m.h.Shows("A SOLVAMERE GAME"), c.credit);
        ui::Element* image = m.Find("studio-logo");
        ASSERT_EQ(image != nullptr, c.image);
        if (image) {
            EXPECT_EQ(image->LayoutRect().W, 120);
            EXPECT_EQ(image->LayoutRect().H, 80);
            EXPECT_FLOAT_EQ(image->Style().Opacity, 0.9f);
            EXPECT_LT(image->LayoutRect().Y, m.Find("nav")->LayoutRect().Y);
        }
    }
}

TEST(MenuScreen, EverythingFitsOnEveryScreenShapeInEveryLanguage)
{
    // The third shape, 1600 by 2000, is nearly square: a portrait page with much less height for
    // its width than a phone's.
    for (auto [w, hgt] : {std::pair{1080, 2340}, std::pair{2340, 1080}, std::pair{1600, 2000}}) {
        for (const Texts& t : AllTexts) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(hgt) + " " + t.Code);
            OnMenu m(t.Lang, w, hgt);
            const ui::Rect frame = m.h.app->Frame().LayoutRect();
            const ui::Rect page = m.Find("menu")->LayoutRect();
            // The page without the safe areas at its top and bottom, where nothing that has to be
            // read may stand.
            const ui::Rect inner = {page.X, page.Y + app::App::SafeTop(), page.W,
                                    page.H - app::App::SafeTop() - app::App::SafeBottom()};

            // Every label lies on the page and inside its own parent (a button's label
            // inside the button); the fan's cards stay inside the page.
            for (const ui::Label* label : Labels(*m.Find("menu"))) {
                SCOPED_TRACE(label->Text());
                EXPECT_TRUE(Inside(label->LayoutRect(), inner));
                // Only labels directly inside a button or a navigation entry are held to their
                // parent's bounds; the others need only stay on the page.
                const std::string& holder = label->Parent()->Name();
                if (holder == "button" || holder == "nav-item") {
                    EXPECT_TRUE(Inside(label->LayoutRect(), label->Parent()->LayoutRect()));
                }
            }
            EXPECT_TRUE(Inside(page, frame));
            // The rows do not run into each other: top bar, fan, buttons, navigation.
            const float barBottom =
                m.Find("topbar")->LayoutRect().Y + m.Find("topbar")->LayoutRect().H;
            EXPECT_LE(barBottom, m.Find("fan")->LayoutRect().Y + 0.01f);
            const ui::Rect plays = m.Find("plays")->LayoutRect();
            EXPECT_LE(plays.Y + plays.H, m.Find("nav")->LayoutRect().Y + 0.01f);
            // The navigation ends exactly at the lower edge of the usable area, so it has to match
            // from both sides, not merely fit.
            EXPECT_NEAR(m.Find("nav")->LayoutRect().Y + m.Find("nav")->LayoutRect().H,
                        inner.Y + inner.H, 0.01);

            // The rules sheet shows all its lines above its button, and fits the screen.
            m.h.Tap(t.Rules);
            const ui::Rect clip = m.Find("rules-text")->LayoutRect();
            EXPECT_TRUE(Inside(m.Find("rules-text")->Child(0).LayoutRect(), clip));
            const ui::Label& close = *m.Label(t.Close);
            EXPECT_LE(clip.Y + clip.H, close.Parent()->LayoutRect().Y + 0.01f);
            EXPECT_TRUE(Inside(m.Find("sheet")->LayoutRect(), inner));
        }
    }
}
