// tavrel: boot, run the frame loop, shut down.
#include "app/App.h"
#include "art/CardTex.h"
#include "art/Export.h"
#include "art/Sfx.h"
#include "base/Clock.h"
#include "base/Device.h"
#include "base/Prefs.h"
#include "host/AppContent.h"
#include "host/HeapSettings.h"
#include "host/Options.h"
#include "host/Picture.h"
#include "host/sdl/Host.h"
#include "monkey/Monkey.h"
#include "screens/Screens.h"
#include "table3d/GlTextures.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace {

// Where the frames go for this command line: a window on the desktop, or off screen for a
// screenshot, and for a fixed number of frames when there is no display to open one on.
host::HostOptions HostOptionsFor(const host::Options& options)
{
    host::HostOptions setup;
    bool offscreen = options.Screenshot || (options.Frames && !host::Window::HasDisplay());
    setup.Window.Target = offscreen ? host::Surface::Offscreen : host::Surface::Desktop;
    if (options.Screenshot) {
        // The picture has the asked size in pixels, whatever the (hidden) window's size.
        setup.Framebuffer = options.Size.value_or(host::PixelSize{390, 844});
        setup.Window.Size = *setup.Framebuffer;
    } else if (options.Size) {
        setup.Window.Size = *options.Size;
    }
    // The player's window reopens where and as they left it.
    setup.Window.Remember = !offscreen;
    return setup;
}

int Run(const host::Options& options)
{
    // A picture run never touches the player's file unless it is given one.
    std::unique_ptr<base::Prefs> prefs;
    if (options.Screenshot && !options.PrefsFile)
        prefs = std::make_unique<base::MemoryPrefs>();
    else
        prefs = std::make_unique<base::FilePrefs>(
            options.PrefsFile.value_or(base::FilePrefs::DefaultPath()));
    base::UsePreferences(*prefs);
    base::Device().Safe = options.Safe;
    host::SetStartLanguage(*prefs, options);

    // Pictures run on simulated time, so --after means the same on any machine.
    base::RealClock realClock;
    base::ManualClock pictureClock;
    const bool picture = options.Screenshot.has_value();
    const base::Clock& clock = picture ? static_cast<const base::Clock&>(pictureClock) : realClock;

    host::Host host(HostOptionsFor(options), clock);
    table3d::UseGlTextures();
    std::optional<std::string> problem;
    {
        app::App shown(
            host.Font(), clock,
            screens::Registry(options.Screen.value_or(screens::StartScreen{}), options.Seed));
        shown.Start();
        if (picture)
            host::ShowChosenScreen(shown, options);

        host::AppContent content(shown, picture ? &pictureClock : nullptr);
        host::RunLimits limits{options.Frames, options.Screenshot};
        if (picture && !options.Frames)
            limits.Frames = host::PictureFrames(options);
        problem = host.Run(content, limits);
    }
    // The cached card textures are GL objects: they go while the context still exists; the
    // sound clips belong to the host's output, which goes with the host.
    art::CardTex::Forget();
    art::Sfx::Close();
    prefs->Flush();
    if (problem) {
        std::fprintf(stderr, "tavrel: %s\n", problem->c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    host::UseHeapSettings();
    auto parsed = host::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        std::fprintf(stderr, "tavrel: %s\n", error->c_str());
        return 2;
    }
    const auto& options = std::get<host::Options>(parsed);
    if (options.ShowHelp || options.ShowVersion) {
        // Checked through close: output into a full disk or a closed pipe is a failure.
        const std::string text = options.ShowHelp ? host::UsageText() : host::VersionText() + "\n";
        errno = 0;
        if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0 ||
            std::fclose(stdout) != 0) {
            std::fprintf(stderr, "tavrel: cannot write to standard output: %s\n",
                         std::strerror(errno ? errno : EIO));
            return 1;
        }
        return 0;
    }
    try {
        if (options.ExportArt || options.ExportIcon) {
            if (auto error = options.ExportArt ? art::ExportArt(*options.ExportArt)
                                               : art::ExportIcons(*options.ExportIcon)) {
                std::fprintf(stderr, "tavrel: %s\n", error->c_str());
                return 1;
            }
            return 0;
        }
        if (options.Monkey)
            return monkey::RunMonkey(options);
        return Run(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tavrel: %s\n", e.what());
        return 1;
    }
}
