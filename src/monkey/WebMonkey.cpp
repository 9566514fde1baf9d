#include "monkey/WebMonkey.h"

#include "art/CardTex.h"
#include "base/Clock.h"
#include "gfx/Framebuffer.h"
#include "gfx/UiLayer.h"
#include "host/Frame.h"
#include "host/web/WebPrefs.h"
#include "monkey/Checks.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <vector>

namespace monkey::web {

namespace {

// clang-format off
// The bodies below are JavaScript, which clang-format would split as C++.
EM_JS(void, tavrel_monkey_publish, (const char* json), {
    Module.tavrelMonkey = JSON.parse(UTF8ToString(json));
});
// The event under way, where a crash of the page (which ends the module) can still find it.
EM_JS(void, tavrel_monkey_event, (int n), {
    if (Module.tavrelMonkey)
        Module.tavrelMonkey.event = n;
});
// clang-format on

constexpr const char* Canvas = "#canvas";
constexpr const char* PrefsKey = "tavrel.monkey.prefs";
// Wall time a slice may take before the page gets its turn again.
constexpr double SliceMs = 100;

// Input goes into the shared frame step, queued until the next frame as the page's events are
// between animation frames. The page knows one pointer, be it a finger or a mouse, and one
// back key, be it Escape or the browser's Back. The canvas is one pixel: the driver fills
// almost nothing while the app, shown the screen's size, makes every GL call it would make.
class PageHands final : public Hands {
  public:
    explicit PageHands(gfx::UiPainter& painter) : ui(painter)
    {
        emscripten_set_canvas_element_size(Canvas, 1, 1);
    }

    host::PixelSize Size() const override { return size; }
    void Resize(host::PixelSize to) override { size = to; }

    void Pointer(float x, float y, bool down, bool) override
    {
        input.push_back([=](host::Frame& f) { down ? f.PointerDown(x, y) : f.PointerUp(x, y); });
    }
    void Back(bool) override
    {
        input.push_back([](host::Frame& f) { f.Back(); });
    }
    void Edit(ui::EditKey key) override
    {
        input.push_back([key](host::Frame& f) { f.Key(key); });
    }
    void Text(std::string_view utf8) override
    {
        input.push_back([text = std::string(utf8)](host::Frame& f) { f.TextInput(text); });
    }

    void Frame(host::Content& content) override
    {
        host::Frame frame(content, ui);
        std::vector<std::function<void(host::Frame&)>> given = std::move(input);
        input.clear();
        for (const auto& give : given)
            give(frame);
        gfx::BindDefaultFramebuffer(size.Width, size.Height);
        frame.Step(size);
    }

    std::size_t KeptUiBytes() const override { return ui.Bytes(); }

  private:
    gfx::UiLayer ui;
    host::PixelSize size{1, 1};
    std::vector<std::function<void(host::Frame&)>> input;
};

class StoragePlace final : public PrefsPlace {
  public:
    StoragePlace() { host::web::ForgetStored(PrefsKey); }
    ~StoragePlace() override { host::web::ForgetStored(PrefsKey); }
    StoragePlace(const StoragePlace&) = delete;
    StoragePlace& operator=(const StoragePlace&) = delete;

    std::unique_ptr<base::Prefs> Open(base::StoredPrefs::Warn warn) override
    {
        return std::make_unique<host::web::WebPrefs>(PrefsKey, std::move(warn));
    }
    std::optional<std::string> Parses() const override
    {
        std::optional<std::string> text = host::web::StoredText(PrefsKey);
        return text ? PrefsTextParses(*text, "stored preferences") : std::nullopt;
    }
};

struct PageRun {
    PageRun(const ui::Font& font, gfx::UiPainter& painter, const MonkeyOptions& o)
        : options(o), hands(painter), run(font, hands, place, options, nullptr)
    {
    }

    MonkeyOptions options;
    PageHands hands;
    StoragePlace place;
    MonkeyRun run;
};

void Publish(const MonkeyReport& r, const MonkeyOptions& options, bool done)
{
    nlohmann::json report = {{"seed", std::to_string(options.Seed)},
                             {"of", options.Events},
                             {"events", r.Events},
                             {"event", r.Events},
                             {"done", done},
                             {"screens", r.Screens},
                             {"matchesFinished", r.MatchesFinished},
                             {"purchases", r.Purchases},
                             {"restarts", r.Restarts},
                             // The module's memory in bytes after each tenth of the run.
                             {"memory", r.Resident},
                             {"failed", nullptr}};
    if (r.Failed)
        report["failed"] = {{"event", r.Failed->Event},
                            {"input", r.Failed->Input},
                            {"what", r.Failed->What},
                            {"replay", "?monkey=" + std::to_string(r.Failed->Event) +
                                           "&seed=" + std::to_string(options.Seed)}};
    tavrel_monkey_publish(
        report.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
}

void Slice(void* self)
{
    auto* page = static_cast<PageRun*>(self);
    base::RealClock wall;
    bool more = true;
    while (more && wall.NowMs() < SliceMs) {
        tavrel_monkey_event(page->run.Report().Events + 1);
        more = page->run.Next();
    }
    if (more) {
        Publish(page->run.Report(), page->options, false);
        emscripten_set_timeout(Slice, 0, page);
        return;
    }
    // The run is over: the app is gone with its stored preferences, and the card textures it
    // left go while the page's context is still there.
    const MonkeyReport report = page->run.Finish();
    const MonkeyOptions options = page->options;
    delete page;
    art::CardTex::Forget();
    Publish(report, options, true);
}

} // namespace

void Start(const ui::Font& font, gfx::UiPainter& painter, const MonkeyOptions& options)
{
    // Freed by the last slice.
    auto* page = new PageRun(font, painter, options);
    Publish(page->run.Report(), options, false);
    emscripten_set_timeout(Slice, 0, page);
}

} // namespace monkey::web
