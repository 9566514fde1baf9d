#include "monkey/Events.h"

#include "base/Device.h"
#include "game/Bot.h"
#include "monkey/Report.h"
#include "monkey/ScreenKeys.h"
#include "ui/DrawList.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

namespace monkey {

using host::PixelSize;

namespace {

// The longest clock jump between two frames.
constexpr int MaxJumpMs = 5000;

// ---- what the monkey does ------------------------------------------------------------------

enum class Kind { Tap, SlowTap, TapAnywhere, Back, Type, Edit, Resize, ClockJump, Nothing, Think };
constexpr int KindCount = 10;

// How often each kind of event comes, per ten thousand, in the order of Kind. At the table the
// monkey mostly plays and lets time pass, so that matches get finished; elsewhere it roams.
constexpr std::array<int, KindCount> RoamingWeights = {5000, 500, 700,  300, 800,
                                                       300,  400, 1500, 500, 0};
constexpr std::array<int, KindCount> PlayingWeights = {4800, 300, 400,  1,   100,
                                                       50,   150, 2999, 400, 800};

// How much more likely a tap is to land on an element than on a "back" element: people look
// around a screen before they leave it, and at the table they choose a card or two before
// they play or pass.
int TapOdds(std::string_view name, bool playing)
{
    if (name == "back")
        return 1;
    if (!playing)
        return 10;
    return name == "play" || name == "pass" ? 600 : 100;
}
// Points tried on an element before it counts as covered.
constexpr int VisiblePointAttempts = 4;

// Screen shapes in pixels: narrow and wide portrait, landscape, and the extremes. A height of
// 0 cannot be given to a window: it is shown to the app for one frame by hand.
constexpr std::array<PixelSize, 12> Shapes = {{{390, 844},
                                               {360, 780},
                                               {320, 560},
                                               {600, 800},
                                               {768, 1024},
                                               {844, 390},
                                               {800, 360},
                                               {1024, 768},
                                               {1, 1},
                                               {4000, 200},
                                               {200, 4000},
                                               {500, 0}}};

// Texts a person (or a broken keyboard) could type: accents, Greek, right-to-left scripts,
// emoji with joiners and flags, combining marks, control characters and invalid UTF-8.
constexpr std::array<std::string_view, 18> Samples = {
    "Arben",
    "Ëndërr Çelësi",
    "Εσύ ΆΈΉ",
    "שלום עולם",
    "مرحبا بالعالم",
    "\u202Eevil\u202C",
    "\U0001F600\U0001F0CF",
    "\U0001F469\u200D\U0001F469\u200D\U0001F467",
    "\U0001F1E6\U0001F1F1",
    "e\u0301\u0301\u0301\u0301",
    "漢字かなカナ",
    "   ",
    "\t\r\n",
    "\xff\xfe\xfd",
    "\xc3",
    "\xe2\x82",
    "\xed\xa0\x80\xf4\x90\x80\x80",
    "\xc0\xaf\xe0\x80\xaf",
};

// The editing keys, as keyboards label them.
constexpr std::array<std::pair<ui::EditKey, std::string_view>, 6> EditKeys = {{
    {ui::EditKey::Backspace, "Backspace"},
    {ui::EditKey::Delete, "Delete"},
    {ui::EditKey::Left, "Left"},
    {ui::EditKey::Right, "Right"},
    {ui::EditKey::Home, "Home"},
    {ui::EditKey::End, "End"},
}};

// Picks an index by weight.
template <std::size_t N> int Weighted(game::Random& rng, const std::array<int, N>& weights)
{
    int total = 0;
    for (int w : weights)
        total += w;
    int r = rng.Below(total);
    for (std::size_t i = 0; i < N; ++i) {
        r -= weights[i];
        if (r < 0)
            return static_cast<int>(i);
    }
    return static_cast<int>(N - 1);
}

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// One piece of typed text: a sample, a few random code points of any plane, or raw bytes.
std::string TypedText(game::Random& rng)
{
    std::string text;
    switch (rng.Below(3)) {
    case 0:
        text = Samples[static_cast<std::size_t>(rng.Below(static_cast<int>(Samples.size())))];
        break;
    case 1:
        for (int n = 1 + rng.Below(8); n > 0; --n) {
            auto cp = static_cast<char32_t>(1 + rng.Below(0x10FFFF));
            if (cp >= 0xD800 && cp <= 0xDFFF)
                cp = 0xFFFD;
            AppendUtf8(text, cp);
        }
        break;
    default:
        for (int n = 1 + rng.Below(6); n > 0; --n)
            text += static_cast<char>(1 + rng.Below(255)); // any byte but NUL
        break;
    }
    return text;
}

} // namespace

EventSource::EventSource(Hands& h, base::ManualClock& c, std::uint64_t seed)
    : hands(h), clock(c), rng(seed), botRng(seed)
{
    hands.Resize(Shapes[0]);
}

// Runs one event and the frame that shows its effect.
void EventSource::Next(app::App& a, host::AppContent& c)
{
    app = &a;
    content = &c;
    const bool playing = AtTable(*app);
    switch (static_cast<Kind>(Weighted(rng, playing ? PlayingWeights : RoamingWeights))) {
    case Kind::Tap:
        return Tap(playing, false);
    case Kind::SlowTap:
        return Tap(playing, true);
    case Kind::TapAnywhere: {
        PixelSize size = hands.Size();
        int x = rng.Below(std::max(1, size.Width)), y = rng.Below(std::max(1, size.Height));
        doing = "a tap at " + std::to_string(x) + "," + std::to_string(y);
        hands.Pointer(float(x), float(y), true, false);
        hands.Pointer(float(x), float(y), false, false);
        return Frame();
    }
    case Kind::Back:
        doing = "the back key";
        hands.Back(rng.Below(4) == 0);
        return Frame();
    case Kind::Type:
        return Type();
    case Kind::Edit: {
        const auto& [key, name] = EditKeys[static_cast<std::size_t>(rng.Below(EditKeys.size()))];
        int times = rng.Below(4) == 0 ? 1 + rng.Below(40) : 1;
        doing = "the key " + std::string(name) + " " + std::to_string(times) + " times";
        for (int i = 0; i < times; ++i)
            hands.Edit(key);
        return Frame();
    }
    case Kind::Resize:
        return Resize();
    case Kind::ClockJump: {
        int ms = rng.Below(MaxJumpMs + 1);
        doing = "the clock jumped " + std::to_string(ms) + " ms";
        clock.Advance(ms);
        return Frame();
    }
    case Kind::Think:
        return Think();
    case Kind::Nothing:
        break;
    }
    doing = "a frame with no input";
    Frame();
}

// A tap on a visible point of an element that takes clicks or focus. A slow tap is held
// over one frame, in which the screen may change under it; it is a mouse click, as the
// host follows a finger only within one run of its loop.
void EventSource::Tap(bool playing, bool slow)
{
    struct Target {
        const ui::Element* Element;
        glm::vec2 At;
    };
    std::vector<Target> targets;
    std::vector<int> weights;
    ui::Panel& panel = app->Panel();
    auto visit = [&](auto& self, const ui::Element& e) -> void {
        if (!e.IsLaidOut())
            return;
        if (e.HitTestable() && (e.HasClickHandler() || e.Focusable())) {
            if (auto at = VisiblePoint(panel, e)) {
                targets.push_back({&e, *at});
                weights.push_back(TapOdds(e.Name(), playing));
            }
        }
        for (const auto& child : e.Children())
            self(self, *child);
    };
    visit(visit, panel.Root());
    if (targets.empty()) {
        doing = "a tap with nothing to tap";
        return Frame();
    }
    int r = rng.Below(std::accumulate(weights.begin(), weights.end(), 0));
    std::size_t pick = 0;
    while (r >= weights[pick])
        r -= weights[pick++];
    const Target& target = targets[pick];
    const bool finger = !slow && rng.Below(2) == 0;
    doing = std::string(slow ? "a slow " : "a ") + (finger ? "touch" : "click") + " on \"" +
            target.Element->Name() + "\" at " + std::to_string(int(target.At.x)) + "," +
            std::to_string(int(target.At.y));
    const glm::vec2 at = target.At; // the element may be gone after a frame
    hands.Pointer(at.x, at.y, true, finger);
    if (slow) {
        Frame();
        if (app->WantsQuit())
            return;
    }
    hands.Pointer(at.x, at.y, false, finger);
    Frame();
}

// On the person's turn, a play a person would think of: the cards the computer would
// choose from that hand, selected by tapping each card whose glow is not as wanted, then
// Play (or Pass). One frame per tap, as fingers go.
void EventSource::Think()
{
    const game::TavrelGame* g = PersonToMove();
    if (!g)
        return Tap(true, false);
    std::optional<std::vector<game::Card>> choice = game::Bot::Choose(*g, 0, botRng);
    std::set<int> wanted;
    for (game::Card card : choice.value_or(std::vector<game::Card>{}))
        wanted.insert(card.Id());
    doing = "a considered " +
            (choice ? "play of " + std::to_string(wanted.size()) + " cards" : std::string("pass"));
    std::vector<int> hand;
    for (game::Card card : g->Hands[0])
        hand.push_back(card.Id());
    for (int id : hand) {
        ui::Element* card = app->Panel().Root().Find("card-" + std::to_string(id));
        if (!card)
            continue;
        const bool glows = card->Style().BorderWidth.Top > 1.5f; // how a chosen card looks
        if (glows == (wanted.count(id) > 0))
            continue;
        if (!TapOn(*card) || !PersonToMove())
            return; // the turn went by meanwhile
    }
    if (ui::Element* button = app->Panel().Root().Find(choice ? "play" : "pass"))
        TapOn(*button);
}

// The running match while it waits for the person, else null.
const game::TavrelGame* EventSource::PersonToMove() const
{
    const game::TavrelGame* g = LiveMatch(*app);
    return g && g->Phase == game::GamePhase::Playing && g->Turn == 0 ? g : nullptr;
}

// A click on a visible point of e and its frame; false when e cannot be hit or the app
// wants to quit.
bool EventSource::TapOn(const ui::Element& e)
{
    std::optional<glm::vec2> at = VisiblePoint(app->Panel(), e);
    if (!at)
        return false;
    hands.Pointer(at->x, at->y, true, false);
    hands.Pointer(at->x, at->y, false, false);
    Frame();
    return !app->WantsQuit();
}

// A point of e, in pixels, where a tap lands on e (or inside it) rather than on something
// over it: the middle, or one of a few random points (a fanned card shows only its edge).
std::optional<glm::vec2> EventSource::VisiblePoint(ui::Panel& panel, const ui::Element& e)
{
    const ui::Rect r = e.LayoutRect();
    const ui::Affine world = e.WorldTransform();
    for (int attempt = 0; attempt < VisiblePointAttempts; ++attempt) {
        glm::vec2 local(r.W / 2, r.H / 2);
        if (attempt > 0)
            local = {r.W * float(0.05 + 0.9 * rng.Real()), r.H * float(0.05 + 0.9 * rng.Real())};
        const glm::vec2 at = glm::vec2(world * glm::vec3(local, 1)) * panel.Scale();
        if (at.x < 0 || at.y < 0 || at.x >= float(panel.ScreenWidth()) ||
            at.y >= float(panel.ScreenHeight()))
            continue;
        for (const ui::Element* hit = panel.Pick(at.x, at.y); hit; hit = hit->Parent())
            if (hit == &e)
                return at;
    }
    return std::nullopt;
}

void EventSource::Type()
{
    std::string text = TypedText(rng);
    // Mostly a few pieces; now and then a long burst, as from a paste or a stuck key.
    int times = rng.Below(8) == 0 ? 50 + rng.Below(400) : 1 + rng.Below(3);
    doing = "typing " + std::to_string(times) + " x \"" + Printable(text) + "\"";
    std::string sent;
    for (int i = 0; i < times; ++i)
        sent += text;
    hands.Text(sent);
    Frame();
}

void EventSource::Resize()
{
    PixelSize shape = Shapes[static_cast<std::size_t>(rng.Below(Shapes.size()))];
    base::SafeArea safe;
    if (rng.Below(4) == 0)
        safe = {rng.Below(60), rng.Below(120), rng.Below(60), rng.Below(80)};
    doing = "a resize to " + std::to_string(shape.Width) + "x" + std::to_string(shape.Height) +
            " with safe insets " + std::to_string(safe.Left) + "," + std::to_string(safe.Top) +
            "," + std::to_string(safe.Right) + "," + std::to_string(safe.Bottom);
    base::Device().Safe = safe;
    if (shape.Height == 0)
        return ZeroHighFrame(shape.Width);
    hands.Resize(shape);
    Frame();
}

// A screen with no height, as a window being folded away reports it: the app steps, lays
// out, paints and draws its 3D view at that size for one frame. The host's next frame
// takes the window's size again.
void EventSource::ZeroHighFrame(int width)
{
    base::Device().ScreenWidth = width;
    base::Device().ScreenHeight = 0;
    app->Panel().SetScreenSize(width, 0);
    content->Step();
    if (app->WantsQuit())
        return;
    app->Panel().Step();
    [[maybe_unused]] ui::DrawList list = app->Panel().Paint();
    content->DrawScene(width, 0, std::nullopt);
}

void EventSource::Frame()
{
    hands.Frame(*content);
}

} // namespace monkey
