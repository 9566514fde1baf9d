/*
 * Drives the real table screen inside the app shell with a simulated clock, taps and device turns,
 * then checks texts, sounds, layout, the 3D view and the saved points. The Table fixture opens a
 * seeded match, either a fixed seed or the first one whose deal fits, and PlayerStep or PlayUntil
 * carry the person's seat to the situation a test needs. Tests then wait to one millisecond short
 * of a delay, take the last one as a frame, and compare the Moves fingerprint before and after.
 * Played reads and clears a shared sound log, so a check covers only what sounded since the last
 * clearing.
 */
#include "screens/TableScreen.h"

#include "app/App.h"
#include "app/UI.h"
#include "art/Sfx.h"
#include "base/Prefs.h"
#include "game/Bot.h"
#include "game/Card.h"
#include "game/TavrelGame.h"
#include "state/Lang.h"
#include "state/Settings.h"
#include "ui/Label.h"

#include "support/AppHarness.h"
#include "support/FakeScreens.h"

#include "support/PlayedSounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using game::Card;
using game::GamePhase;
using game::TavrelGame;
using screens::TableScreen;
using state::Language;
using testing_support::AppHarness;
using testing_support::FakeScreens;
namespace UI = app::UI;

namespace {

constexpr int Portrait[] = {1080, 2340};
constexpr int Landscape[] = {2340, 1080};
constexpr double BotMs = 900;       // the normal speed
constexpr double AutoPassMs = 1100; // a person without a legal play

// The real table screen in the real app shell, every other screen a stand-in. Matches are
// seeded, so every test replays the same deals and computer choices.
struct Table {
    explicit Table(Language lang = Language::EN, int w = Portrait[0], int h = Portrait[1])
        : harness(fakes.Makers(RealTable()), w, h)
    {
        state::Lang::Set(lang);
    }

    app::ScreenRegistry RealTable()
    {
        app::ScreenRegistry r;
        // The maker holds this and reads seed only when a table is created, so one registration
        // serves every Open. It also ties the registry to this object's address, so a Table must
        // stay where it was built.
        r.Register(app::ScreenId::Table, [this] { return std::make_unique<TableScreen>(seed); });
        return r;
    }

    // Sits down at a new table with the given seed, as the menu's play button would.
    void Open(std::uint64_t matchSeed)
    {
        // The seed has to be stored before ShowTable, because the maker picks it up from here when
        // it builds the screen. Sounds made while opening are dropped at the end, so a test starts
        // with an empty log.
        seed = matchSeed;
        harness.app->ShowTable();
        harness.Frame(0);
        testing_support::ForgetPlayed();
    }
    // Sits down at the first seeded table whose deal fits.
    void OpenWhere(const std::function<bool(const TavrelGame&)>& fits)
    {
        // Seeds run from 1 to 399 and each try opens a whole new table. FAIL returns from this
        // helper only, so after a failed search the calling test runs on with the last table
        // opened.
        for (std::uint64_t s = 1; s < 400; ++s) {
            Open(s);
            if (fits(Game()))
                return;
        }
        FAIL() << "no seed gives the situation";
    }

    // Call this only while a table is open: the app's Table() is null once the menu is showing. A
    // screen of another type would make the reference cast throw.
    TableScreen& Screen() { return dynamic_cast<TableScreen&>(*harness.app->Table()); }
    const TavrelGame& Game() { return *Screen().Game(); }
    ui::Element& Root() { return harness.app->Root(); }
    ui::Element& Named(const std::string& name)
    {
        ui::Element* e = Root().Find(name);
        EXPECT_NE(e, nullptr) << name;
        // A missing name is recorded as a failure, and the root is returned so that the caller
        // still has a valid reference to go on with.
        return e ? *e : Root();
    }
    std::string Text(const std::string& name)
    {
        // The cast is unchecked, so the name must belong to a ui::Label.
        return static_cast<ui::Label&>(Named(name)).Text();
    }
    float Opacity(const std::string& name) { return Named(name).Style().Opacity; }
    // Seat 0 is the person; seats 1 to 3 are played by the computer.
    bool PersonsTurn() { return Game().Phase == GamePhase::Playing && Game().Turn == 0; }
    double Now() const { return harness.clock.NowMs(); }

    // Taps a card of the fanned hand near its left edge, the part the next card leaves
    // uncovered, as a finger would.
    void TapCard(Card c)
    {
        ui::Element& card = Named("card-" + std::to_string(c.Id()));
        // The point lies 6 units in from the card's left edge and halfway down, in the card's own
        // space. Going through the world transform keeps it on the card when the fan tilts it. In
        // a portrait hand of 14 the cards lie about 24 units apart, so 6 is well inside the
        // uncovered strip.
        const glm::vec3 at = card.WorldTransform() * glm::vec3(6, card.LayoutRect().H / 2, 1);
        // Layout units are multiplied by the panel's scale because the pointer calls take unscaled
        // panel positions.
        const float scale = harness.app->Panel().Scale();
        harness.app->Panel().PointerDown(at.x * scale, at.y * scale);
        harness.app->Panel().PointerUp(at.x * scale, at.y * scale);
        harness.Frame(0);
    }
    void Select(const std::vector<Card>& cards)
    {
        // A tap toggles a card, so the list must not repeat a card or name one that is already
        // raised. TapCard looks its element up afresh for each card, after the frame that followed
        // the previous tap.
        for (Card c : cards)
            TapCard(c);
    }

    // One step of a simple player: on its turn it plays what the computer would play in its
    // seat, or passes; it continues after a hand; otherwise it lets one frame of time pass.
    void PlayerStep()
    {
        if (harness.Shows("Continue")) {
            harness.Tap("Continue");
        } else if (PersonsTurn()) {
            // An empty result means the computer would not play here, so the person passes. The
            // ties are drawn from personRng, a generator of the fixture's own, so these choices
            // take no numbers from the table's.
            if (auto choice = game::Bot::Choose(Game(), 0, personRng)) {
                Select(*choice);
                harness.Tap("Play");
            } else {
                harness.Tap("Pass");
            }
        } else {
            harness.Frame(150); // the driver needs no finer steps than one frame
        }
    }
    // Plays along until `reached` holds; false if the match ended first.
    bool PlayUntil(const std::function<bool()>& reached)
    {
        for (int step = 0; step < 20000; ++step) {
            // The condition is tested before the phase and before any step. A condition that first
            // holds on the finished match therefore still counts, and on success the game is left
            // exactly as the condition saw it. It runs once per step, so a condition may also
            // count or check things as it goes.
            if (reached())
                return true;
            if (Game().Phase == GamePhase::GameOver)
                return false;
            PlayerStep();
        }
        return false;
    }

    // The effects played since the last call.
    static std::vector<art::Snd> Played()
    {
        std::vector<art::Snd> out = testing_support::Played();
        // Because reading also clears, tests call Played() and drop the result to discard the
        // sounds of their preparations.
        testing_support::ForgetPlayed();
        return out;
    }
    static int Count(const std::vector<art::Snd>& played, art::Snd s)
    {
        return static_cast<int>(std::count(played.begin(), played.end(), s));
    }

    // Cards held and passes so far: a fingerprint that every move changes while three or
    // more seats are in the hand (a play takes cards, a pass adds one or clears them all).
    std::pair<std::size_t, int> Moves()
    {
        // With two seats left, a pass could clear the flags at once and leave the count at 0 as
        // before, which would look like no move. That is why the fingerprint is limited to three
        // or more seats.
        int passes = 0;
        for (bool p : Game().Passed)
            passes += p;
        std::size_t cards = 0;
        for (const auto& hand : Game().Hands)
            cards += hand.size();
        return {cards, passes};
    }

    // The order of these members matters: harness is initialised last, from fakes, and is
    // destroyed first, while the seed that its table maker reads still exists.
    FakeScreens fakes;
    std::optional<std::uint64_t> seed;
    game::Random personRng{1}; // the simple player's ties
    AppHarness harness;
};

// The card ids of the hand as drawn, with their places, in drawing order.
struct Placed {
    int Id;
    float Left, Top, Rotate;
    bool Glow;
};
std::vector<Placed> Fan(ui::Element& hand)
{
    std::vector<Placed> out;
    for (const auto& child : hand.Children()) {
        const std::string& name = child->Name();
        // Searching backwards from position 0 can match only at the start, so this keeps the names
        // that begin with the prefix. For "card-17" the text from index 5 on gives the id 17.
        if (name.rfind("card-", 0) != 0)
            continue;
        const ui::Style& s = child->Style();
        // Left and Top are dereferenced unchecked, so each card needs both set. A card counts as
        // glowing only when its top border is both 3 wide and light gold, which is how the tests
        // recognise a selected card.
        out.push_back({std::stoi(name.substr(5)), *s.Left.Resolve(0), *s.Top.Resolve(0), s.Rotate,
                       s.BorderWidth.Top == 3 && s.BorderColor.Top == UI::GoldLight});
    }
    return out;
}

// ---- the person's turn ---------------------------------------------------------------------

TEST(TableScreen, PersonWhoLeadsMayPlayButNotPassAndIsNeverPassedForAutomatically)
{
    Table t;
    t.OpenWhere([](const TavrelGame& g) { return g.Turn == 0; });
    EXPECT_EQ(t.Text("turn"), "Your turn · 0 pts");
    EXPECT_EQ(t.Text("status"), "You starts with 3♠");
    EXPECT_FLOAT_EQ(t.Opacity("play"), 1.0f);
    EXPECT_FLOAT_EQ(t.Opacity("pass"), 0.45f);

    const auto before = t.Moves();
    // Over four times the automatic pass delay (4 × 1100 = 4400 ms), so a pass scheduled by
    // mistake would have run by now.
    t.harness.Wait(5000);
    EXPECT_TRUE(t.PersonsTurn());
    EXPECT_EQ(t.Moves(), before);
    EXPECT_TRUE(t.harness.Tap("Pass")); // dimmed, not disabled: the tap is ignored silently
    EXPECT_EQ(t.Moves(), before);
    EXPECT_TRUE(t.Played().empty());
}

TEST(TableScreen, HandThatCannotBeatTheTablePassesByItselfAfter1100ms)
{
    Table t;
    t.Open(3);
    // PlayUntil checks the status before each step, so it stops before PlayerStep can tap Pass
    // itself and with the whole delay still to run.
    ASSERT_TRUE(t.PlayUntil([&] { return t.Text("status") == "No legal move — passing."; }));
    ASSERT_TRUE(t.PersonsTurn());
    EXPECT_FLOAT_EQ(t.Opacity("pass"), 1.0f);
    const std::size_t cards = t.Game().Hands[0].size();
    t.Played();

    // 1099 ms must change nothing; the single millisecond after it completes the 1100.
    t.harness.Wait(AutoPassMs - 1);
    EXPECT_TRUE(t.PersonsTurn());
    t.harness.Frame(1);
    EXPECT_TRUE(t.Game().Passed[0]);
    EXPECT_EQ(t.Game().Hands[0].size(), cards);
    EXPECT_EQ(t.Text("status"), "You: pass");
    EXPECT_TRUE(t.Played().empty()); // the automatic pass is silent
}

TEST(TableScreen, PassPressedBeforeTheAutomaticPassPassesAtOnceAndTheScheduledOneNeverRuns)
{
    Table t;
    t.Open(3);
    ASSERT_TRUE(t.PlayUntil([&] { return t.Text("status") == "No legal move — passing."; }));
    t.harness.Wait(500);
    t.Played();
    ASSERT_TRUE(t.harness.Tap("Pass"));
    EXPECT_TRUE(t.Game().Passed[0]);
    EXPECT_EQ(t.Played(), std::vector<art::Snd>{art::Snd::Pass});
    ASSERT_NE(t.Game().Turn, 0);

    // A stale automatic pass would run 600 ms from now and, through the turn driver,
    // schedule a computer move of its own: the seats must move exactly a delay apart.
    const auto after = t.Moves();
    t.harness.Wait(BotMs - 1);
    EXPECT_EQ(t.Moves(), after);
    t.harness.Frame(1);
    const auto first = t.Moves();
    EXPECT_NE(first, after);
    ASSERT_NE(t.Game().Turn, 0);
    // This window covers 900 to 1799 ms after the tap. A stale pass at 600 ms would have scheduled
    // a move for 600 + 900 = 1500 ms, which would show up here.
    t.harness.Wait(BotMs - 1);
    EXPECT_EQ(t.Moves(), first);
}

TEST(TableScreen, IllegalSelectionIsRefusedInTheRefusalColourAndStaysRaised)
{
    struct Case {
        const char* what;
        std::function<std::vector<Card>(const std::vector<Card>&)> pick;
        const char* refusal;
    };
    const Case cases[] = {
        {"no cards", [](const std::vector<Card>&) { return std::vector<Card>{}; },
         "Select cards first."},
        {"without 3♠", [](const std::vector<Card>& h) { return std::vector<Card>{h.back()}; },
         "You must include 3♠."},
        {"no combination",
         [](const std::vector<Card>& h) {
             return std::vector<Card>{h.front(), h.back()};
         },
         "Invalid combination."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Table t;
        // The person must have the opening lead, since the 3♠ refusal belongs to the first play of
        // the hand.
        t.OpenWhere([](const TavrelGame& g) { return g.Turn == 0; });
        // A copy rather than a reference, so that the comparison after the refusal would notice a
        // card leaving the hand.
        const std::vector<Card> hand = t.Game().Hands[0];
        const std::vector<Card> chosen = c.pick(hand);
        t.Select(chosen);
        // Selecting made tap sounds; they are dropped so that the refusal's own sound stands
        // alone.
        t.Played();
        ASSERT_TRUE(t.harness.Tap("Play"));

        EXPECT_EQ(t.Text("status"), c.refusal);
        EXPECT_EQ(t.Named("status").Style().TextColor, base::Color::Bytes(255, 140, 120));
        EXPECT_EQ(t.Played(), std::vector<art::Snd>{art::Snd::Error});
        EXPECT_EQ(t.Game().Hands[0], hand);
        EXPECT_TRUE(t.PersonsTurn());
        // Each card of the fan is checked, not just the chosen ones: the selection must survive
        // the refusal and no other card may light up. With no cards chosen, none may glow.
        for (const Placed& p : Fan(t.Named("hand"))) {
            const bool chosenCard =
                std::any_of(chosen.begin(), chosen.end(), [&](Card k) { return k.Id() == p.Id; });
            EXPECT_EQ(p.Glow, chosenCard) << p.Id;
        }
    }
}

TEST(TableScreen, SelectedCardsStandRaisedAndATapAgainLowersThem)
{
    Table t;
    t.OpenWhere(
        [](const TavrelGame& g) { return g.Turn != 0; }); // selecting works while others think
    const Card card = t.Game().Hands[0][3];
    // Reads the fan anew on each call, so it does not depend on elements kept from before a tap.
    // The result is -1 when the card is not in the fan.
    auto top = [&] {
        for (const Placed& p : Fan(t.Named("hand")))
            if (p.Id == card.Id())
                return p.Top;
        return -1.0f;
    };
    const float resting = top();
    t.TapCard(card);
    // Top grows downwards, so a raised card has the smaller value.
    EXPECT_FLOAT_EQ(top(), resting - 22);
    EXPECT_EQ(t.Played(), std::vector<art::Snd>{art::Snd::Tap});
    t.TapCard(card);
    EXPECT_FLOAT_EQ(top(), resting);
}

TEST(TableScreen, FanIsCentredWithTheStepTheWidthAllows)
{
    struct Case {
        const char* shape;
        int w, h;
        float cardW, maxStep;
    };
    for (const Case& c : {Case{"portrait", Portrait[0], Portrait[1], 62, 46},
                          Case{"landscape", Landscape[0], Landscape[1], 50, 36}}) {
        SCOPED_TRACE(c.shape);
        Table t(Language::EN, c.w, c.h);
        // Fourteen cards make 13 gaps, the number the expected step below divides by.
        t.OpenWhere([](const TavrelGame& g) { return g.Hands[0].size() == 14; });
        ui::Element& hand = t.Named("hand");
        const float width = hand.LayoutRect().W;
        if (c.w < c.h) {
            EXPECT_FLOAT_EQ(width, 390.0f);
        }
        const std::vector<Placed> fan = Fan(hand);
        ASSERT_EQ(fan.size(), 14u);
        // The step is the widest that fits, up to a limit for each shape. In portrait (390 - 62 -
        // 12) / 13 is about 24.3, well under 46, so the width decides. The 12 units held back
        // become a margin of 6 at each end.
        const float step = std::min(c.maxStep, (width - c.cardW - 12) / 13);
        if (c.w < c.h) {
            EXPECT_NEAR(step, 24.3f, 0.01f);
        }
        for (std::size_t i = 1; i < fan.size(); ++i)
            EXPECT_NEAR(fan[i].Left - fan[i - 1].Left, step, 1e-3f);
        // The left margin must equal the right one, so first left + last left + card width gives
        // the full width. In portrait that is 6 + 322 + 62 = 390.
        EXPECT_NEAR(fan.front().Left + fan.back().Left + c.cardW, width, 1e-3f); // centred
        EXPECT_NEAR(fan.front().Rotate, -fan.back().Rotate, 1e-4f);
        // Index 6 is next to the middle of 14 cards, and a larger Top is lower on the screen.
        EXPECT_GT(fan.front().Top, fan[6].Top); // curving down towards the ends
    }
}

// ---- the computer's turns ------------------------------------------------------------------

TEST(TableScreen, ComputerSeatMovesAfterTheConfiguredDelay)
{
    struct Case {
        state::Speed speed;
        double ms;
    };
    for (const Case& c : {Case{state::Speed::Slow, 1400}, Case{state::Speed::Normal, 900},
                          Case{state::Speed::Fast, 450}}) {
        SCOPED_TRACE(c.ms);
        Table t;
        // Set before the table opens, so that the speed already holds when the first computer turn
        // starts its delay.
        state::Settings::SetSpeed(c.speed);
        t.OpenWhere([](const TavrelGame& g) { return g.Turn != 0; });
        EXPECT_EQ(t.Text("turn"), t.Game().Name(t.Game().Turn) + " is thinking…");
        EXPECT_FLOAT_EQ(t.Opacity("play"), 0.45f);
        const auto before = t.Moves();
        t.harness.Wait(c.ms - 1);
        EXPECT_EQ(t.Moves(), before);
        t.harness.Frame(1);
        EXPECT_NE(t.Moves(), before);
        EXPECT_EQ(t.Played(), std::vector<art::Snd>{art::Snd::Card}); // a lead is always a play
        // The status must begin with the name of the seat that played. That seat is taken from the
        // pile, because Turn has moved on by now.
        EXPECT_EQ(t.Text("status").rfind(t.Game().Name(t.Game().Pile.back()->Seat) + ": ", 0), 0u);
    }
}

TEST(TableScreen, LeavingWhileAComputerSeatThinksMeansItsMoveNeverRuns)
{
    struct Case {
        const char* how;
        std::function<void(Table&)> leave;
    };
    const Case cases[] = {
        {"back button", [](Table& t) { ASSERT_TRUE(t.harness.Tap("<")); }},
        {"back key", [](Table& t) { t.harness.Back(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Table t;
        t.OpenWhere([](const TavrelGame& g) { return g.Turn != 0; });
        // Half the delay leaves a move pending for 450 ms later, well within the long wait that
        // follows leaving.
        t.harness.Wait(BotMs / 2);
        c.leave(t);
        EXPECT_EQ(t.harness.app->Current(), app::ScreenId::Menu);
        EXPECT_EQ(t.harness.app->Table(), nullptr);
        t.harness.Wait(5 * BotMs);
        // The match can no longer be reached through Screen(), so the sounds are the evidence.
        // Only card and pass sounds are counted, as leaving may make sounds of its own.
        const std::vector<art::Snd> played = t.Played();
        EXPECT_EQ(t.Count(played, art::Snd::Card) + t.Count(played, art::Snd::Pass), 0);
    }
}

TEST(TableScreen, TurningTheDeviceDuringAComputerTurnMovesItAFullDelayLaterExactlyOnce)
{
    Table t;
    // Seat 3 is left out because the person follows it; from seat 1 or 2 the next seat is a
    // computer as well.
    t.OpenWhere([](const TavrelGame& g) {
        return g.Turn != 0 && g.Turn != 3;
    }); // two computer turns in a row
    const TableScreen* screen = &t.Screen();
    t.harness.Wait(600);
    t.harness.Turn(Landscape[0], Landscape[1]);
    ASSERT_EQ(&t.Screen(), screen); // the same match goes on
    EXPECT_TRUE(t.harness.Shows(t.Game().Name(t.Game().Turn) + " is thinking…"));

    const auto before = t.Moves();
    // At the turn of the device 600 of the 900 ms had gone. A timer that survived it would fire
    // 300 ms into this wait, so an unchanged table shows that the delay began again.
    t.harness.Wait(BotMs - 1);
    EXPECT_EQ(t.Moves(), before);
    t.harness.Frame(1);
    EXPECT_NE(t.Moves(), before);
    const auto once = t.Moves();
    t.harness.Wait(BotMs - 1); // the next seat's own delay
    EXPECT_EQ(t.Moves(), once);
    const std::vector<art::Snd> played = t.Played();
    EXPECT_EQ(t.Count(played, art::Snd::Card) + t.Count(played, art::Snd::Pass), 1);
}

TEST(TableScreen, ThreeDimensionalViewFollowsThePileTheTurnAndTheHands)
{
    Table t;
    t.OpenWhere([](const TavrelGame& g) { return g.Turn != 0; });
    const table3d::Table3D* view = t.Screen().View();
    ASSERT_NE(view, nullptr);
    for (int seat = 1; seat <= 3; ++seat)
        EXPECT_EQ(view->HandCount(seat),
                  static_cast<int>(t.Game().Hands[static_cast<std::size_t>(seat)].size()));
    EXPECT_EQ(view->TurnSeat(), t.Game().Turn);
    EXPECT_TRUE(view->Groups().empty());

    t.harness.Wait(BotMs);
    // An assertion that stops the test, because back() below needs a group to exist.
    ASSERT_EQ(view->Groups().size(), t.Game().Pile.size());
    EXPECT_EQ(view->Groups().back().Entry, t.Game().Pile.back());
    EXPECT_EQ(view->Flights().size(), 1u); // the new play flies in
    EXPECT_EQ(view->TurnSeat(), t.Game().Turn);
    EXPECT_TRUE(t.Screen().Animating());

    t.harness.Turn(Landscape[0], Landscape[1]); // the same view, fitted again
    EXPECT_EQ(t.Screen().View(), view);
    EXPECT_EQ(view->Groups().size(), t.Game().Pile.size());
    // Fitting the view again must not add a second root to the scene.
    EXPECT_EQ(view->Scene().FindAll("Table3DRoot").size(), 1u);
}

// ---- hands and matches ---------------------------------------------------------------------

// Advances a seeded match by single computer moves until the hand is over.
void AdvanceToHandOver(Table& t)
{
    // Each step plays one move without waiting for the clock, whichever seat is on turn. The limit
    // of 400 keeps a hand that never ends from hanging the test; callers check the phase
    // afterwards.
    for (int i = 0; i < 400 && t.Game().Phase == GamePhase::Playing; ++i)
        t.Screen().AdvanceMoves(1);
    // A frame of no duration lets the screen show the result without any delay running on.
    t.harness.Frame(0);
}

TEST(TableScreen, EndOfHandPanelListsThePlacesAndContinueShowsTheExchange)
{
    Table t;
    t.OpenWhere([](const TavrelGame&) { return true; });
    AdvanceToHandOver(t);
    ASSERT_EQ(t.Game().Phase, GamePhase::HandOver);
    EXPECT_TRUE(t.harness.Shows("Hand over"));
    const TavrelGame& g = t.Game();
    const int first = g.Order[0];
    EXPECT_TRUE(t.harness.Shows("1. " + g.Name(first)));
    EXPECT_TRUE(
        t.harness.Shows("+3   (" + std::to_string(g.Total[static_cast<std::size_t>(first)]) + ")"));
    EXPECT_TRUE(t.harness.Shows("4. " + g.Name(g.Order[3])));
    EXPECT_TRUE(t.harness.Shows("+0   (0)"));
    // The reward line belongs to the end of a match, so it must be absent after a single hand.
    EXPECT_FALSE(t.harness.Shows("Reward: +20 pts"));
    EXPECT_EQ(t.Text("turn"), "");
    t.Played();

    ASSERT_TRUE(t.harness.Tap("Continue"));
    EXPECT_FALSE(t.harness.Shows("Hand over"));
    EXPECT_EQ(t.Game().Phase, GamePhase::Playing);
    // Checked first, because two empty texts would also satisfy the comparison below.
    ASSERT_FALSE(t.Game().ExchangeNote().empty());
    EXPECT_EQ(t.Text("status"), t.Game().ExchangeNote());
    EXPECT_TRUE(t.harness.Shows("Hand 2 · target 21 pts"));
    EXPECT_TRUE(t.Played().empty()); // a hand that ends without ending the match is silent
}

TEST(TableScreen, MatchEndPaysOnceWinOrLoseAndARebuildShowsThePanelAgain)
{
    Table t;
    bool sawWin = false, sawLoss = false;
    // These running totals start from the stored values and grow beside the app's, since all the
    // matches in the loop pay into the same account.
    int expectedPoints = state::Settings::Points(), expectedWins = state::Settings::Wins();
    // Tries seeds up to 59 and stops as soon as both a win and a loss have been seen; the
    // assertion after the loop fails if either is missing.
    for (std::uint64_t s = 1; s < 60 && !(sawWin && sawLoss); ++s) {
        t.Open(s);
        // A limit far above what a match needs, so this plays on to the end of the match in one
        // call.
        t.Screen().AdvanceMoves(1'000'000);
        t.harness.Frame(0);
        ASSERT_EQ(t.Game().Phase, GamePhase::GameOver);
        const bool won = t.Game().Winner == 0;
        (won ? sawWin : sawLoss) = true;
        expectedPoints += won ? 100 : 20;
        expectedWins += won ? 1 : 0;
        EXPECT_EQ(t.harness.app->Points(), expectedPoints);
        EXPECT_EQ(state::Settings::Wins(), expectedWins);
        EXPECT_EQ(t.Played(), std::vector<art::Snd>{won ? art::Snd::Win : art::Snd::Lose});
        EXPECT_TRUE(t.harness.Shows(t.Game().Name(t.Game().Winner) + " won the game!"));
        EXPECT_TRUE(t.harness.Shows(won ? "Reward: +100 pts" : "Reward: +20 pts"));

        // A turn of the device rebuilds the same finished match: the panel again, no pay.
        t.harness.Turn(Landscape[0], Landscape[1]);
        EXPECT_TRUE(t.harness.Shows(t.Game().Name(t.Game().Winner) + " won the game!"));
        t.harness.Turn(Portrait[0], Portrait[1]);
        EXPECT_TRUE(t.harness.Shows("Play again"));
        EXPECT_EQ(t.harness.app->Points(), expectedPoints);
        EXPECT_EQ(state::Settings::Wins(), expectedWins);
        EXPECT_TRUE(t.Played().empty());
    }
    ASSERT_TRUE(sawWin && sawLoss);

    // Reads the preferences file afresh, so the totals must have been written out and not just
    // held in memory. The default of -1 tells a missing entry from a stored zero.
    base::FilePrefs saved(t.harness.prefs.Path());
    EXPECT_EQ(saved.GetInt("points", -1), expectedPoints);
    EXPECT_EQ(saved.GetInt("wins", -1), expectedWins);

    // Kept for its address only; the screen behind it may be gone after the tap.
    const TableScreen* finished = &t.Screen();
    ASSERT_TRUE(t.harness.Tap("Play again"));
    t.harness.Frame(16);
    EXPECT_NE(t.harness.app->Table(), nullptr);
    EXPECT_NE(&t.Screen(), finished);
    EXPECT_EQ(t.Game().Phase, GamePhase::Playing);
    EXPECT_TRUE(t.harness.Shows("Hand 1 · target 21 pts"));
    ASSERT_TRUE(t.harness.Tap("<"));
    EXPECT_EQ(t.harness.app->Current(), app::ScreenId::Menu);
}

TEST(TableScreen, WholeMatchPlayedThroughTheScreensOwnButtons)
{
    Table t;
    state::Settings::SetSpeed(state::Speed::Fast);
    const int points = state::Settings::Points();
    t.Open(11);
    int hands = 1;
    // The condition runs before every step, so the game's consistency is checked in each state on
    // the way. PlayerStep taps Continue in the same step in which it is seen, so each finished
    // hand adds one to the count.
    ASSERT_TRUE(t.PlayUntil([&] {
        EXPECT_TRUE(t.Game().IsConsistent());
        if (t.harness.Shows("Continue"))
            ++hands;
        return t.harness.Shows("Play again");
    }));
    EXPECT_EQ(t.Game().Phase, GamePhase::GameOver);
    EXPECT_GT(hands, 1);
    // HandNo counts from zero while the heading counts from one: HandNo 0 reads "Hand 1".
    EXPECT_TRUE(t.harness.Shows("Hand " + std::to_string(t.Game().HandNo + 1) + " · target " +
                                std::to_string(t.Game().Target) + " pts"));
    EXPECT_EQ(state::Settings::Points(), points + (t.Game().Winner == 0 ? 100 : 20));
    ASSERT_TRUE(t.harness.Tap("Menu"));
    EXPECT_EQ(t.harness.app->Current(), app::ScreenId::Menu);
}

// ---- texts and layout ----------------------------------------------------------------------

TEST(TableScreen, TextsInEveryLanguage)
{
    struct Case {
        Language lang;
        const char* pass;
        const char* play;
        const char* subtitle;
        const char* thinking;
        const char* cards;
    };
    const Case cases[] = {
        {Language::SQ, "Paso", "Luaj", "Dora 1 · synimi 21 pikë", " po mendon…", " letra"},
        {Language::EN, "Pass", "Play", "Hand 1 · target 21 pts", " is thinking…", " cards"},
        {Language::EL, "Πάσο", "Παίξε", "Γύρος 1 · στόχος 21 πόντοι", " σκέφτεται…", " φύλλα"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pass);
        Table t(c.lang);
        t.OpenWhere([](const TavrelGame& g) { return g.Turn != 0; });
        EXPECT_TRUE(t.harness.Shows(c.pass));
        EXPECT_TRUE(t.harness.Shows(c.play));
        EXPECT_TRUE(t.harness.Shows("TAVREL"));
        EXPECT_TRUE(t.harness.Shows(c.subtitle));
        EXPECT_EQ(t.Text("turn"), t.Game().Name(t.Game().Turn) + c.thinking);
        for (int seat = 1; seat <= 3; ++seat)
            EXPECT_TRUE(t.harness.Shows(
                std::to_string(t.Game().Hands[static_cast<std::size_t>(seat)].size()) + c.cards));
    }
}

TEST(TableScreen, BadgesShowWhoActsWhoPassedAndTheirPoints)
{
    Table t;
    t.Open(5);
    ASSERT_TRUE(t.PlayUntil([&] {
        const TavrelGame& g = t.Game();
        // Waits until another computer seat is on turn while seat 1 has passed but still holds
        // cards. Turn is then 2 or 3, so its badge exists and seat 1's ring must be unlit.
        return g.Turn != 0 && g.Turn != 1 && g.Passed[1] && !g.Out[1];
    }));
    const TavrelGame& g = t.Game();
    ui::Element& thinking = t.Named("seat" + std::to_string(g.Turn));
    // The badge's first child is the ring, tinted while the seat acts, and the ring's own first
    // child carries the gold border.
    ui::Element& ring = thinking.Child(0);
    EXPECT_EQ(ring.Style().Background, UI::WithAlpha(UI::GoldLight, 0.35f));
    EXPECT_EQ(ring.Child(0).Style().BorderColor.Top, UI::GoldLight);
    EXPECT_EQ(t.Named("seat1").Child(0).Style().Background, UI::Transparent);
    EXPECT_TRUE(t.harness.Shows(std::to_string(g.Hands[1].size()) + " cards · pass"));
    EXPECT_TRUE(t.harness.Shows(std::to_string(g.Total[1]) + " pts"));
    EXPECT_NE(ui::FindLabel(t.Named("seat2"), "A"), nullptr); // Alkid's avatar letter
}

TEST(TableScreen, LandscapeTurnLineWrapsInsideItsColumn)
{
    Table t(Language::EL, Landscape[0], Landscape[1]);
    t.OpenWhere([](const TavrelGame& g) { return g.Turn == 3; }); // "Dritan σκέφτεται…"
    ui::Label& turn = static_cast<ui::Label&>(t.Named("turn"));
    const ui::Rect line = turn.LayoutRect();
    const ui::Rect column = turn.Parent()->LayoutRect();
    EXPECT_GE(line.X, column.X);
    EXPECT_LE(line.X + line.W, column.X + column.W + 0.01f);
    // The bounds above would also hold for a text that fits on one line, so the line count is what
    // shows that it wrapped.
    EXPECT_GT(turn.Layout(t.harness.Font()).Lines.size(), 1u);
}

} // namespace
