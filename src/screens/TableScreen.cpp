#include "screens/TableScreen.h"

#include "app/UI.h"
#include "art/Sfx.h"
#include "game/Bot.h"
#include "state/Lang.h"
#include "state/Settings.h"

#include <algorithm>
#include <climits>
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

// The first code point of a UTF-8 text (the avatar's letter: "Εσύ" starts with two bytes).
std::string FirstChar(std::string_view s)
{
    if (s.empty())
        return {};
    const auto lead = static_cast<unsigned char>(s[0]);
    std::size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return std::string(s.substr(0, std::min(n, s.size())));
}

std::string Join(std::initializer_list<std::string_view> parts)
{
    std::string out;
    for (std::string_view p : parts)
        out += p;
    return out;
}

std::string Num(long long n)
{
    return std::to_string(n);
}

// One computer move as the table makes it: the bot's choice, and when the match refuses
// it, the seat's lowest card as a single (3♠ while the first play must hold it).
struct ComputerMoveResult {
    bool ChosePlay = false; // the bot chose cards (else it chose to pass)
    bool Applied = false;   // the match took a move
};

ComputerMoveResult MoveFor(game::TavrelGame& g, game::Random& botRng)
{
    const int seat = g.Turn;
    ComputerMoveResult result;
    std::optional<std::vector<game::Card>> choice = game::Bot::Choose(g, seat, botRng);
    result.ChosePlay = choice.has_value();
    std::optional<std::string> refusal = choice ? g.Play(seat, *choice) : g.Pass(seat);
    if (refusal) {
        const std::vector<game::Card>& hand = g.Hands[static_cast<std::size_t>(seat)];
        if (!hand.empty())
            refusal = g.Play(seat, {g.Must3S ? game::Card::ThreeOfSpades : hand.front()});
    }
    result.Applied = !refusal;
    return result;
}

// The 3D view animates on the same clock as the UI it sits behind.
class FrameClock final : public base::Clock {
  public:
    double NowMs() const override { return App::Exists() ? App::I().Panel().NowMs() : 0.0; }
};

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

TableScreen::TableScreen(std::optional<std::uint64_t> matchSeed) : seed(matchSeed) {}

TableScreen::~TableScreen() = default; // the 3D view tears itself down with t3

void TableScreen::Begin()
{
    if (seed) {
        g = std::make_unique<game::TavrelGame>(*seed);
        botRng = game::Random(*seed);
    } else {
        g = std::make_unique<game::TavrelGame>();
        botRng = game::Random::FromEntropy();
    }
    g->StartGame();
    rewarded = false;
    Render();
    Next();
}

void TableScreen::Resume()
{
    if (!g)
        return;
    Render();
    if (g->Phase != GamePhase::Playing)
        ShowOverlay();
    Next();
}

void TableScreen::Dispose()
{
    alive = false;
    if (t3) {
        t3->Destroy3D();
        t3.reset();
    }
}

void TableScreen::Step()
{
    if (t3)
        t3->Update();
}

bool TableScreen::Animating() const
{
    return t3 && t3->Animating();
}

void TableScreen::DrawScene(int widthPx, int heightPx)
{
    if (t3)
        t3->Draw(widthPx, heightPx);
}

// ---- layout --------------------------------------------------------------------------------

namespace {

// The elements both orientations have, before they are arranged.
struct Parts {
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
    centre->Style().AlignSelf = ui::Align::Stretch;
    centre->Add(std::move(p.oppTop));
    centre->Add(std::move(p.tableBox));
    centre->Add(std::move(p.status));
    middle->Add(std::move(centre));
    middle->Add(std::move(p.oppRight));
    root.Add(std::move(middle));

    auto bottom = UI::Row();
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
    right->Style().Width = 120.0f;
    p.play->Style().Width = 110.0f;
    right->Add(std::move(p.play));
    bottom->Add(std::move(right));
    root.Add(std::move(bottom));
}

} // namespace

std::unique_ptr<ui::Element> TableScreen::Build()
{
    const bool land = App::Landscape();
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
    p.back->Add(UI::Text("<", 20, UI::Cream, true));
    // The match is dropped without a question: it lives only in this screen.
    p.back->OnClick([] {
        art::Sfx::Play(art::Snd::Tap);
        App::I().ShowMenu();
    });

    p.title = UI::Text("TAVREL", land ? 16.0f : 18.0f, UI::GoldLight, true);
    auto sub = UI::Text("", 12, UI::Muted, false);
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
    p.tableBox->Style().Grow = 1;
    p.tableBox->Style().AlignSelf = ui::Align::Stretch;
    p.tableBox->SetHitTestable(false);
    p.tableBox->OnGeometryChanged([this] {
        if (Live())
            RenderTable(false);
    });
    tableBox = p.tableBox.get();

    auto statusLine = UI::Text("", land ? 12.0f : 13.0f, UI::Muted, false);
    statusLine->SetName("status");
    statusLine->Style().WhiteSpace = ui::WhiteSpaceMode::Normal;
    // Wrapping needs a width to wrap at: the line spans its column.
    statusLine->Style().AlignSelf = ui::Align::Stretch;
    status = statusLine.get();
    p.status = std::move(statusLine);

    auto turnLine = UI::Text("", land ? 13.0f : 15.0f, UI::GoldLight, true);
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
    p.hand->OnGeometryChanged([this] {
        if (Live())
            RenderHand();
    });
    handBox = p.hand.get();

    const float buttonH = land ? 46.0f : 56.0f;
    p.pass = UI::Btn(Tr("Paso", "Pass"), buttonH, "plain", [this] { OnPass(); });
    p.play = UI::Btn(Tr("Luaj", "Play"), buttonH, "primary", [this] { OnPlay(); });
    p.pass->SetName("pass");
    p.play->SetName("play");
    btnPass = p.pass.get();
    btnPlay = p.play.get();

    if (land)
        ArrangeLandscape(*root, std::move(p));
    else
        ArrangePortrait(*root, std::move(p));

    if (!t3)
        t3 = table3d::Table3D::Create(AppFrameClock());
    else
        t3->Layout();
    return root;
}

// ---- turn driver ---------------------------------------------------------------------------

void TableScreen::Delay(double ms, std::function<void()> action)
{
    const std::uint32_t scheduled = gen;
    std::weak_ptr<const bool> life = lifetime;
    App::I().Root().Schedule(ms, [this, life, scheduled, action = std::move(action)] {
        if (life.expired() || !alive || gen != scheduled)
            return;
        action();
    });
}

void TableScreen::Next()
{
    if (!Live())
        return;
    ++gen; // whatever was scheduled before is stale from now on
    if (g->Phase != GamePhase::Playing) {
        if (g->Phase == GamePhase::GameOver && !rewarded)
            PayReward();
        Render();
        ShowOverlay();
        return;
    }
    if (g->Turn != 0) {
        Delay(state::Settings::BotDelayMs(), [this] { ComputerMove(); });
        return;
    }
    if (!g->Table || g->HasMove(0))
        return; // the person's turn: wait for Play or Pass
    status->SetText(std::string(Tr("Nuk ke lëvizje — paso.", "No legal move — passing.")));
    Delay(AutoPassMs, [this] { AutoPass(); });
}

void TableScreen::PayReward()
{
    rewarded = true;
    const bool won = g->Winner == 0;
    reward = won ? WinReward : LossReward;
    App::I().AddPoints(reward);
    if (won) {
        const int wins = state::Settings::Wins();
        state::Settings::SetWins(wins < INT_MAX ? wins + 1 : wins);
        art::Sfx::Play(art::Snd::Win);
    } else {
        art::Sfx::Play(art::Snd::Lose);
    }
}

void TableScreen::ComputerMove()
{
    const ComputerMoveResult move = MoveFor(*g, botRng);
    art::Sfx::Play(move.ChosePlay ? art::Snd::Card : art::Snd::Pass);
    Render();
    Next();
}

void TableScreen::AutoPass()
{
    if (std::optional<std::string> refusal = g->Pass(0)) {
        status->SetText(*refusal);
        status->Style().TextColor = RefusalColor;
        return;
    }
    Render();
    Next();
}

int TableScreen::AdvanceMoves(int moves)
{
    if (!Live())
        return 0;
    int made = 0;
    while (made < moves && g->Phase != GamePhase::GameOver) {
        if (g->Phase == GamePhase::HandOver) {
            g->StartNextHand();
            continue;
        }
        if (!MoveFor(*g, botRng).Applied)
            break;
        ++made;
    }
    if (made > 0)
        sel.clear(); // the person's cards may have been played for them
    if (g->Phase == GamePhase::Playing)
        HideOverlay();
    Render();
    Next();
    return made;
}

// ---- the person's actions ------------------------------------------------------------------

void TableScreen::OnPlay()
{
    if (!Live() || g->Phase != GamePhase::Playing || g->Turn != 0)
        return;
    std::vector<game::Card> list;
    for (int id : sel)
        list.push_back(game::Card::Of(id));
    if (std::optional<std::string> refusal = g->Play(0, list)) {
        art::Sfx::Play(art::Snd::Error);
        status->SetText(*refusal);
        status->Style().TextColor = RefusalColor;
        return;
    }
    art::Sfx::Play(art::Snd::Card);
    sel.clear();
    Render();
    Next();
}

void TableScreen::OnPass()
{
    if (!Live() || !g->CanPass(0))
        return;
    if (std::optional<std::string> refusal = g->Pass(0)) {
        art::Sfx::Play(art::Snd::Error);
        status->SetText(*refusal);
        status->Style().TextColor = RefusalColor;
        return;
    }
    art::Sfx::Play(art::Snd::Pass);
    sel.clear();
    Render();
    Next();
}

void TableScreen::OnCard(int id)
{
    art::Sfx::Play(art::Snd::Tap);
    if (!sel.erase(id))
        sel.insert(id);
    RenderHand();
}

void TableScreen::OnContinue()
{
    if (!Live() || g->Phase != GamePhase::HandOver)
        return;
    HideOverlay();
    g->StartNextHand();
    sel.clear();
    Render();
    if (const std::string note = g->ExchangeNote(); !note.empty())
        status->SetText(note);
    Next();
}

// ---- rendering -----------------------------------------------------------------------------

void TableScreen::Render()
{
    if (!g || !screen)
        return;
    const bool land = App::Landscape();
    subtitle->SetText(Join({Tr("Dora ", "Hand "), Num(g->HandNo + 1), " · ",
                            Tr("synimi ", "target "), Num(g->Target), " ", Tr("pikë", "pts")}));

    oppTop->Clear();
    oppTop->Add(Opp(2, land));
    oppLeft->Clear();
    oppLeft->Add(Opp(1, false));
    oppRight->Clear();
    oppRight->Add(Opp(3, false));

    RenderTable(true);
    RenderHand();

    status->SetText(g->Message());
    status->Style().TextColor = UI::Muted;

    const bool playing = g->Phase == GamePhase::Playing;
    if (!playing)
        turnLbl->SetText("");
    else if (g->Turn != 0)
        turnLbl->SetText(g->Name(g->Turn) + std::string(Tr(" po mendon…", " is thinking…")));
    else
        turnLbl->SetText(
            Join({Tr("Radha jote", "Your turn"), " · ", Num(g->Total[0]), " ", Tr("pikë", "pts")}));

    btnPlay->Style().Opacity = playing && g->Turn == 0 ? 1.0f : 0.45f;
    btnPass->Style().Opacity = g->CanPass(0) ? 1.0f : 0.45f;
}

std::unique_ptr<ui::Element> TableScreen::Opp(int seat, bool row) const
{
    const auto s = static_cast<std::size_t>(seat);
    const bool active = g->Phase == GamePhase::Playing && g->Turn == seat;
    const float a = App::Landscape() ? 40.0f : 48.0f;
    const std::string name = g->Name(seat);

    auto badge = row ? UI::Row() : UI::Col();
    badge->SetName("seat" + Num(seat));
    auto ring =
        UI::Box(a + 10, a + 10, active ? UI::WithAlpha(UI::GoldLight, 0.35f) : UI::Transparent,
                (a + 10) / 2);
    UI::Center(*ring);
    auto avatar = UI::Box(a, a, AvatarColors[s], a / 2);
    UI::Center(*avatar);
    UI::Border(*avatar, active ? 3.0f : 2.0f, active ? UI::GoldLight : UI::Cream);
    avatar->Add(UI::Text(FirstChar(name), 18, UI::Cream, true));
    ring->Add(std::move(avatar));
    badge->Add(std::move(ring));

    ui::Element* texts = badge.get();
    if (row) {
        auto column = UI::Col();
        column->Style().AlignItems = ui::Align::FlexStart;
        column->Style().Margin.Left = 8.0f;
        texts = &badge->Add(std::move(column));
    }
    auto pill = UI::Box(-1, -1, UI::Shade, 9);
    UI::Pad(*pill, 1, 8, 1, 8);
    pill->Add(UI::Text(name, 12, active ? UI::GoldLight : UI::Cream, true));
    texts->Add(std::move(pill));

    std::string state;
    if (g->Out[s]) {
        state = Tr("Dolli", "Out");
    } else {
        state =
            Num(static_cast<long long>(g->Hands[s].size())) + std::string(Tr(" letra", " cards"));
        if (g->Passed[s])
            state += Join({" · ", Tr("paso", "pass")});
    }
    texts->Add(UI::Text(state, 11, UI::Muted, false));
    texts->Add(UI::Text(Join({Num(g->Total[s]), " ", Tr("pikë", "pts")}), 11, UI::Gold, true));
    return badge;
}

void TableScreen::RenderTable(bool animate)
{
    if (!t3 || !g)
        return;
    t3->Sync(g->Pile, animate);
    t3->SetTurn(g->Phase == GamePhase::Playing ? g->Turn : -1);
    for (int seat = 1; seat <= 3; ++seat)
        t3->SetHand(seat, static_cast<int>(g->Hands[static_cast<std::size_t>(seat)].size()));
}

void TableScreen::RenderHand()
{
    if (!handBox || !g)
        return;
    handBox->Clear();
    const std::vector<game::Card>& hand = g->Hands[0];
    if (hand.empty())
        return;
    const bool land = App::Landscape();
    float w = handBox->LayoutRect().W;
    if (!handBox->IsLaidOut() || !(w >= 50)) // not laid out yet (a NaN fails the test too)
        w = land ? 480.0f : 390.0f;

    const float cardW = land ? 50.0f : 62.0f, cardH = land ? 74.0f : 92.0f;
    const float c = static_cast<float>(hand.size() - 1);
    const float d = hand.size() == 1 ? 0.0f : std::min(land ? 36.0f : 46.0f, (w - cardW - 12) / c);
    for (std::size_t i = 0; i < hand.size(); ++i) {
        const game::Card card = hand[i];
        const bool selected = sel.count(card.Id()) > 0;
        const float e = static_cast<float>(i) - c / 2;
        const float x = (w - (cardW + d * c)) / 2 + d * static_cast<float>(i);
        // The fan curves down towards its ends; selected cards stand raised.
        float y = (land ? 14.0f : 34.0f) + e * e * (land ? 0.12f : 0.35f);
        if (selected)
            y -= land ? 16.0f : 22.0f;
        const float rot = e * (land ? 1.6f : 2.4f);
        ui::Element& face = UI::PlaceCard(*handBox, card, cardW, cardH, x, y, rot, selected);
        face.OnClick([this, id = card.Id()] { OnCard(id); });
    }
}

void TableScreen::HideOverlay()
{
    if (overlay) {
        screen->Remove(*overlay);
        overlay = nullptr;
    }
}

void TableScreen::ShowOverlay()
{
    if (!screen || !g)
        return;
    HideOverlay();
    const bool land = App::Landscape();
    const bool over = g->Phase == GamePhase::GameOver;

    auto cover = std::make_unique<ui::Element>("overlay");
    UI::Fill(*cover);
    cover->Style().Background = UI::Black(0.7f);
    UI::Center(*cover);

    auto panel = UI::Box(330, -1, UI::Felt, 20);
    UI::Border(*panel, 1.5f, UI::Gold);
    const float padV = land ? 12.0f : 20.0f;
    UI::Pad(*panel, padV, 20, padV, 20);

    const std::string heading =
        over ? g->Name(g->Winner) + std::string(Tr(" fitoi lojën!", " won the game!"))
             : std::string(Tr("Dora mbaroi", "Hand over"));
    auto title = UI::Text(heading, 22, UI::GoldLight, true);
    // A long name in a long language is wider than the panel: it wraps, centred.
    title->Style().WhiteSpace = ui::WhiteSpaceMode::Normal;
    panel->Add(std::move(title));

    for (std::size_t place = 0; place < g->Order.size(); ++place) {
        const int seat = g->Order[place];
        const auto s = static_cast<std::size_t>(seat);
        auto line = UI::Row();
        line->Style().JustifyContent = ui::Justify::SpaceBetween;
        line->Style().Margin.Top = land ? 4.0f : 8.0f;
        line->Add(UI::Text(Num(static_cast<long long>(place) + 1) + ". " + g->Name(seat), 15,
                           UI::Cream, true));
        line->Add(UI::Text(Join({"+", Num(g->LastGain[s]), "   (", Num(g->Total[s]), ")"}), 15,
                           UI::GoldLight, true));
        panel->Add(std::move(line));
    }

    if (over && reward > 0) {
        auto line = UI::Text(Join({Tr("Shpërblim: +", "Reward: +", "Ανταμοιβή: +"), Num(reward),
                                   " ", Tr("pikë", "pts", "πόντοι")}),
                             14, UI::GoldLight, true);
        line->Style().Margin.Top = land ? 6.0f : 12.0f;
        panel->Add(std::move(line));
    }

    auto buttons = std::make_unique<ui::Element>("buttons");
    buttons->Style().AlignSelf = ui::Align::Stretch;
    buttons->Style().Margin.Top = land ? 10.0f : 18.0f;
    const float h = land ? 44.0f : 52.0f;
    if (!over) {
        buttons->Add(UI::Btn(Tr("Vazhdo", "Continue"), h, "primary", [this] { OnContinue(); }));
    } else {
        buttons->Add(
            UI::Btn(Tr("Luaj përsëri", "Play again"), h, "primary", [] { App::I().ShowTable(); }));
        auto menu = UI::Btn(Tr("Menuja", "Menu"), h, "plain", [] { App::I().ShowMenu(); });
        menu->Style().Margin.Top = 8.0f;
        buttons->Add(std::move(menu));
    }
    panel->Add(std::move(buttons));
    cover->Add(std::move(panel));
    overlay = &screen->Add(std::move(cover));
}

} // namespace screens
