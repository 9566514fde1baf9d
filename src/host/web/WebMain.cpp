// The game in a browser page: boot once the page has handed over the fonts, then the page's
// events and animation frames run everything.
#include "app/App.h"
#include "base/Clock.h"
#include "base/Device.h"
#include "base/Prefs.h"
#include "font/FreeTypeFont.h"
#include "host/AppContent.h"
#include "host/Options.h"
#include "host/Picture.h"
#include "host/web/WebHost.h"
#include "host/web/WebPrefs.h"
#include "host/web/WebSound.h"
#include "monkey/WebMonkey.h"
#include "screens/Screens.h"
#include "table3d/GlTextures.h"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace {

// clang-format off
// The bodies below are JavaScript, which clang-format would split as C++.
// The page fetched the two faces before starting the module (Module.fonts, two ArrayBuffers).
EM_JS(int, tavrel_font_size, (int index), {
    var fonts = Module.fonts || [];
    return fonts[index] ? fonts[index].byteLength : 0;
});
EM_JS(void, tavrel_font_copy, (int index, std::uint8_t* out), {
    HEAPU8.set(new Uint8Array(Module.fonts[index]), out);
    Module.fonts[index] = null;
});

EM_JS(int, tavrel_language_greek, (), {
    var langs = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || ""];
    return String(langs[0] || "").toLowerCase().startsWith("el") ? 1 : 0;
});

// The value of `name` in the page address's query, for the page to free; null without one.
EM_JS(char*, tavrel_query, (const char* name), {
    var value = new URLSearchParams(location.search).get(UTF8ToString(name));
    if (value === null)
        return 0;
    var size = lengthBytesUTF8(value) + 1;
    var out = _malloc(size);
    stringToUTF8(value, out, size);
    return out;
});

EM_JS(void, tavrel_failed, (const char* why), {
    if (Module.onFail)
        Module.onFail(UTF8ToString(why));
    else
        console.error("tavrel: " + UTF8ToString(why));
});
// clang-format on

std::vector<std::uint8_t> FontBytes(int index)
{
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(tavrel_font_size(index)));
    if (!bytes.empty())
        tavrel_font_copy(index, bytes.data());
    return bytes;
}

// A tool instead of the game, when the page's address asks for one: ?monkey=N&seed=S runs
// the monkey; ?screen=NAME with lang, after, seed and moves draws a screen as the desktop's
// --screenshot does. Only these keys are read, each the value of its own option, with the
// same checks as on a command line. Nothing when the address asks for neither.
std::optional<std::variant<host::Options, std::string>> ToolOptions()
{
    std::vector<std::string> args;
    bool tool = false;
    for (std::string key : {"monkey", "screen", "lang", "after", "seed", "moves"}) {
        char* value = tavrel_query(key.c_str());
        if (!value)
            continue;
        tool = tool || key == "monkey" || key == "screen";
        args.push_back("--" + key);
        args.emplace_back(value);
        std::free(value);
    }
    if (!tool)
        return std::nullopt;
    return host::ParseOptions(args);
}

// Everything the page keeps for its whole life, in the order it is made.
struct Game {
    host::web::WebPrefs prefs;
    host::web::WebSound sound;
    font::FreeTypeFont font{FontBytes(0), FontBytes(1)};
    host::web::WebHost host{font, sound};
    base::RealClock clock;
    std::unique_ptr<app::App> shown;
    std::unique_ptr<host::AppContent> content;
};
Game* game = nullptr;

// What a tool keeps for the page's whole life: the page's context and the faces. Neither tool
// reads the player's preferences: the monkey keeps its own, a picture keeps them in memory.
struct Tool {
    host::web::WebSound sound;
    font::FreeTypeFont font{FontBytes(0), FontBytes(1)};
    host::web::WebHost host{font, sound};
    base::MemoryPrefs prefs;
    base::ManualClock clock;
    std::unique_ptr<app::App> shown;
    std::unique_ptr<host::AppContent> content;
};

void RunTool(const host::Options& options)
{
    auto* tool = new Tool;
    base::UsePreferences(tool->prefs);
    base::UseSound(tool->sound);
    table3d::UseGlTextures();
    if (options.Monkey) {
        monkey::MonkeyOptions run;
        run.Events = *options.Monkey;
        run.Seed = options.Seed.value_or(1);
        monkey::web::Start(tool->font, tool->host.Painter(), run);
        return;
    }
    // A picture on simulated time, as the desktop's --screenshot draws it.
    host::SetStartLanguage(tool->prefs, options);
    tool->shown = std::make_unique<app::App>(
        tool->font, tool->clock,
        screens::Registry(options.Screen.value_or(screens::StartScreen{}), options.Seed));
    tool->shown->Start();
    host::ShowChosenScreen(*tool->shown, options);
    tool->content = std::make_unique<host::AppContent>(*tool->shown, &tool->clock);
    tool->host.Picture(*tool->content, host::PictureFrames(options));
}

} // namespace

// Called by the page's JavaScript (web/tavrel-page.js).
extern "C" {

EMSCRIPTEN_KEEPALIVE void tavrel_back()
{
    if (game)
        game->host.Back();
}

EMSCRIPTEN_KEEPALIVE void tavrel_text(const char* utf8)
{
    if (game && utf8)
        game->host.Text(utf8);
}

// Writes where to tap the label showing `text` (or, with `named`, the element of that name),
// in CSS pixels, to out[0..1]; 0 if there is none on screen.
EMSCRIPTEN_KEEPALIVE int tavrel_find(const char* text, int named, float* out)
{
    if (!game || !text)
        return 0;
    auto at = named ? game->host.FindNamed(text) : game->host.Find(text);
    if (!at)
        return 0;
    out[0] = at->first;
    out[1] = at->second;
    return 1;
}

// The text of the label named `name`, for the page to free; null if none is on screen.
EMSCRIPTEN_KEEPALIVE char* tavrel_text_of(const char* name)
{
    if (!game || !name)
        return nullptr;
    auto text = game->host.TextOf(name);
    if (!text)
        return nullptr;
    char* out = static_cast<char*>(std::malloc(text->size() + 1));
    if (out)
        std::memcpy(out, text->c_str(), text->size() + 1);
    return out;
}

} // extern "C"

int main()
{
    try {
        if (auto tool = ToolOptions()) {
            if (const auto* error = std::get_if<std::string>(&*tool))
                throw std::runtime_error(*error);
            RunTool(std::get<host::Options>(*tool));
            return 0;
        }
        game = new Game;
        base::UsePreferences(game->prefs);
        base::UseSound(game->sound);
        base::Device().SystemLanguageGreek = tavrel_language_greek() != 0;
        table3d::UseGlTextures();
        game->shown = std::make_unique<app::App>(game->font, game->clock, screens::Registry());
        game->shown->Start();
        game->content = std::make_unique<host::AppContent>(*game->shown);
        game->host.Run(*game->content);
    } catch (const std::exception& e) {
        tavrel_failed(e.what());
        return 1;
    }
    return 0;
}
