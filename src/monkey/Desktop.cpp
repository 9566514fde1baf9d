// The monkey on the desktop: its input as SDL events through the host's window, its
// preferences in a file, and the --monkey command.
#include "art/CardTex.h"
#include "base/Clock.h"
#include "host/sdl/Host.h"
#include "monkey/Checks.h"
#include "monkey/Monkey.h"
#include "monkey/Report.h"
#include "table3d/GlTextures.h"

#include <SDL.h>

#include <algorithm>
#include <stdexcept>
#include <unistd.h>

namespace monkey {

using host::Host;
using host::PixelSize;

namespace fs = std::filesystem;

namespace {

// SDL carries typed text in events of at most this many bytes.
constexpr std::size_t TextChunk = SDL_TEXTINPUTEVENT_TEXT_SIZE - 1;

// Input goes to the window's event queue, which the host's loop reads in the next frame, as it
// reads a person's.
class SdlHands final : public Hands {
  public:
    explicit SdlHands(Host& h) : host(h), window(SDL_GetWindowID(h.Win().Sdl())) {}

    PixelSize Size() const override { return host.TargetSize(); }
    std::size_t KeptUiBytes() const override { return host.KeptUiBytes(); }

    void Resize(PixelSize size) override
    {
        SDL_SetWindowSize(host.Win().Sdl(), size.Width, size.Height);
    }

    void Pointer(float x, float y, bool down, bool finger) override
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

    void Back(bool phoneKey) override { Key(phoneKey ? SDLK_AC_BACK : SDLK_ESCAPE); }

    void Edit(ui::EditKey key) override
    {
        switch (key) {
        case ui::EditKey::Backspace:
            return Key(SDLK_BACKSPACE);
        case ui::EditKey::Delete:
            return Key(SDLK_DELETE);
        case ui::EditKey::Left:
            return Key(SDLK_LEFT);
        case ui::EditKey::Right:
            return Key(SDLK_RIGHT);
        case ui::EditKey::Home:
            return Key(SDLK_HOME);
        case ui::EditKey::End:
            return Key(SDLK_END);
        }
    }

    // In events of SDL's size, which may cut a character in two.
    void Text(std::string_view utf8) override
    {
        for (std::size_t at = 0; at < utf8.size(); at += TextChunk) {
            SDL_Event e{};
            e.type = SDL_TEXTINPUT;
            e.text.windowID = window;
            std::string_view piece = utf8.substr(at, TextChunk);
            std::copy(piece.begin(), piece.end(), e.text.text);
            SDL_PushEvent(&e);
        }
    }

    void Frame(host::Content& content) override
    {
        if (auto problem = host.Run(content, {1, std::nullopt}))
            throw std::runtime_error(*problem);
    }

  private:
    void Key(SDL_Keycode key)
    {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = window;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    }

    Host& host;
    std::uint32_t window;
};

class FilePlace final : public PrefsPlace {
  public:
    explicit FilePlace(fs::path file) : path(std::move(file)) {}

    std::unique_ptr<base::Prefs> Open(base::StoredPrefs::Warn warn) override
    {
        return std::make_unique<base::FilePrefs>(path, std::move(warn));
    }
    std::optional<std::string> Parses() const override { return PrefsFileParses(path); }

  private:
    fs::path path;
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

// Runs the app on `host` under the monkey, on the given preferences file or else on a fresh
// one that is removed afterwards (the player's own file is never touched).
MonkeyReport RunOn(Host& host, const MonkeyOptions& options)
{
    std::optional<ScratchFolder> scratch;
    fs::path path;
    if (options.PrefsFile) {
        path = *options.PrefsFile;
    } else {
        scratch.emplace();
        path = scratch->path / "prefs.json";
    }
    SdlHands hands(host);
    FilePlace place(path);
    MonkeyRun run(host.Font(), hands, place, options, stdout);
    while (run.Next()) {
    }
    return run.Finish();
}

} // namespace

int RunMonkey(const host::Options& options)
{
    host::HostOptions setup;
    setup.Window.Target = host::Surface::Offscreen;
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
        report = RunOn(host, monkeyOptions);
        // The cached card textures are GL objects: they go while the context still exists.
        art::CardTex::Forget();
    }
    PrintReport(report, monkeyOptions.Seed);
    return PrintOutcome(report, monkeyOptions);
}

} // namespace monkey
