/*
 * Builds the table page and redraws it from the match its turn driver runs. Build creates the
 * elements and keeps raw pointers to those that change; Render and its helpers fill them from the
 * match. Taps go to the driver, which changes the match and reports back through On, where sounds,
 * selection, redraw and results overlay are handled. Build has to run before the first Shown,
 * because the drawing code writes through those pointers. The 3D view is made by the first Build,
 * survives later ones and goes in Dispose.
 */
#include "screens/TableScreen.h"

#include "app/UI.h"
#include "art/Sfx.h"
#include "state/Lang.h"
#include "state/Settings.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace screens {

namespace UI = app::UI;
using app::App;
using game::GamePhase;
using state::Lang::Tr;

namespace {

// A refused play of the person is written in this colour until the next redraw.
constexpr base::Color RefusalColor = base::Color::Bytes(255, 140, 120);

// Joins the pieces in order with nothing between them. The views may point into temporaries such
// as std::to_string results, which live until the full expression of the call ends.
std::string Join(std::initializer_list<std::string_view> parts)
{
    std::string out;
    for (std::string_view p : parts)
        out += p;
    return out;
}

// The 3D view animates on the same clock as the UI it sits behind.
class FrameClock final : public base::Clock {
  public:
    // Falls back to 0 while no app exists, so the clock can be read without one.
    double NowMs() const override { return App::Exists() ? App::I().Panel().NowMs() : 0.0; }
};

// The static is constructed on the first call and lives until the process ends, so the reference
// handed to the 3D view stays valid for the whole life of the view.
const base::Clock& AppFrameClock()
{
    static FrameClock clock;
    return clock;
}

} // namespace

const base::Color TableScreen::AvatarColors[4] = {
    base::Color::Bytes(227, 182, 92),
    base::Color::Bytes(61, 107, 140),
    base::Color::Bytes(122, 92, 58),
    base::Color::Bytes(110, 80, 140),
};

// ---- life cycle ----------------------------------------------------------------------------

TableScreen::TableScreen(std::optional<std::uint64_t> seed)
    : driver(seed, [this](TurnEvent event) { On(event); })
{
}

TableScreen::~TableScreen() = default; // the 3D view tears itself down with tableView

// A first showing only deals: the Dealt event does the drawing. After a rebuild the new elements
// are still blank, so Render fills them before the driver resumes. The order matters because
// Resume can report an automatic pass, whose status line a later Render would overwrite.
void TableScreen::Shown(bool rebuilt)
{
    if (!rebuilt) {
        driver.Deal();
        return;
    }
    Render();
    driver.Resume();
}

void TableScreen::Back()
{
    App::I().ShowMenu();
}

// Clears alive first, so button handlers and geometry callbacks that test Live do nothing from
// here on, then stops the driver's delayed moves, then tears down the view. A second call finds no
// view and changes nothing more.
void TableScreen::Dispose()
{
    alive = false;
    driver.Stop();
    if (tableView) {
        tableView->Destroy3D();
        tableView.reset();
    }
}

// There is no view before the first Build or after Dispose, so this and the scene methods below
// each test for it.
void TableScreen::Step()
{
    if (tableView)
        tableView->Update();
}

bool TableScreen::Animating() const
{
    return tableView && tableView->Animating();
}

std::optional<double> TableScreen::NextFrameMs() const
{
    return tableView ? tableView->NextFrameMs() : std::nullopt;
}

std::optional<gfx::PixelRect> TableScreen::SceneChange(int widthPx, int heightPx)
{
    return tableView ? tableView->Change(widthPx, heightPx) : std::nullopt;
}

void TableScreen::DrawScene(int widthPx, int heightPx, std::optional<gfx::PixelRect> clip)
{
    if (tableView)
        tableView->Draw(widthPx, heightPx, clip);
}

// ---- layout --------------------------------------------------------------------------------

namespace {

// The elements both orientations have, before they are arranged.
struct Parts {
    // Each pointer owns its element until an arrange function moves it into the page. Moving a
    // unique_ptr leaves the element where it is, so the raw pointers Build took beforehand stay
    // valid.
    UI::ElementPtr back, title, subtitle, oppTop, oppLeft, oppRight, tableBox, status, turn, hand,
        pass, play;
};

// One centred column, from the top bar down to the buttons.
void ArrangePortrait(ui::Element& root, Parts p)
{
    auto bar = UI::Row();
    bar->Style().JustifyContent = ui::Justify::SpaceBetween;
    bar->Style().Padding.Left = bar->Style().Padding.Right = 16.0f;
    bar->Add(std::move(p.back));
    auto titles = UI::Col();
    titles->Add(std::move(p.title));
    titles->Add(std::move(p.subtitle));
    bar->Add(std::move(titles));
    bar->New().Style().Width = 44.0f; // balances the back button
    root.Add(std::move(bar));

    root.Add(std::move(p.oppTop));

    auto middle = UI::Row();
    // The middle row takes the height that the other rows leave over; inside it the table box
    // takes the width left between the two side seats.
    middle->Style().Grow = 1;
    middle->Style().JustifyContent = ui::Justify::SpaceBetween;
    middle->Style().Padding.Left = middle->Style().Padding.Right = 8.0f;
    middle->Add(std::move(p.oppLeft));
    middle->Add(std::move(p.tableBox));
    middle->Add(std::move(p.oppRight));
    root.Add(std::move(middle));

    p.status->Style().Margin.Left = p.status->Style().Margin.Right = 16.0f;
    root.Add(std::move(p.status));
    p.turn->Style().Margin.Top = 4.0f;
    root.Add(std::move(p.turn));
    root.Add(std::move(p.hand));

    auto buttons = UI::Row();
    buttons->Style().Padding.Left = buttons->Style().Padding.Right = 20.0f;
    buttons->Style().Margin.Top = 6.0f;
    p.pass->Style().Grow = 1;
    // Spare width is shared 1 to 1.4, so Play gains 14 units for every 10 that Pass gains.
    p.play->Style().Grow = 1.4f;
    p.play->Style().Margin.Left = 12.0f;
    buttons->Add(std::move(p.pass));
    buttons->Add(std::move(p.play));
    root.Add(std::move(buttons));
}

// A low top bar, the seats around the table in the middle, and one bottom row: the turn
// line and Pass, the hand, Play.
void ArrangeLandscape(ui::Element& root, Parts p)
{
    auto bar = UI::Row();
    bar->Style().JustifyContent = ui::Justify::FlexStart;
    bar->Style().Padding.Left = bar->Style().Padding.Right = 8.0f;
    bar->Add(std::move(p.back));
    auto titles = UI::Row();
    titles->Style().Margin.Left = 12.0f;
    titles->Add(std::move(p.title));
    p.subtitle->Style().Margin.Left = 12.0f;
    titles->Add(std::move(p.subtitle));
    bar->Add(std::move(titles));
    root.Add(std::move(bar));

    auto middle = UI::Row();
    middle->Style().Grow = 1;
    middle->Style().Padding.Left = middle->Style().Padding.Right = 8.0f;
    middle->Add(std::move(p.oppLeft));
    auto centre = UI::Col();
    centre->Style().Grow = 1;
    // Stretching gives this column the full height of the row. The table box grows along the
    // column, so without that height it would have nothing to grow into.
    centre->Style().AlignSelf = ui::Align::Stretch;
    centre->Add(std::move(p.oppTop));
    centre->Add(std::move(p.tableBox));
    centre->Add(std::move(p.status));
    middle->Add(std::move(centre));
    middle->Add(std::move(p.oppRight));
    root.Add(std::move(middle));

    auto bottom = UI::Row();
    // Matches the landscape height of 96 that Build gives the hand.
    bottom->Style().Height = 96.0f;
    bottom->Style().Padding.Left = bottom->Style().Padding.Right = 10.0f;
    auto left = UI::Col();
    left->Style().Width = 120.0f;
    // The longest turn lines ("Dritan is thinking…", the Greek ones) are wider than the
    // column: they wrap inside it instead of spilling over the hand or off the screen.
    p.turn->Style().WhiteSpace = ui::WhiteSpaceMode::Normal;
    p.turn->Style().AlignSelf = ui::Align::Stretch;
    left->Add(std::move(p.turn));
    p.pass->Style().Width = 110.0f;
    p.pass->Style().Margin.Top = 6.0f;
    left->Add(std::move(p.pass));
    bottom->Add(std::move(left));
    bottom->Add(std::move(p.hand));
    auto right = UI::Col();
    // As wide as the left column, which keeps the hand between them centred on the row.
    right->Style().Width = 120.0f;
    p.play->Style().Width = 110.0f;
    right->Add(std::move(p.play));
    bottom->Add(std::move(right));
    root.Add(std::move(bottom));
}

} // namespace

// Makes a fresh page for the current orientation. Texts that depend on the match start empty,
// since Build may run before the deal; Render supplies them later.
std::unique_ptr<ui::Element> TableScreen::Build()
{
    const bool land = App::Landscape();
    // An earlier overlay belonged to the earlier page. Keeping its pointer would make HideOverlay
    // ask the new root to remove an element that is not its child.
    overlay = nullptr;

    auto root = std::make_unique<ui::Element>("table");
    UI::Fill(*root);
    root->Style().Background = UI::Transparent;
    root->Style().Padding.Top = App::SafeTop();
    root->Style().Padding.Bottom = App::SafeBottom();
    screen = root.get();

    Parts p;
    const float side = land ? 34.0f : 44.0f;
    p.back = UI::Box(side, side, UI::Shade, side / 2);
    p.back->SetName("back");
    UI::Center(*p.back);
    UI::Border(*p.back, 1, UI::White(0.3f));
    p.back->Add(UI::Text("<", 20, UI::Cream, UI::Weight::Bold));
    // The match is dropped without a question: it lives only in this screen.
    p.back->OnClick([] {
        art::Sfx::Play(art::Snd::Tap);
        App::I().ShowMenu();
    });

    p.title = UI::Text("TAVREL", land ? 16.0f : 18.0f, UI::GoldLight, UI::Weight::Bold);
    auto sub = UI::Text("", 12, UI::Muted, UI::Weight::Normal);
    // The pointer is taken while the type is still a label: Parts holds plain elements, and the
    // text is set through the label. The status and turn lines do the same.
    subtitle = sub.get();
    p.subtitle = std::move(sub);

    p.oppTop = land ? UI::Row() : UI::Col();
    p.oppTop->SetName("oppTop");
    p.oppTop->Style().AlignSelf = ui::Align::Center;
    p.oppTop->Style().JustifyContent = ui::Justify::Center;
    p.oppTop->Style().Margin.Top = land ? 0.0f : 10.0f;
    oppTop = p.oppTop.get();
    p.oppLeft = UI::Col();
    p.oppRight = UI::Col();
    for (UI::ElementPtr* holder : {&p.oppLeft, &p.oppRight}) {
        (*holder)->Style().Width = land ? 100.0f : 96.0f;
        (*holder)->Style().JustifyContent = ui::Justify::Center;
    }
    p.oppLeft->SetName("oppLeft");
    p.oppRight->SetName("oppRight");
    oppLeft = p.oppLeft.get();
    oppRight = p.oppRight.get();

    // The 3D table shows through this gap; it takes no taps.
    p.tableBox = std::make_unique<ui::Element>("tableBox");
    // The same two settings suit both layouts. In the portrait row, growth fills the width and
    // stretching the height; in the landscape column it is the other way round.
    p.tableBox->Style().Grow = 1;
    p.tableBox->Style().AlignSelf = ui::Align::Stretch;
    p.tableBox->SetHitTestable(false);
    // A new size or place of the gap calls for a redraw of the table, but no move was made, so
    // nothing is animated. Layout can come before the deal, hence the Live test.
    p.tableBox->OnGeometryChanged([this] {
        if (Live())
            RenderTable(false);
    });
    tableBox = p.tableBox.get();

    auto statusLine = UI::Text("", land ? 12.0f : 13.0f, UI::Muted, UI::Weight::Normal);
    statusLine->SetName("status");
    statusLine->Style().WhiteSpace = ui::WhiteSpaceMode::Normal;
    // Wrapping needs a width to wrap at: the line spans its column.
    statusLine->Style().AlignSelf = ui::Align::Stretch;
    status = statusLine.get();
    p.status = std::move(statusLine);

    auto turnLine = UI::Text("", land ? 13.0f : 15.0f, UI::GoldLight, UI::Weight::Bold);
    turnLine->SetName("turn");
    turnLbl = turnLine.get();
    p.turn = std::move(turnLine);

    p.hand = std::make_unique<ui::Element>("hand");
    ui::Style& hs = p.hand->Style();
    hs.Height = land ? 96.0f : 150.0f;
    hs.Grow = land ? 1.0f : 0.0f;
    hs.AlignSelf = land ? ui::Align::Stretch : ui::Align::Center;
    if (!land)
        hs.Width = 390.0f;
    // Card positions are worked out from the width of this box, so they have to be computed again
    // when it changes. This also replaces a first drawing made with the fallback width.
    p.hand->OnGeometryChanged([this] {
        if (Live())
            RenderHand();
    });
    handBox = p.hand.get();

    const float buttonH = land ? 46.0f : 56.0f;
    p.pass = UI::Btn(Tr("Paso", "Pass"), buttonH, UI::ButtonKind::Plain, [this] { OnPass(); });
    p.play = UI::Btn(Tr("Luaj", "Play"), buttonH, UI::ButtonKind::Primary, [this] { OnPlay(); });
    p.pass->SetName("pass");
    p.play->SetName("play");
    btnPass = p.pass.get();
    btnPlay = p.play.get();

    if (land)
        ArrangeLandscape(*root, std::move(p));
    else
        ArrangePortrait(*root, std::move(p));

    // A later Build, as after a turn of the device, keeps the existing view and only has it lay
    // itself out again.
    if (!tableView)
        tableView = table3d::Table3D::Create(AppFrameClock());
    else
        tableView->Layout();
    return root;
}

// ---- what the driver did --------------------------------------------------------------------

void TableScreen::On(TurnEvent event)
{
    // The driver has already changed the match when it reports most of these events, so Render
    // shows the new state. The selection is cleared wherever the person's hand may have changed,
    // as it holds card ids that could otherwise name cards no longer held.
    switch (event) {
    case TurnEvent::Dealt:
    case TurnEvent::PassedForPerson: // silent: the person did not act
        Render();
        break;
    case TurnEvent::PersonPlayed:
    case TurnEvent::PersonPassed:
        art::Sfx::Play(event == TurnEvent::PersonPlayed ? art::Snd::Card : art::Snd::Pass);
        selected.clear();
        Render();
        break;
    case TurnEvent::ComputerPlayed:
    case TurnEvent::ComputerPassed:
        art::Sfx::Play(event == TurnEvent::ComputerPlayed ? art::Snd::Card : art::Snd::Pass);
        Render();
        break;
    // Writes the status line without a Render, which would put the match's own message back. The
    // notice stays until the pass is made and PassedForPerson redraws the page.
    case TurnEvent::PassingForPerson:
        status->SetText(std::string(Tr("Nuk ke lëvizje — paso.", "No legal move — passing.")));
        break;
    case TurnEvent::NextHand:
        HideOverlay();
        selected.clear();
        Render();
        // Comes after Render, which sets the status line itself and would wipe the note.
        if (const std::string note = Game()->ExchangeNote(); !note.empty())
            status->SetText(note);
        break;
    case TurnEvent::Advanced:
        selected.clear(); // the person's cards may have been played for them
        // If the moves ended in a finished hand or match, the overlay may stay: the driver reports
        // HandOver next, and ShowOverlay replaces the old one.
        if (Game()->Phase == GamePhase::Playing)
            HideOverlay();
        Render();
        break;
    // Only the sound is played here. The driver reports HandOver straight after, and that draws
    // the final state and the results.
    case TurnEvent::MatchWon:
    case TurnEvent::MatchLost:
        art::Sfx::Play(event == TurnEvent::MatchWon ? art::Snd::Win : art::Snd::Lose);
        break;
    case TurnEvent::HandOver:
        Render();
        ShowOverlay();
        break;
    }
}

// ---- the person's actions ------------------------------------------------------------------

void TableScreen::OnPlay()
{
    // The set yields ids in ascending order, so the driver gets the cards sorted by id and not in
    // the order they were tapped. A refused play keeps the selection so it can be corrected; an
    // accepted one is cleared in On before driver.Play returns. Out of turn the driver returns no
    // refusal, and the tap has no effect.
    if (!Live())
        return;
    std::vector<game::Card> cards;
    for (int id : selected)
        cards.push_back(game::Card::Of(id));
    if (std::optional<std::string> refusal = driver.Play(cards))
        ShowRefusal(*refusal);
}

void TableScreen::OnPass()
{
    // A pass that is not allowed at the moment is ignored by the driver without a refusal, so the
    // dimmed button stays silent.
    if (!Live())
        return;
    if (std::optional<std::string> refusal = driver.Pass())
        ShowRefusal(*refusal);
}

void TableScreen::ShowRefusal(const std::string& refusal)
{
    // Tapping cards afterwards redraws only the hand, so the message stays readable while the
    // selection is being changed.
    art::Sfx::Play(art::Snd::Error);
    status->SetText(refusal);
    status->Style().TextColor = RefusalColor;
}

void TableScreen::OnCard(int id)
{
    art::Sfx::Play(art::Snd::Tap);
    // erase returns how many ids it removed: 1 means the card was raised and is now lowered, 0
    // means it was not selected and is raised instead.
    if (!selected.erase(id))
        selected.insert(id);
    RenderHand();
}

// ---- rendering -----------------------------------------------------------------------------

void TableScreen::Render()
{
    // Redraws everything on the page except the overlay, which callers show or hide themselves. It
    // does nothing until both a match and a page exist.
    const game::TavrelGame* match = Game();
    if (!match || !screen)
        return;
    const bool land = App::Landscape();
    subtitle->SetText(
        Join({Tr("Dora ", "Hand "), std::to_string(match->HandNo + 1), " · ",
              Tr("synimi ", "target "), std::to_string(match->Target), " ", Tr("pikë", "pts")}));

    oppTop->Clear();
    // Seat 2 sits across the top, 1 on the left and 3 on the right. Only the top badge turns into
    // a row in landscape, where height is scarce.
    oppTop->Add(SeatBadge(2, land));
    oppLeft->Clear();
    oppLeft->Add(SeatBadge(1, false));
    oppRight->Clear();
    oppRight->Add(SeatBadge(3, false));

    RenderTable(true);
    RenderHand();

    // The colour is reset along with the text, since ShowRefusal may have left its own colour on
    // the line.
    status->SetText(match->Message());
    status->Style().TextColor = UI::Muted;

    const bool playing = match->Phase == GamePhase::Playing;
    if (!playing)
        turnLbl->SetText("");
    else if (match->Turn != 0)
        turnLbl->SetText(match->Name(match->Turn) +
                         std::string(Tr(" po mendon…", " is thinking…")));
    else
        turnLbl->SetText(Join({Tr("Radha jote", "Your turn"), " · ",
                               std::to_string(match->Total[0]), " ", Tr("pikë", "pts")}));

    // Opacity is only a hint: a dimmed button still takes taps, and the driver decides whether
    // they count.
    btnPlay->Style().Opacity = playing && match->Turn == 0 ? 1.0f : 0.45f;
    btnPass->Style().Opacity = match->CanPass(0) ? 1.0f : 0.45f;
}

std::unique_ptr<ui::Element> TableScreen::SeatBadge(int seat, bool row) const
{
    const game::TavrelGame* match = Game();
    const auto s = static_cast<std::size_t>(seat);
    const bool active = match->Phase == GamePhase::Playing && match->Turn == seat;
    const float a = App::Landscape() ? 40.0f : 48.0f;
    const std::string name = match->Name(seat);

    auto badge = row ? UI::Row() : UI::Col();
    badge->SetName("seat" + std::to_string(seat));
    // The ring is 10 wider than the avatar whether or not the seat is on turn, and merely
    // transparent when it is not, so the layout does not shift as the turn moves. An avatar of 48
    // gets a ring of 58 with radius 29.
    auto ring =
        UI::Box(a + 10, a + 10, active ? UI::WithAlpha(UI::GoldLight, 0.35f) : UI::Transparent,
                (a + 10) / 2);
    UI::Center(*ring);
    auto avatar = UI::Box(a, a, AvatarColors[s], a / 2);
    UI::Center(*avatar);
    UI::Border(*avatar, active ? 3.0f : 2.0f, active ? UI::GoldLight : UI::Cream);
    avatar->Add(UI::Text(UI::Initial(name), 18, UI::Cream, UI::Weight::Bold));
    ring->Add(std::move(avatar));
    badge->Add(std::move(ring));

    // The texts go straight into a column badge, below the avatar. A row badge gets an inner
    // column beside the avatar, reached through the reference Add returns once ownership has
    // passed.
    ui::Element* texts = badge.get();
    if (row) {
        auto column = UI::Col();
        column->Style().AlignItems = ui::Align::FlexStart;
        column->Style().Margin.Left = 8.0f;
        texts = &badge->Add(std::move(column));
    }
    auto pill = UI::Box(-1, -1, UI::Shade, 9);
    UI::Pad(*pill, 1, 8, 1, 8);
    pill->Add(UI::Text(name, 12, active ? UI::GoldLight : UI::Cream, UI::Weight::Bold));
    texts->Add(std::move(pill));

    std::string state;
    // A seat that is out shows just that word. Otherwise the line reads like "5 cards · pass", the
    // last part only if the seat has passed.
    if (match->Out[s]) {
        state = Tr("Dolli", "Out");
    } else {
        state = std::to_string(match->Hands[s].size()) + std::string(Tr(" letra", " cards"));
        if (match->Passed[s])
            state += Join({" · ", Tr("paso", "pass")});
    }
    texts->Add(UI::Text(state, 11, UI::Muted, UI::Weight::Normal));
    texts->Add(UI::Text(Join({std::to_string(match->Total[s]), " ", Tr("pikë", "pts")}), 11,
                        UI::Gold, UI::Weight::Bold));
    return badge;
}

void TableScreen::RenderTable(bool animate)
{
    const game::TavrelGame* match = Game();
    if (!tableView || !match)
        return;
    tableView->Sync(match->Pile, animate);
    // Seats are numbered 0 to 3, so -1 marks that nobody is on turn between hands and after the
    // match.
    tableView->SetTurn(match->Phase == GamePhase::Playing ? match->Turn : -1);
    // Seat 0 is left out because RenderHand draws the person's cards in the page itself.
    for (int seat = 1; seat <= 3; ++seat)
        tableView->SetHand(seat,
                           static_cast<int>(match->Hands[static_cast<std::size_t>(seat)].size()));
}

void TableScreen::RenderHand()
{
    const game::TavrelGame* match = Game();
    if (!handBox || !match)
        return;
    // Cleared before the test for an empty hand; otherwise the last card played would stay on the
    // screen.
    handBox->Clear();
    const std::vector<game::Card>& hand = match->Hands[0];
    if (hand.empty())
        return;
    const bool land = App::Landscape();
    // The portrait fallback equals the width Build sets, and the geometry callback draws again
    // once the real width is known.
    float w = handBox->LayoutRect().W;
    if (!handBox->IsLaidOut() || !(w >= 50)) // not laid out yet (a NaN fails the test too)
        w = land ? 480.0f : 390.0f;

    const float cardW = land ? 50.0f : 62.0f, cardH = land ? 74.0f : 92.0f;
    const float c = static_cast<float>(hand.size() - 1);
    // The step between cards is capped, and shrinks when the hand would not fit with 6 units free
    // at each side. In portrait at width 390, 5 cards could step (390 - 62 - 12) / 4 = 79 and get
    // 46, while 13 cards get 316 / 12, about 26.3. A single card is handled apart because c is 0
    // there.
    const float d = hand.size() == 1 ? 0.0f : std::min(land ? 36.0f : 46.0f, (w - cardW - 12) / c);
    for (std::size_t i = 0; i < hand.size(); ++i) {
        const game::Card card = hand[i];
        const bool raised = selected.count(card.Id()) > 0;
        // Signed distance from the middle of the fan, in cards: -2 to 2 for a hand of 5. With the
        // portrait step of 46 the first card stands at x = (390 - 246) / 2 = 72, y = 34 + 4 * 0.35
        // = 35.4, turned by -4.8; the middle one at y = 34, unturned. An even hand has no card at
        // 0.
        const float e = static_cast<float>(i) - c / 2;
        const float x = (w - (cardW + d * c)) / 2 + d * static_cast<float>(i);
        // The fan curves down towards its ends; selected cards stand raised.
        float y = (land ? 14.0f : 34.0f) + e * e * (land ? 0.12f : 0.35f);
        if (raised)
            y -= land ? 16.0f : 22.0f;
        const float rot = e * (land ? 1.6f : 2.4f);
        ui::Element& face = UI::PlaceCard(*handBox, card, cardW, cardH, x, y, rot, raised);
        // The id is captured by value, as card ends with this pass of the loop.
        face.OnClick([this, id = card.Id()] { OnCard(id); });
    }
}

// Does nothing when no overlay is up. Clearing the pointer keeps a second call from removing the
// same element twice.
void TableScreen::HideOverlay()
{
    if (overlay) {
        screen->Remove(*overlay);
        overlay = nullptr;
    }
}

void TableScreen::ShowOverlay()
{
    const game::TavrelGame* match = Game();
    if (!screen || !match)
        return;
    // Keeps at most one overlay on the page, even when HandOver is reported twice for the same
    // hand.
    HideOverlay();
    const bool land = App::Landscape();
    // One overlay serves both endings: a finished hand offers only Continue, a finished match
    // names the winner and offers a new match or the menu.
    const bool over = match->Phase == GamePhase::GameOver;

    auto cover = std::make_unique<ui::Element>("overlay");
    UI::Fill(*cover);
    cover->Style().Background = UI::Black(0.7f);
    UI::Center(*cover);

    auto panel = UI::Box(330, -1, UI::Felt, 20);
    UI::Border(*panel, 1.5f, UI::Gold);
    const float padV = land ? 12.0f : 20.0f;
    UI::Pad(*panel, padV, 20, padV, 20);

    const std::string heading =
        over ? match->Name(match->Winner) + std::string(Tr(" fitoi lojën!", " won the game!"))
             : std::string(Tr("Dora mbaroi", "Hand over"));
    auto title = UI::Text(heading, 22, UI::GoldLight, UI::Weight::Bold);
    // A long name in a long language is wider than the panel: it wraps, centred.
    title->Style().WhiteSpace = ui::WhiteSpaceMode::Normal;
    panel->Add(std::move(title));

    // Order maps a place to a seat, while gains and totals are indexed by seat. If Order[0] is 2,
    // the first line reads "1." with the name of seat 2, then its figures as in "+12   (57)".
    for (std::size_t place = 0; place < match->Order.size(); ++place) {
        const int seat = match->Order[place];
        const auto s = static_cast<std::size_t>(seat);
        auto line = UI::Row();
        line->Style().JustifyContent = ui::Justify::SpaceBetween;
        line->Style().Margin.Top = land ? 4.0f : 8.0f;
        line->Add(UI::Text(std::to_string(place + 1) + ". " + match->Name(seat), 15, UI::Cream,
                           UI::Weight::Bold));
        line->Add(UI::Text(Join({"+", std::to_string(match->LastGain[s]), "   (",
                                 std::to_string(match->Total[s]), ")"}),
                           15, UI::GoldLight, UI::Weight::Bold));
        panel->Add(std::move(line));
    }

    // The driver pays before it reports HandOver, so the amount is already set here, and it is
    // still there when a rebuild shows the overlay again.
    if (over && driver.Reward() > 0) {
        auto line =
            UI::Text(Join({Tr("Shpërblim: +", "Reward: +", "Ανταμοιβή: +"),
                           std::to_string(driver.Reward()), " ", Tr("pikë", "pts", "πόντοι")}),
                     14, UI::GoldLight, UI::Weight::Bold);
        line->Style().Margin.Top = land ? 6.0f : 12.0f;
        panel->Add(std::move(line));
    }

    auto buttons = std::make_unique<ui::Element>("buttons");
    buttons->Style().AlignSelf = ui::Align::Stretch;
    buttons->Style().Margin.Top = land ? 10.0f : 18.0f;
    const float h = land ? 44.0f : 52.0f;
    if (!over) {
        // Continue leads to the NextHand event, and its handling in On takes this overlay down.
        buttons->Add(UI::Btn(Tr("Vazhdo", "Continue"), h, UI::ButtonKind::Primary,
                             [this] { driver.Continue(); }));
    } else {
        buttons->Add(UI::Btn(Tr("Luaj përsëri", "Play again"), h, UI::ButtonKind::Primary,
                             [] { App::I().ShowTable(); }));
        auto menu =
            UI::Btn(Tr("Menuja", "Menu"), h, UI::ButtonKind::Plain, [] { App::I().ShowMenu(); });
        menu->Style().Margin.Top = 8.0f;
        buttons->Add(std::move(menu));
    }
    panel->Add(std::move(buttons));
    cover->Add(std::move(panel));
    // The page owns the overlay from here on; the kept pointer serves only to remove it.
    overlay = &screen->Add(std::move(cover));
}

} // namespace screens
