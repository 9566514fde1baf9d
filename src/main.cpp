// tavrel: boot, run the frame loop, shut down.
#include "base/Clock.h"
#include "base/Device.h"
#include "base/Prefs.h"
#include "host/Demo.h"
#include "host/Host.h"
#include "host/Options.h"

#include <cstdio>
#include <exception>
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
    return setup;
}

int Run(const host::Options& options)
{
    base::FilePrefs prefs(options.PrefsFile.value_or(base::FilePrefs::DefaultPath()));
    base::UsePreferences(prefs);
    base::Device().Safe = options.Safe;

    base::RealClock clock;
    host::Host host(HostOptionsFor(options), clock);
    host::Demo shown(host.Font(), clock);
    if (auto problem = host.Run(shown, {options.Frames, options.Screenshot})) {
        std::fprintf(stderr, "tavrel: %s\n", problem->c_str());
        return 1;
    }
    prefs.Flush();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    auto parsed = host::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        std::fprintf(stderr, "tavrel: %s\n", error->c_str());
        return 2;
    }
    const auto& options = std::get<host::Options>(parsed);
    if (options.ShowHelp) {
        std::fputs(host::UsageText().c_str(), stdout);
        return 0;
    }
    if (options.ShowVersion) {
        std::puts(host::VersionText().c_str());
        return 0;
    }
    try {
        return Run(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tavrel: %s\n", e.what());
        return 1;
    }
}
