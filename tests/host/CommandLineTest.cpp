#include "base/Prefs.h"
#include "host/ImageFiles.h"
#include "host/sdl/Window.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/wait.h>

namespace fs = std::filesystem;
using hosttest::TempFolder;

namespace {

struct Outcome {
    int Code = -1;
    std::string Output; // stdout and stderr together
};

// Runs the game with `args` under `env` (assignments put before the command).
Outcome RunGame(const std::string& args, const std::string& env = "")
{
    fs::path out =
        fs::temp_directory_path() / ("tavrel-cli-" + std::to_string(::getpid()) + ".txt");
    std::string command = env + " " + TAVREL_EXE + " " + args + " >" + out.string() + " 2>&1";
    int status = std::system(command.c_str());
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    fs::remove(out);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
}

const char* const Headless = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy";
// Neither a display nor a video driver: as on a server, or a console without a desktop.
const char* const NoDisplay =
    "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy";

std::optional<host::Placement> PlacementIn(const fs::path& file)
{
    base::FilePrefs prefs(file);
    return host::StoredPlacement(prefs);
}

} // namespace

TEST(CommandLine, ExitCodesAndMessages)
{
    TempFolder folder;
    std::string prefs = " --prefs " + (folder.Path / "prefs.json").string();
    struct Case {
        std::string Args, Env;
        int Code;
        std::string Says;
    };
    const std::vector<Case> cases = {
        {"--help", "", 0, "--screenshot FILE"},
        {"--version", "", 0, "tavrel "},
        {"--frames 2" + prefs, Headless, 0, ""},
        {"--bogus", "", 2, "unknown option --bogus"},
        {"--size 12", "", 2, "WIDTHxHEIGHT"},
        // No video driver at all: a clear message and a failure code, not a crash.
        {"--frames 1" + prefs, "SDL_VIDEODRIVER=no-such-driver", 1,
         "tavrel: cannot start the video system"},
        {"--screenshot " + (folder.Path / "no" / "such" / "folder.png").string() + prefs, Headless,
         1, "cannot write"},
    };
    for (const Case& c : cases) {
        Outcome o = RunGame(c.Args, c.Env);
        EXPECT_EQ(o.Code, c.Code) << c.Args << "\n" << o.Output;
        EXPECT_NE(o.Output.find(c.Says), std::string::npos) << c.Args << "\n" << o.Output;
    }
}

TEST(CommandLine, ScreenshotWritesTheFrameAtTheAskedSize)
{
    TempFolder folder;
    fs::path shot = folder.Path / "shot.png";
    // No display set: the game picks the offscreen driver itself.
    Outcome o = RunGame("--screenshot " + shot.string() + " --size 300x500 --prefs " +
                            (folder.Path / "prefs.json").string(),
                        NoDisplay);
    ASSERT_EQ(o.Code, 0) << o.Output;
    auto image = host::ReadImage(shot);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Width(), 300);
    EXPECT_EQ(image->Height(), 500);
    // Something is drawn on the background: many distinct colours, all of it opaque.
    const auto& px = image->Pixels();
    std::set<std::uint32_t> colours;
    bool opaque = true;
    for (std::size_t i = 0; i < px.size(); i += 4) {
        colours.insert(px[i] | px[i + 1] << 8 | px[i + 2] << 16);
        opaque = opaque && px[i + 3] == 255;
    }
    EXPECT_GT(colours.size(), 50u);
    EXPECT_TRUE(opaque);
}

TEST(CommandLine, WithoutADisplayTheGameSaysSoAndTheOffScreenToolsStillRun)
{
    TempFolder folder;
    std::string prefs = " --prefs " + (folder.Path / "prefs.json").string();
    Outcome game = RunGame(prefs, NoDisplay);
    EXPECT_EQ(game.Code, 1) << game.Output;
    EXPECT_NE(game.Output.find("tavrel: no display to open the window on"), std::string::npos)
        << game.Output;

    Outcome art = RunGame("--export-art " + (folder.Path / "art").string(), NoDisplay);
    EXPECT_EQ(art.Code, 0) << art.Output;
    EXPECT_TRUE(fs::exists(folder.Path / "art"));
    Outcome monkey = RunGame("--monkey 3 --seed 7" + prefs, NoDisplay);
    EXPECT_EQ(monkey.Code, 0) << monkey.Output;
}

TEST(CommandLine, TheWindowReopensWhereAndAsThePlayerLeftIt)
{
    // A desktop window (a display is named) on SDL's off-screen driver, whose one display is
    // 1024 x 768. Named as Wayland's: a named X display sends D-Bus looking for its session
    // bus through that display, which leaves allocations behind when there is none.
    const std::string desktop = "env -u DISPLAY WAYLAND_DISPLAY=tavrel-test-none "
                                "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy";
    TempFolder folder;
    fs::path file = folder.Path / "prefs.json";
    std::string prefs = " --prefs " + file.string();

    // The first window: landscape, two thirds of the display.
    Outcome first = RunGame("--frames 1" + prefs, desktop);
    ASSERT_EQ(first.Code, 0) << first.Output;
    auto opened = PlacementIn(file);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->Size, (host::PixelSize{682, 512}));
    EXPECT_FALSE(opened->Fullscreen);

    // Left elsewhere, another size, fullscreen: the next start comes back so, and keeps it.
    const host::Placement left{10, 20, {900, 600}, true};
    {
        base::FilePrefs edit(file);
        host::StorePlacement(edit, left);
        edit.Save();
    }
    Outcome again = RunGame("--frames 1" + prefs, desktop);
    ASSERT_EQ(again.Code, 0) << again.Output;
    EXPECT_EQ(PlacementIn(file), left);

    // A size given on the command line is this run's, not the player's.
    Outcome sized = RunGame("--frames 1 --size 500x400" + prefs, desktop);
    ASSERT_EQ(sized.Code, 0) << sized.Output;
    EXPECT_EQ(PlacementIn(file), left);
}
