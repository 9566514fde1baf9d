#include "monkey/Monkey.h"

#include "app/App.h"
#include "art/CardTex.h"
#include "base/Clock.h"
#include "base/Device.h"
#include "base/Prefs.h"
#include "game/Bot.h"
#include "game/Random.h"
#include "host/AppContent.h"
#include "screens/Screens.h"
#include "screens/SettingsScreen.h"
#include "screens/TableScreen.h"
#include "state/Settings.h"
#include "state/Store.h"
#include "table3d/GlTextures.h"
#include "ui/Panel.h"
#include "ui/Text.h"

#include <SDL.h>
#include <nlohmann/json.hpp>

#include <array>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <memory>
#include <numeric>
#include <sstream>
#include <string_view>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace monkey {

using host::AppContent;
using host::Host;
using host::HostOptions;
using host::Options;
using host::PixelSize;
using host::Surface;

namespace fs = std::filesystem;

namespace {

// The longest clock jump between two frames.
constexpr int MaxJumpMs = 5000;
// SDL carries typed text in events of at most this many bytes.
constexpr std::size_t TextChunk = SDL_TEXTINPUTEVENT_TEXT_SIZE - 1;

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

constexpr std::array<SDL_Keycode, 6> EditKeys = {SDLK_BACKSPACE, SDLK_DELETE, SDLK_LEFT,
                                                 SDLK_RIGHT,     SDLK_HOME,   SDLK_END};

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

// Bytes as they can be read in a report: printable ASCII as it is, the rest as \xNN.
std::string Printable(std::string_view bytes, std::size_t limit = 48)
{
    std::string out;
    for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
        auto b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0x20 && b < 0x7F && b != '\\') {
            out += static_cast<char>(b);
        } else {
            static constexpr char Hex[] = "0123456789abcdef";
            out += "\\x";
            out += Hex[b >> 4];
            out += Hex[b & 15];
        }
    }
    if (bytes.size() > limit)
        out += "...";
    return out;
}

long long ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, resident = 0;
    if (!(statm >> pages >> resident))
        return 0;
    return resident * sysconf(_SC_PAGESIZE);
}

// ---- a crash still names its event ---------------------------------------------------------

namespace crash {

volatile std::sig_atomic_t event = -1;
std::uint64_t seed = 0;

char* Digits(char* at, std::uint64_t n)
{
    char buffer[24];
    int count = 0;
    do {
        buffer[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n);
    while (count)
        *at++ = buffer[--count];
    return at;
}

char* Copy(char* at, const char* text)
{
    while (*text)
        *at++ = *text++;
    return at;
}

// Async-signal-safe: no allocation, no stdio.
void Say()
{
    if (event < 0)
        return;
    char line[200];
    char* at = Copy(line, "monkey: crashed during event ");
    at = Digits(at, static_cast<std::uint64_t>(event));
    at = Copy(at, " of seed ");
    at = Digits(at, seed);
    at = Copy(at, "\n  replay: tavrel --monkey ");
    at = Digits(at, static_cast<std::uint64_t>(event));
    at = Copy(at, " --seed ");
    at = Digits(at, seed);
    at = Copy(at, "\n");
    [[maybe_unused]] ssize_t written = ::write(2, line, static_cast<std::size_t>(at - line));
}

#if !defined(__SANITIZE_ADDRESS__)
void OnSignal(int signal)
{
    Say();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}
#endif

void Arm(std::uint64_t runSeed)
{
    seed = runSeed;
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers report the fault themselves; this only adds the replay.
    __sanitizer_set_death_callback(Say);
#else
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        std::signal(signal, OnSignal);
#endif
}

} // namespace crash

// Whether the file parses as the JSON object a preferences file is; nothing if so (or if
// there is no file), else what is wrong.
std::optional<std::string> PrefsFileProblem(const fs::path& path)
{
    std::error_code error;
    if (!fs::exists(path, error))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in && !in.eof())
        return "the preferences file cannot be read";
    auto doc = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
    if (!doc.is_object())
        return "the preferences file does not parse as a JSON object: \"" +
               Printable(text.str(), 120) + "\"";
    return std::nullopt;
}

// The priced items the preferences say are owned.
std::set<std::string> OwnedItems()
{
    std::set<std::string> owned;
    for (const state::Item& item : state::Store::All())
        if (item.Price > 0 && state::Store::Owns(item))
            owned.insert(item.Id);
    return owned;
}

class Monkey {
  public:
    Monkey(Host& h, const MonkeyOptions& o, std::FILE* purchases)
        : host(h), options(o), log(purchases), rng(o.Seed), botRng(o.Seed),
          tableSeeds(o.Seed ^ 0x7ab1e5eedULL)
    {
        const char* trace = std::getenv("TAVREL_MONKEY_TRACE");
        tracing = trace && *trace && std::string_view(trace) != "0";
        window = SDL_GetWindowID(host.Win().Sdl());
        SDL_SetWindowSize(host.Win().Sdl(), Shapes[0].Width, Shapes[0].Height);
    }

    MonkeyReport Run(const fs::path& prefsFile)
    {
        base::RealClock wall;
        path = prefsFile;
        crash::Arm(options.Seed);
        crash::event = 0;
        doing = "the first boot";
        Guarded([this] { Boot(); });
        if (!report.Failed)
            Check();
        for (int n = 1; n <= options.Events && !report.Failed && !report.Interrupted; ++n) {
            crash::event = n;
            report.Events = n;
            Guarded([this] {
                Event();
                // Ctrl-C or a kill reaches SDL as the window closing: the run stops there.
                report.Interrupted = content->Closed();
                if (app->WantsQuit() && !report.Interrupted)
                    Restart();
            });
            if (!report.Failed)
                Check();
            if (tracing)
                Trace(n);
            while (report.Resident.size() < 10 &&
                   n >= (long long)options.Events * (long long)(report.Resident.size() + 1) / 10)
                report.Resident.push_back(ResidentBytes());
        }
        report.Seconds = wall.NowMs() / 1000;
        crash::event = -1;
        Shutdown();
        return report;
    }

  private:
    // ---- boot and restart ------------------------------------------------------------------

    void Boot()
    {
        if (auto problem = PrefsFileProblem(path))
            Fail(*problem);
        auto next = std::make_unique<base::FilePrefs>(
            path, [this](const std::string& line) { warnings += line; });
        base::UsePreferences(*next);
        prefs = std::move(next);
        app = std::make_unique<app::App>(host.Font(), clock, Makers());
        content = std::make_unique<AppContent>(*app, &clock);
        app->Start();
        owned = OwnedItems();
    }

    void Shutdown()
    {
        content.reset();
        app.reset();
        // What is read after the run (nothing should be) finds a store that is still there.
        static base::MemoryPrefs afterwards;
        base::UsePreferences(afterwards);
        prefs.reset(); // flushes
    }

    // The back key on the menu ended the app: it starts again on the same file, as a person
    // would start it again. The old store goes only once the new one is in use.
    void Restart()
    {
        ++report.Restarts;
        std::unique_ptr<base::Prefs> old = std::move(prefs);
        content.reset();
        app.reset();
        old->Flush();
        Boot();
    }

    // The screens of the game, noting which element each one built so that a check can tell
    // the screen on show from a leftover. Every table is dealt from the run's seed.
    app::ScreenMakers Makers()
    {
        app::ScreenMakers m = screens::Makers();
        auto note = [this](std::unique_ptr<ui::Element> e, std::string key) {
            made = e.get();
            madeKey = std::move(key);
            return e;
        };
        m.Intro = [note, inner = m.Intro](std::function<void()> done) {
            return note(inner(std::move(done)), "intro");
        };
        m.Language = [note, inner = m.Language](bool first) {
            return note(inner(first), first ? "lang1" : "lang");
        };
        m.Settings = [note, inner = m.Settings] { return note(inner(), "settings"); };
        m.Menu = [note, inner = m.Menu] { return note(inner(), "menu"); };
        m.Shop = [note, inner = m.Shop] { return note(inner(), "shop"); };
        m.Table = [this] {
            std::uint64_t seed = (std::uint64_t(tableSeeds.Below(1 << 30)) << 30) ^
                                 std::uint64_t(tableSeeds.Below(1 << 30));
            return std::make_unique<screens::TableScreen>(seed);
        };
        return m;
    }

    // ---- events ----------------------------------------------------------------------------

    // Runs one event and the frame that shows its effect.
    void Event()
    {
        const bool playing = app->Current() == "table";
        switch (static_cast<Kind>(Weighted(rng, playing ? PlayingWeights : RoamingWeights))) {
        case Kind::Tap:
            return Tap(playing, false);
        case Kind::SlowTap:
            return Tap(playing, true);
        case Kind::TapAnywhere: {
            PixelSize size = host.TargetSize();
            int x = rng.Below(std::max(1, size.Width)), y = rng.Below(std::max(1, size.Height));
            doing = "a tap at " + std::to_string(x) + "," + std::to_string(y);
            PushPointer(float(x), float(y), true, false);
            PushPointer(float(x), float(y), false, false);
            return Frame();
        }
        case Kind::Back:
            doing = "the back key";
            PushKey(rng.Below(4) == 0 ? SDLK_AC_BACK : SDLK_ESCAPE);
            return Frame();
        case Kind::Type:
            return Type();
        case Kind::Edit: {
            SDL_Keycode key = EditKeys[static_cast<std::size_t>(rng.Below(EditKeys.size()))];
            int times = rng.Below(4) == 0 ? 1 + rng.Below(40) : 1;
            doing = std::string("the key ") + SDL_GetKeyName(key) + " " + std::to_string(times) +
                    " times";
            for (int i = 0; i < times; ++i)
                PushKey(key);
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
    void Tap(bool playing, bool slow)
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
        PushPointer(at.x, at.y, true, finger);
        if (slow) {
            Frame();
            if (app->WantsQuit())
                return;
        }
        PushPointer(at.x, at.y, false, finger);
        Frame();
    }

    // On the person's turn, a play a person would think of: the cards the computer would
    // choose from that hand, selected by tapping each card whose glow is not as wanted, then
    // Play (or Pass). One frame per tap, as fingers go.
    void Think()
    {
        const game::TavrelGame* g = PersonToMove();
        if (!g)
            return Tap(true, false);
        std::optional<std::vector<game::Card>> choice = game::Bot::Choose(*g, 0, botRng);
        std::set<int> wanted;
        for (game::Card card : choice.value_or(std::vector<game::Card>{}))
            wanted.insert(card.Id());
        doing = "a considered " + (choice ? "play of " + std::to_string(wanted.size()) + " cards"
                                          : std::string("pass"));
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
    const game::TavrelGame* PersonToMove() const
    {
        const auto* table = dynamic_cast<const screens::TableScreen*>(app->Table());
        const game::TavrelGame* g = table ? table->Game() : nullptr;
        return g && g->Phase == game::GamePhase::Playing && g->Turn == 0 ? g : nullptr;
    }

    // A click on a visible point of e and its frame; false when e cannot be hit or the app
    // wants to quit.
    bool TapOn(const ui::Element& e)
    {
        std::optional<glm::vec2> at = VisiblePoint(app->Panel(), e);
        if (!at)
            return false;
        PushPointer(at->x, at->y, true, false);
        PushPointer(at->x, at->y, false, false);
        Frame();
        return !app->WantsQuit();
    }

    // A point of e, in pixels, where a tap lands on e (or inside it) rather than on something
    // over it: the middle, or one of a few random points (a fanned card shows only its edge).
    std::optional<glm::vec2> VisiblePoint(ui::Panel& panel, const ui::Element& e)
    {
        const ui::Rect r = e.LayoutRect();
        const ui::Affine world = e.WorldTransform();
        for (int attempt = 0; attempt < VisiblePointAttempts; ++attempt) {
            glm::vec2 local(r.W / 2, r.H / 2);
            if (attempt > 0)
                local = {r.W * float(0.05 + 0.9 * rng.Real()),
                         r.H * float(0.05 + 0.9 * rng.Real())};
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

    void Type()
    {
        std::string text = TypedText(rng);
        // Mostly a few pieces; now and then a long burst, as from a paste or a stuck key.
        int times = rng.Below(8) == 0 ? 50 + rng.Below(400) : 1 + rng.Below(3);
        doing = "typing " + std::to_string(times) + " x \"" + Printable(text) + "\"";
        std::string sent;
        for (int i = 0; i < times; ++i)
            sent += text;
        for (std::size_t at = 0; at < sent.size(); at += TextChunk) {
            SDL_Event e{};
            e.type = SDL_TEXTINPUT;
            e.text.windowID = window;
            std::string_view piece = std::string_view(sent).substr(at, TextChunk);
            std::copy(piece.begin(), piece.end(), e.text.text);
            SDL_PushEvent(&e);
        }
        Frame();
    }

    void Resize()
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
        SDL_SetWindowSize(host.Win().Sdl(), shape.Width, shape.Height);
        Frame();
    }

    // A screen with no height, as a window being folded away reports it: the app steps, lays
    // out, paints and draws its 3D view at that size for one frame. The host's next frame
    // takes the window's size again.
    void ZeroHighFrame(int width)
    {
        base::Device().ScreenWidth = width;
        base::Device().ScreenHeight = 0;
        app->Panel().SetScreenSize(width, 0);
        content->Step();
        if (app->WantsQuit())
            return;
        app->Panel().Step();
        [[maybe_unused]] ui::DrawList list = app->Panel().Paint();
        content->DrawScene(width, 0);
    }

    void PushPointer(float x, float y, bool down, bool finger)
    {
        SDL_Event e{};
        if (finger) {
            PixelSize size = host.TargetSize();
            e.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
            e.tfinger.touchId = 1;
            e.tfinger.fingerId = 1;
            e.tfinger.x = x / float(std::max(1, size.Width));
            e.tfinger.y = y / float(std::max(1, size.Height));
            e.tfinger.windowID = window;
        } else {
            e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.windowID = window;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = static_cast<int>(x);
            e.button.y = static_cast<int>(y);
        }
        SDL_PushEvent(&e);
    }

    void PushKey(SDL_Keycode key)
    {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = window;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    }

    // One frame of the host's loop: the queued input, the app's step, drawing, saving.
    void Frame()
    {
        if (auto problem = host.Run(*content, {1, std::nullopt}))
            throw std::runtime_error(*problem);
    }

    // ---- checks ----------------------------------------------------------------------------

    void Check()
    {
        if (auto problem = Broken())
            Fail(*problem);
    }

    // The first invariant that does not hold, or nothing.
    std::optional<std::string> Broken()
    {
        const std::string& current = app->Current();
        report.Screens.insert(current);

        // One screen on show, and it is the one `current` names.
        const ui::Element* shown = nullptr;
        int screensShown = 0;
        for (const auto& child : app->Frame().Children())
            if (child->Name() != "toast") {
                shown = child.get();
                ++screensShown;
            }
        if (screensShown != 1)
            return std::to_string(screensShown) + " screens on show in the frame";
        const auto* table = dynamic_cast<const screens::TableScreen*>(app->Table());
        if (current == "table") {
            if (!table || shown->Name() != "table")
                return "current is \"table\" but the table screen is not on show";
        } else if (table) {
            return "a table screen is live while current is \"" + current + "\"";
        } else if (shown != made || madeKey != current) {
            return "current is \"" + current + "\" but the screen on show was built as \"" +
                   (shown == made ? madeKey : std::string("something else")) + "\"";
        }

        // The match: every card in one hand or played, Out exactly for the placed seats.
        const game::TavrelGame* g = table ? table->Game() : nullptr;
        if (g) {
            std::string why;
            if (!g->IsConsistent(&why))
                return "the match is inconsistent: " + why;
            for (int total : g->Total)
                if (total < 0)
                    return "a seat's match points are negative";
        }
        const bool over = g && g->Phase == game::GamePhase::GameOver;
        if (over && !wasOver)
            ++report.MatchesFinished;
        wasOver = over;

        // The name as the settings screen stores it: whole characters, trimmed and capped.
        const std::string name = state::Settings::PlayerName();
        const std::u32string letters = ui::DecodeUtf8(name);
        if (ui::EncodeUtf8(letters) != name ||
            letters.size() > std::size_t(screens::SettingsScreen::NameLength) ||
            screens::SettingsScreen::TrimName(name) != name)
            return "the stored name \"" + Printable(name) + "\" is not a trimmed name of at most " +
                   std::to_string(screens::SettingsScreen::NameLength) + " characters";

        if (app->Points() < 0)
            return "the points balance is " + std::to_string(app->Points());
        if (state::Settings::Wins() < 0)
            return "the count of wins is " + std::to_string(state::Settings::Wins());

        // The store warns when a file cannot be read, parsed or written: none of that may
        // happen to a file only the game writes.
        if (!warnings.empty())
            return "the preferences store warned: " + warnings;
        if (auto problem = PrefsFileProblem(path))
            return problem;

        // A purchase stays made: confirmed on screen in this frame, saved, and owned for good.
        std::set<std::string> now = OwnedItems();
        for (const std::string& id : owned)
            if (!now.count(id))
                return "the bought item " + id + " is no longer owned";
        for (const std::string& id : now)
            if (!owned.count(id)) {
                ++report.Purchases;
                std::fprintf(log, "bought %s\n", id.c_str());
                std::fflush(log);
            }
        owned = std::move(now);
        return std::nullopt;
    }

    // One line per event on stderr, to follow a replay: the event, the screen after it and,
    // at the table, the hand, the turn, the cards held and the match points.
    void Trace(int n) const
    {
        std::string line = std::to_string(n) + " " + doing + " -> " + app->Current();
        const auto* table = dynamic_cast<const screens::TableScreen*>(app->Table());
        if (const game::TavrelGame* g = table ? table->Game() : nullptr) {
            line += ": hand " + std::to_string(g->HandNo) + ", phase " +
                    std::to_string(int(g->Phase)) + ", turn " + std::to_string(g->Turn) + ", cards";
            for (const auto& hand : g->Hands)
                line += " " + std::to_string(hand.size());
            line += ", points";
            for (int total : g->Total)
                line += " " + std::to_string(total);
        }
        std::fprintf(stderr, "%s\n", line.c_str());
    }

    // Keeps the first failure, with the event under way.
    void Fail(const std::string& what)
    {
        if (!report.Failed)
            report.Failed = MonkeyReport::Failure{report.Events, doing, what};
    }

    template <class Action> void Guarded(Action action)
    {
        try {
            action();
        } catch (const base::PrefsInUse&) {
            throw; // another game holds the file: no fault of the app, and the run ends as a game would
        } catch (const std::exception& e) {
            Fail(std::string("the app threw: ") + e.what());
        }
    }

    Host& host;
    const MonkeyOptions& options;
    std::FILE* log;
    game::Random rng;
    game::Random botRng; // the person's considered plays
    game::Random tableSeeds;
    Uint32 window = 0;
    bool tracing = false;
    base::ManualClock clock;
    fs::path path;

    std::string doing; // the event under way, as a person would describe it
    std::unique_ptr<base::Prefs> prefs;
    std::unique_ptr<app::App> app;
    std::unique_ptr<AppContent> content;
    const ui::Element* made = nullptr;
    std::string madeKey;
    std::set<std::string> owned;
    std::string warnings; // from the preferences store
    bool wasOver = false;
    MonkeyReport report;
};

// A folder of its own under the system's temporary folder, removed with this object.
class ScratchFolder {
  public:
    ScratchFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "tavrel-monkey-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder for the preferences");
        path = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    fs::path path;
};

std::string Megabytes(long long bytes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", double(bytes) / (1024.0 * 1024.0));
    return text;
}

void PrintReport(const MonkeyReport& r, std::uint64_t seed)
{
    std::printf("monkey: %d events from seed %llu in %.1f s (%.0f events per second)\n", r.Events,
                static_cast<unsigned long long>(seed), r.Seconds,
                r.Seconds > 0 ? r.Events / r.Seconds : 0.0);
    std::string screens;
    for (const std::string& key : r.Screens)
        screens += (screens.empty() ? "" : ", ") + key;
    std::printf("screens visited: %zu (%s)\n", r.Screens.size(), screens.c_str());
    std::printf("matches finished: %d\npurchases made: %d\nrestarts: %d\n", r.MatchesFinished,
                r.Purchases, r.Restarts);
    if (r.Resident.size() == 10 && r.Events >= 10) {
        std::printf("resident memory: %s after %d events, %s after %d\n",
                    Megabytes(r.Resident.front()).c_str(), r.Events / 10,
                    Megabytes(r.Resident.back()).c_str(), r.Events);
        std::printf("resident memory by tenths of the run (MB):");
        for (long long bytes : r.Resident)
            std::printf(" %.1f", double(bytes) / (1024.0 * 1024.0));
        std::printf("\n");
    }
    std::fflush(stdout);
}

} // namespace

MonkeyReport RunMonkey(Host& host, const MonkeyOptions& options, std::FILE* log)
{
    std::optional<ScratchFolder> scratch;
    fs::path path;
    if (options.PrefsFile) {
        path = *options.PrefsFile;
    } else {
        scratch.emplace();
        path = scratch->path / "prefs.json";
    }
    Monkey monkey(host, options, log);
    return monkey.Run(path);
}

int RunMonkey(const Options& options)
{
    HostOptions setup;
    setup.Window.Target = Surface::Offscreen;
    // The off-screen surface keeps the size the window is made with: at one pixel the driver
    // fills almost nothing, while every GL call of the painter and the 3D view is still made.
    // That doubles the events per second. The app sees the window's size, set next.
    setup.Window.Size = {1, 1};
    base::ManualClock hostClock; // the host only reads it to sleep, which it never does here
    MonkeyOptions monkeyOptions;
    monkeyOptions.Events = *options.Monkey;
    monkeyOptions.Seed = options.Seed.value_or(1);
    monkeyOptions.PrefsFile = options.PrefsFile;

    MonkeyReport report;
    {
        Host host(setup, hostClock);
        table3d::UseGlTextures();
        report = RunMonkey(host, monkeyOptions, stdout);
        // The cached card textures are GL objects: they go while the context still exists.
        art::CardTex::Forget();
    }
    PrintReport(report, monkeyOptions.Seed);
    if (report.Interrupted && !report.Failed) {
        std::fprintf(stderr, "monkey: interrupted during event %d of %d\n", report.Events,
                     monkeyOptions.Events);
        return 1;
    }
    if (!report.Failed)
        return 0;
    const MonkeyReport::Failure& f = *report.Failed;
    std::fprintf(stderr, "monkey: failed at event %d of seed %llu: %s\n  the event: %s\n", f.Event,
                 static_cast<unsigned long long>(monkeyOptions.Seed), f.What.c_str(),
                 f.Input.c_str());
    std::fprintf(stderr, "  replay: tavrel --monkey %d --seed %llu%s\n", f.Event,
                 static_cast<unsigned long long>(monkeyOptions.Seed),
                 options.PrefsFile ? " --prefs COPY (a copy of the file as it was before this run)"
                                   : "");
    return 1;
}

} // namespace monkey
