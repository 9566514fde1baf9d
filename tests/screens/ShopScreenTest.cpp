/*
 * Runs the real shop inside the app harness, with fakes for the other screens, and checks its
 * texts, purchases, sounds, saved state and layout. The `Shop` helper opens a tab, finds cards by
 * item id and reads button text, borders and played effects from the element tree. Tests tap
 * labels as a person would, then compare the page, the live balance and a fresh read of the
 * preferences file. The selected tab is static and outlives a screen, so the helper resets it for
 * each test. A purchase or an equip rebuilds the page, so cards are looked up again afterwards.
 */
#include "screens/ShopScreen.h"

#include "app/App.h"
#include "app/UI.h"
#include "art/Sfx.h"
#include "base/Prefs.h"
#include "state/Lang.h"
#include "state/Settings.h"
#include "ui/Label.h"

#include "support/AppHarness.h"
#include "support/FakeScreens.h"

#include "support/PlayedSounds.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using screens::ShopScreen;
using Tab = screens::ShopScreen::Tab;
using state::Language;
using testing_support::AppHarness;
using testing_support::FakeScreens;
namespace UI = app::UI;

namespace {

// Width first, then height; the second array is the same device turned.
constexpr int Portrait[] = {1080, 2340};
constexpr int Landscape[] = {2340, 1080};

// The real shop in the real app shell, every other screen a stand-in.
struct Shop {
    // `fakes` is declared before `harness`, so it is ready when its makers are passed on here. The
    // language is set in the body, before a test opens the shop, so the first shop page is already
    // built in it.
    explicit Shop(Language lang = Language::EN, int w = Portrait[0], int h = Portrait[1])
        : harness(fakes.Makers(RealShop()), w, h)
    {
        ShopScreen::SetTab(Tab::Points); // the tab is a static: tests start where a run does
        state::Lang::Set(lang);
    }

    static app::ScreenRegistry RealShop()
    {
        app::ScreenRegistry r;
        // The maker returns a new screen on every call, so nothing kept in a screen object carries
        // over to the next one; the static tab does.
        r.Register(app::ScreenId::Shop, [] { return std::make_unique<ShopScreen>(); });
        return r;
    }

    // Shows the shop on a tab, as the menu's entry would, with no sounds heard yet.
    void Open(Tab tab)
    {
        // The tab is chosen before the shop is shown, so the page is built on it. Sounds are
        // dropped last, which leaves out anything opening the shop might have played.
        ShopScreen::SetTab(tab);
        harness.app->ShowShop();
        harness.Frame(0);
        testing_support::ForgetPlayed();
    }

    ui::Element& Root() { return harness.app->Root(); }
    ui::Element& Page() { return harness.app->Frame().Child(0); }

    // The card of a catalogue item, by its id.
    ui::Element& Item(const std::string& id)
    {
        ui::Element* card = Root().Find("item-" + id);
        // An EXPECT, because the fatal ASSERT macros can't be used in a function that returns a
        // value. Falling back to the root lets the test carry on and report the missing id instead
        // of dereferencing null.
        EXPECT_NE(card, nullptr) << id;
        return card ? *card : Root();
    }
    // The text on a card's button (its last child, whose last child is the label).
    static std::string ButtonText(ui::Element& card)
    {
        // Relies on the card's structure: the button must be the last child and its label the
        // button's last child. The cast is unchecked, so a change in that order has to be followed
        // here.
        ui::Element& button = card.Child(card.ChildCount() - 1);
        return static_cast<ui::Label&>(button.Child(button.ChildCount() - 1)).Text();
    }
    static bool Marked(ui::Element& card)
    {
        // Colour alone is not enough, because the best-value pack also has a gold border, 1.5
        // wide. Only the 2-wide gold border counts as the equipped mark.
        return card.Style().BorderColor.Top == UI::Gold && card.Style().BorderWidth.Top == 2;
    }
    // The cards of the content row, in order.
    std::vector<ui::Element*> Cards()
    {
        // These pointers are borrowed from the tree and hold only while the page stands, so
        // collect them again after a tap that rebuilds it.
        std::vector<ui::Element*> out;
        for (const auto& c : Root().Find("content")->Children())
            out.push_back(c.get());
        return out;
    }

    // The effects played since the last call.
    static std::vector<art::Snd> Played()
    {
        // Copies the record before emptying it. Calling this also serves to discard sounds a test
        // doesn't care about.
        std::vector<art::Snd> played = testing_support::Played();
        testing_support::ForgetPlayed();
        return played;
    }

    // The preferences file as the next start of the game would read it.
    std::unique_ptr<base::FilePrefs> Saved()
    {
        // Opens the file anew instead of asking the running app's preferences, so a value that was
        // set but not yet written would show up as missing.
        return std::make_unique<base::FilePrefs>(harness.prefs.Path());
    }
    std::string FileText()
    {
        std::ifstream in(harness.prefs.Path());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Marks the page on show, to tell afterwards whether it was rebuilt.
    void MarkPage() { Page().SetName("page before"); }
    // A rebuilt page is a new element without the name given by MarkPage, so a changed name means
    // a rebuild. MarkPage has to be called first, on the page in question.
    bool Rebuilt() { return Page().Name() != "page before"; }

    // Must stay above `harness`: construction needs it first, and reverse destruction then removes
    // the harness before the fakes.
    FakeScreens fakes;
    AppHarness harness;
};

using Snds = std::vector<art::Snd>;

} // namespace

TEST(ShopScreenTest, EveryTextInEveryLanguage)
{
    const std::string nbsp = "\u00A0"; // the Albanian digit group separator
    struct Row {
        Language lang;
        std::vector<std::string> points, cards, tables, avatars; // besides the title, tabs, note
        std::string packToast, boughtToast, equip;
    };
    // Indexed below by the numeric value of `Language`, so the blocks must stay in the enum's
    // order: Albanian, English, Greek.
    const std::vector<std::string> common[] = {
        {"Dyqani", "Pikë", "Letrat", "Tavolinat", "Avatarët",
         "Pikët përdoren vetëm brenda lojës dhe nuk shndërrohen në para."},
        {"Shop", "Points", "Cards", "Tables", "Avatars",
         "Points are used only inside the game and cannot be cashed out."},
        {"Κατάστημα", "Πόντοι", "Φύλλα", "Τραπέζια", "Avatar",
         "Οι πόντοι χρησιμοποιούνται μόνο μέσα στο παιχνίδι και δεν ανταλλάσσονται με χρήματα."},
    };
    // Digit groups differ by language: 2800 reads with a no-break space in Albanian, as "2,800" in
    // English and as "2.800" in Greek. The euro prices are written alike in all three.
    const Row rows[] = {
        {Language::SQ,
         {"Fillestar", "Shoku", "Kompania · Më i miri", "Mbreti", "500", "2" + nbsp + "800",
          "6" + nbsp + "500", "15" + nbsp + "000", "pikë", "0,99 €", "4,99 €", "9,99 €", "19,99 €"},
         {"Klasike", "«Flori»", "Nata", "Smerald", "E zezë & ar", "Në përdorim", "800 pikë",
          "1" + nbsp + "500 pikë"},
         {"Jeshile", "E kuqe", "Blu", "Vjollcë", "E zezë", "2" + nbsp + "000 pikë"},
         {"Ari", "Flaka", "Bora", "Mbreti", "Deti", "T", "600 pikë"},
         "Modaliteti test: u shtuan 6" + nbsp + "500 pikë, pa pagesë.",
         "U blerë dhe u vendos.",
         "Përdor"},
        {Language::EN,
         {"Starter", "Buddy", "Crew · Best value", "King", "500", "2,800", "6,500", "15,000",
          "points", "0,99 €", "4,99 €", "9,99 €", "19,99 €"},
         {"Classic", "Flower", "Midnight", "Emerald", "Black & gold", "Equipped", "800 pts",
          "1,500 pts"},
         {"Green", "Red", "Blue", "Purple", "Black", "2,000 pts"},
         {"Gold", "Flame", "Snow", "Royal", "Ocean", "Y", "600 pts"},
         "Test mode: 6,500 points added, no charge.",
         "Purchased and equipped.",
         "Equip"},
        {Language::EL,
         {"Αρχάριος", "Φίλος", "Παρέα · Καλύτερη αξία", "Βασιλιάς", "500", "2.800", "6.500",
          "15.000", "πόντοι", "0,99 €", "4,99 €", "9,99 €", "19,99 €"},
         {"Κλασικό", "Λουλούδι", "Μεσάνυχτα", "Σμαράγδι", "Μαύρο & χρυσό", "Σε χρήση", "800 πόντ.",
          "1.500 πόντ."},
         {"Πράσινο", "Κόκκινο", "Μπλε", "Μωβ", "Μαύρο", "2.000 πόντ."},
         {"Χρυσό", "Φλόγα", "Χιόνι", "Βασιλικό", "Ωκεανός", "Ε", "600 πόντ."},
         "Δοκιμαστική λειτουργία: προστέθηκαν 6.500 πόντοι, χωρίς χρέωση.",
         "Αγοράστηκε και ενεργοποιήθηκε.",
         "Χρήση"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(state::Lang::Code(row.lang)));
        // A new shop for every language, since the purchases at the end of the loop body would
        // otherwise leave the 800-point back already owned for the next row.
        Shop shop(row.lang);
        const std::vector<std::string>* tabs[] = {&row.points, &row.cards, &row.tables,
                                                  &row.avatars};
        for (std::size_t tab = 0; tab < ShopScreen::Tabs.size(); ++tab) {
            shop.Open(ShopScreen::Tabs[tab]);
            for (const std::string& text : common[static_cast<int>(row.lang)])
                EXPECT_TRUE(shop.harness.Shows(text)) << "tab " << tab << ": " << text;
            for (const std::string& text : *tabs[tab])
                EXPECT_TRUE(shop.harness.Shows(text)) << "tab " << tab << ": " << text;
        }

        // Buying the pack first takes the starting 2450 to 8950, and the card back then brings it
        // to 8150.
        shop.Open(Tab::Points);
        ASSERT_TRUE(shop.harness.Tap("9,99 €"));
        EXPECT_TRUE(shop.harness.Shows(row.packToast));
        shop.Open(Tab::Cards);
        // Index 6 is the 800-point price in each `cards` list, so entries added to those lists
        // must go after it.
        ASSERT_TRUE(shop.harness.Tap(row.cards[6])); // the 800-point card back
        EXPECT_TRUE(shop.harness.Shows(row.boughtToast));
        // Buying also equips, so the classic back that was in use now offers to be equipped again.
        EXPECT_EQ(Shop::ButtonText(shop.Item("back_classic")), row.equip);
    }
}

TEST(ShopScreenTest, PurchasesFromTheStartingBalance)
{
    Shop shop;
    shop.Open(Tab::Cards);
    // The later sums depend on this balance, so the test stops here if it differs: 2450 - 1500 =
    // 950, then 950 - 800 = 150, which is too little for a 900-point back.
    ASSERT_EQ(shop.harness.app->Points(), 2450);
    EXPECT_TRUE(Shop::Marked(shop.Item("back_classic")));
    EXPECT_EQ(Shop::ButtonText(shop.Item("back_classic")), "Equipped");
    const std::pair<const char*, const char*> prices[] = {{"back_flower", "800 pts"},
                                                          {"back_night", "900 pts"},
                                                          {"back_emerald", "900 pts"},
                                                          {"back_black", "1,500 pts"}};
    for (auto [id, price] : prices) {
        EXPECT_FALSE(Shop::Marked(shop.Item(id))) << id;
        EXPECT_EQ(Shop::ButtonText(shop.Item(id)), price);
    }

    ASSERT_TRUE(shop.harness.Tap("1,500 pts"));
    EXPECT_EQ(shop.harness.app->Points(), 950);
    EXPECT_EQ(Shop::Played(), Snds{art::Snd::Win});
    EXPECT_TRUE(shop.harness.Shows("950")); // the pill of the rebuilt page
    EXPECT_TRUE(Shop::Marked(shop.Item("back_black")));
    EXPECT_EQ(Shop::ButtonText(shop.Item("back_black")), "Equipped");
    EXPECT_FALSE(Shop::Marked(shop.Item("back_classic")));
    EXPECT_EQ(Shop::ButtonText(shop.Item("back_classic")), "Equip");
    // The toast came after the rebuild, so it stays its whole time.
    shop.harness.Wait(app::App::ToastMs - 50);
    EXPECT_TRUE(shop.harness.Shows("Purchased and equipped."));
    // The two waits add up to 50 ms past the toast's time, so it is seen just before its end and
    // found gone just after.
    shop.harness.Wait(100);
    EXPECT_FALSE(shop.harness.Shows("Purchased and equipped."));

    ASSERT_TRUE(shop.harness.Tap("800 pts"));
    EXPECT_EQ(shop.harness.app->Points(), 150);
    EXPECT_TRUE(Shop::Marked(shop.Item("back_flower")));
    // Called only to empty the record, so the refused purchase below is judged by its own sound.
    Shop::Played();

    shop.MarkPage();
    // Two backs cost 900 and neither can be paid for with 150, so the tap is refused whichever
    // card it lands on.
    ASSERT_TRUE(shop.harness.Tap("900 pts"));
    EXPECT_EQ(Shop::Played(), Snds{art::Snd::Error});
    EXPECT_TRUE(shop.harness.Shows("Not enough points."));
    // A refusal changes nothing on the cards, so only the toast appears and the marked page stays
    // in place.
    EXPECT_FALSE(shop.Rebuilt());
    EXPECT_EQ(shop.harness.app->Points(), 150);
    EXPECT_TRUE(Shop::Marked(shop.Item("back_flower")));
    EXPECT_EQ(Shop::ButtonText(shop.Item("back_night")), "900 pts");

    // Read after all three attempts, so it shows the final state: two purchases, no key for the
    // refused back, and the last one bought as the equipped item.
    auto saved = shop.Saved();
    EXPECT_EQ(saved->GetInt("points", -1), 150);
    EXPECT_EQ(saved->GetInt("own_back_black", 0), 1);
    EXPECT_EQ(saved->GetInt("own_back_flower", 0), 1);
    EXPECT_FALSE(saved->HasKey("own_back_night"));
    EXPECT_EQ(saved->GetString("eq_cards", ""), "back_flower");
}

TEST(ShopScreenTest, EquipMovesTheMarkAndCostsNothing)
{
    Shop shop;
    // Written once the harness exists but before the tab is opened, so the first build of the page
    // already treats the blue table as owned.
    base::Preferences().SetInt("own_tbl_blue", 1); // bought in an earlier run
    shop.Open(Tab::Tables);
    EXPECT_EQ(Shop::ButtonText(shop.Item("tbl_blue")), "Equip");

    // The equipped item's button and the balance pill are display only.
    shop.MarkPage();
    // The tap itself must succeed, meaning the label was there to be tapped; the checks after the
    // loop show that it had no effect.
    for (const char* shown : {"Equipped", "2,450"})
        ASSERT_TRUE(shop.harness.Tap(shown)) << shown;
    EXPECT_FALSE(shop.Rebuilt());
    EXPECT_EQ(Shop::Played(), Snds{});

    // Only the blue table is owned without being in use; the green one is equipped and the others
    // show prices, so this label belongs to one card.
    ASSERT_TRUE(shop.harness.Tap("Equip"));
    // Equipping has its own sound, different from the one a purchase plays.
    EXPECT_EQ(Shop::Played(), Snds{art::Snd::Card});
    EXPECT_TRUE(Shop::Marked(shop.Item("tbl_blue")));
    EXPECT_EQ(Shop::ButtonText(shop.Item("tbl_blue")), "Equipped");
    EXPECT_FALSE(Shop::Marked(shop.Item("tbl_green")));
    EXPECT_EQ(Shop::ButtonText(shop.Item("tbl_green")), "Equip");
    EXPECT_EQ(shop.harness.app->Points(), 2450);
    EXPECT_EQ(shop.Saved()->GetString("eq_tables", ""), "tbl_blue");
}

TEST(ShopScreenTest, PacksAddPointsForFreeAndSaturate)
{
    constexpr int Max = std::numeric_limits<int>::max();
    struct Row {
        int before;
        const char* button;
        int after;
    };
    // The third row would pass the int limit: Max - 100 plus 15,000 must stop at Max and not wrap
    // to a negative balance. The last row starts at the limit and must stay there.
    const Row rows[] = {
        {2450, "9,99 €", 8950},
        {0, "0,99 €", 500},
        {Max - 100, "19,99 €", Max}, // far past any balance a run can reach: it stays there
        {Max, "4,99 €", Max},
    };
    Shop shop;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button + std::string(" from ") + std::to_string(row.before));
        // The balance is set before the tab is opened so the page is built with it; opening also
        // clears the sounds of the previous row.
        shop.harness.app->SetPoints(row.before);
        shop.Open(Tab::Points);
        ASSERT_TRUE(shop.harness.Tap(row.button));
        EXPECT_EQ(shop.harness.app->Points(), row.after);
        EXPECT_EQ(Shop::Played(), Snds{art::Snd::Win});
        // Uses the app's own formatter, so this checks the number in the pill; the separators
        // themselves are spelled out in the text test.
        EXPECT_TRUE(shop.harness.Shows(UI::GroupDigits(row.after)));
        EXPECT_EQ(shop.Saved()->GetInt("points", -1), row.after);
    }
    // Left from the last row: the toast names the pack's full size even though the balance was
    // already at its limit and didn't grow.
    EXPECT_TRUE(shop.harness.Shows("Test mode: 2,800 points added, no charge."));
}

TEST(ShopScreenTest, OnlyTheBestValuePackIsHighlighted)
{
    Shop shop;
    shop.Open(Tab::Points);
    std::vector<ui::Element*> packs = shop.Cards();
    ASSERT_EQ(packs.size(), 4u);
    for (std::size_t i = 0; i < packs.size(); ++i) {
        SCOPED_TRACE(i);
        const ui::Style& card = packs[i]->Style();
        const ui::Style& name = packs[i]->Child(0).Style();
        // The highlighted pack is the third by position, and its name is checked as well, so
        // reordering the packs shows up here. The other three must all have the plain thin border.
        if (i == 2) {
            EXPECT_EQ(static_cast<ui::Label&>(packs[i]->Child(0)).Text(), "Crew · Best value");
            EXPECT_EQ(name.TextColor, UI::GoldLight);
            EXPECT_EQ(card.BorderWidth, ui::Sides::All(1.5f));
            EXPECT_EQ(card.BorderColor, ui::SideColors::All(UI::Gold));
        } else {
            EXPECT_EQ(name.TextColor, UI::Muted);
            EXPECT_EQ(card.BorderWidth, ui::Sides::All(1));
            EXPECT_EQ(card.BorderColor, ui::SideColors::All(UI::White(0.22f)));
        }
    }
}

TEST(ShopScreenTest, TheTabSurvivesLeavingAndTurning)
{
    Shop shop;
    shop.Open(Tab::Points);
    // Raw text is compared instead of single keys, so a tab stored under any key would be noticed.
    const std::string fileBefore = shop.FileText();
    ASSERT_TRUE(shop.harness.Tap("Tables"));
    EXPECT_EQ(Shop::Played(), Snds{art::Snd::Tap});
    EXPECT_TRUE(shop.harness.Shows("Purple"));
    EXPECT_EQ(shop.FileText(), fileBefore); // the tab is never stored

    ASSERT_TRUE(shop.harness.Tap("<"));
    EXPECT_EQ(Shop::Played(), Snds{art::Snd::Tap});
    EXPECT_EQ(shop.harness.app->Current(), app::ScreenId::Menu);
    shop.harness.app->ShowShop(); // back from the menu
    shop.harness.Frame(0);
    // Finds the chip afresh on each call, because the page is a different one after the return
    // from the menu and after the turn. The shop is reopened above without the Open helper, which
    // would set the tab itself and hide a lost one.
    auto chipOf = [&](const char* tab) -> ui::Element& {
        return *ui::FindLabel(shop.Root(), tab)->Parent();
    };
    EXPECT_EQ(chipOf("Tables").Style().Background, UI::Gold);
    EXPECT_EQ(chipOf("Points").Style().Background, UI::Transparent);
    EXPECT_TRUE(shop.harness.Shows("Purple"));

    shop.harness.Turn(Landscape[0], Landscape[1]);
    EXPECT_EQ(shop.harness.app->Current(), app::ScreenId::Shop);
    EXPECT_EQ(chipOf("Tables").Style().Background, UI::Gold);
    EXPECT_TRUE(shop.harness.Shows("Purple"));

    shop.harness.Back();
    EXPECT_EQ(shop.harness.app->Current(), app::ScreenId::Menu);
}

// Every card of every tab can be seen and tapped: in portrait two stand per line (the page
// would leave room for only one), in landscape all stand in one line; nothing runs past the
// frame or into the note, and no text is wider than the box it sits in.
TEST(ShopScreenTest, EveryCardFitsOnTheScreen)
{
    // The same font is passed to the text measurement below, which needs one to work out a label's
    // width.
    const ui::Font& font = AppHarness::Font();
    // A phone either way, and a 4:3 tablet turned, whose frame is too narrow for one line.
    struct Shape {
        const char* name;
        int w, h;
        bool oneLine;
    };
    // `oneLine` picks the row check. The turned tablet is wider than tall but not one line, so it
    // matches neither row pattern and only the bounds are checked for it.
    const Shape shapes[] = {{"portrait", Portrait[0], Portrait[1], false},
                            {"landscape", Landscape[0], Landscape[1], true},
                            {"tablet landscape", 2000, 1600, false}};
    for (Language lang : state::Lang::All) {
        for (const Shape& shape : shapes) {
            Shop shop(lang, shape.w, shape.h);
            for (std::size_t tab = 0; tab < ShopScreen::Tabs.size(); ++tab) {
                SCOPED_TRACE(std::string(state::Lang::Code(lang)) + " " + shape.name + " tab " +
                             std::to_string(tab));
                shop.Open(ShopScreen::Tabs[tab]);
                const ui::Rect frame = shop.harness.app->Frame().LayoutRect();
                const ui::Rect note = shop.Root().Find("note")->LayoutRect();
                std::vector<ui::Element*> cards = shop.Cards();
                // Keeps the loop below from passing on an empty row. The points tab has four cards
                // and the others have five.
                ASSERT_GE(cards.size(), 4u);
                for (std::size_t i = 0; i < cards.size(); ++i) {
                    const ui::Rect r = cards[i]->LayoutRect();
                    const ui::Rect first = cards[0]->LayoutRect();
                    if (shape.oneLine) {
                        EXPECT_EQ(r.Y, first.Y) << i;
                    } else if (shape.w < shape.h) { // two per line
                        // Cards pair up by index: card 3 must be level with card 2, while card 4
                        // starts a new line and must share its left edge with card 0.
                        if (i % 2 == 1)
                            EXPECT_EQ(r.Y, cards[i - 1]->LayoutRect().Y) << i;
                        else
                            EXPECT_EQ(r.X, first.X) << i;
                    }
                    EXPECT_GE(r.Y, first.Y) << i;
                    EXPECT_LE(r.X + r.W, frame.X + frame.W) << i;
                    // Cards must end above the note, and the note is held inside the frame after
                    // the loop, so together they keep the cards within the frame's height.
                    EXPECT_LE(r.Y + r.H, note.Y) << i;
                }
                EXPECT_LE(note.Y + note.H, frame.Y + frame.H);

                // Text may reach into its box's padding (the longest Greek names do), never
                // past its border.
                std::function<void(ui::Element&)> check = [&](ui::Element& e) {
                    // Only labels that may not wrap are measured, since a wrapping one can break
                    // its text over several lines to fit.
                    if (auto* label = dynamic_cast<ui::Label*>(&e);
                        label && label->Style().WhiteSpace == ui::WhiteSpaceMode::NoWrap) {
                        const ui::Element& box = *label->Parent();
                        const ui::Sides& border = box.Style().BorderWidth;
                        // Measured with no width limit, which gives the text's natural width. Only
                        // the borders are taken off the box, not its padding, and 0.01 absorbs
                        // float rounding.
                        EXPECT_LE(label->MeasureContent(&font, std::nullopt).x,
                                  box.LayoutRect().W - border.Left - border.Right + 0.01f)
                            << label->Text();
                        const ui::Rect r = label->LayoutRect();
                        EXPECT_LE(r.X + r.W, frame.X + frame.W) << label->Text();
                    }
                    for (const auto& child : e.Children())
                        check(*child);
                };
                check(shop.Page());
            }
        }
    }
}

TEST(ShopScreenTest, PreviewsFollowTheCategoryAndTheOrientation)
{
    struct Row {
        int w, h;
        float back, disc, letter; // card-back height, disc diameter, initial's font size
    };
    // Worked out for portrait: a back 82 high is 82 * 0.7 = 57.4 wide, and the cloth inside an 84
    // disc is 84 - 12 = 72. In landscape these become 33.6 and 38.
    for (const Row& row :
         {Row{Portrait[0], Portrait[1], 82, 84, 37}, Row{Landscape[0], Landscape[1], 48, 50, 22}}) {
        SCOPED_TRACE(row.w);
        Shop shop(Language::EN, row.w, row.h);
        shop.Open(Tab::Cards);
        ui::Element* back = shop.Item("back_night").Find("cardback");
        ASSERT_NE(back, nullptr);
        EXPECT_NEAR(back->LayoutRect().H, row.back, 1e-3);
        EXPECT_NEAR(back->LayoutRect().W, row.back * 0.7f, 1e-3);
        // Tied to the catalogue's order: index 2 has to be the midnight back and, further down,
        // index 6 the red table. Moving items in the catalogue means changing these numbers.
        EXPECT_EQ(back->Style().Background, state::Store::All()[2].A);

        shop.Open(Tab::Tables);
        ui::Element& wood = shop.Item("tbl_red").Find("preview")->Child(0);
        EXPECT_EQ(wood.Style().Background, UI::Wood);
        EXPECT_NEAR(wood.LayoutRect().W, row.disc, 1e-3);
        EXPECT_NEAR(wood.Child(0).LayoutRect().W, row.disc - 12, 1e-3);
        EXPECT_EQ(wood.Child(0).Style().Background, state::Store::All()[6].A);

        shop.Open(Tab::Avatars);
        ui::Element& disc = shop.Item("av_purple").Find("preview")->Child(0);
        EXPECT_NEAR(disc.LayoutRect().W, row.disc, 1e-3);
        EXPECT_EQ(disc.Style().BorderColor.Top, UI::GoldLight); // the Royal avatar's ring
        auto& letter = static_cast<ui::Label&>(disc.Child(0));
        EXPECT_EQ(letter.Text(), "Y");
        EXPECT_EQ(letter.Style().FontSize, row.letter);
        EXPECT_EQ(letter.Style().TextColor, UI::GoldLight);
    }
}

TEST(ShopScreenTest, TheAvatarInitialIsTheNamesFirstLetterInCapitals)
{
    struct Row {
        Language lang;
        const char* name;
        const char* initial;
    };
    // An empty name falls back to the default one in the current language, which is why "T" is
    // expected for Albanian. The others cover letters beyond ASCII: a final sigma becomes the
    // ordinary capital, while a digit or a letter that is already a capital stays as it is.
    const Row rows[] = {
        {Language::SQ, "", "T"},         {Language::EL, "", "Ε"},
        {Language::EN, "ëlla", "Ë"},     {Language::EN, "çlirim", "Ç"},
        {Language::EN, "ångström", "Å"}, {Language::EN, "łukasz", "Ł"},
        {Language::EN, "ńina", "Ń"},     {Language::EN, "ά", "Ά"},
        {Language::EN, "ώρα", "Ώ"},      {Language::EN, "σοφία", "Σ"},
        {Language::EN, "ς", "Σ"},        {Language::EN, "ϋ", "Ϋ"},
        {Language::EN, "ёжик", "Ё"},     {Language::EN, "ÿ", "Ÿ"},
        {Language::EN, "7even", "7"},    {Language::EN, "ẞ", "ẞ"},
    };
    Shop shop;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        state::Lang::Set(row.lang);
        state::Settings::SetPlayerName(row.name);
        // Opened after the language and name are set, so that the page is built from both; a page
        // already on show is not relied on to update.
        shop.Open(Tab::Avatars);
        auto& letter =
            static_cast<ui::Label&>(shop.Item("av_gold").Find("preview")->Child(0).Child(0));
        EXPECT_EQ(letter.Text(), row.initial);
    }
}
