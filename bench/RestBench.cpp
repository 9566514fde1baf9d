// What the game costs while nobody touches it: the table waiting for the person's move, and
// the menu. The game runs in a child process through the real host and loop; this process
// reads the child's own counters from /proc over a fixed wait: CPU time of all its threads,
// context switches (each voluntary one is a thread that went to sleep and was woken again)
// and the frames presented, which the child counts in memory shared with this process; and
// its memory at the end of the wait (the table's less the menu's is what the table owns).
//
// SDL's offscreen driver cannot block waiting for input: SDL polls it every millisecond, so
// there a screen at rest shows about 1000 wake-ups a second that are SDL's own. Under X11 (or
// Wayland) the wait blocks and what is counted is the game's.
#include "app/App.h"
#include "art/CardTex.h"
#include "art/Sfx.h"
#include "base/Clock.h"
#include "base/Prefs.h"
#include "game/TavrelGame.h"
#include "host/AppContent.h"
#include "host/HeapSettings.h"
#include "host/sdl/Host.h"
#include "screens/Screens.h"
#include "screens/TableScreen.h"
#include "table3d/GlTextures.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

// What the child tells this process, in memory both share.
struct Shared {
    std::atomic<long> Frames{0};
    std::atomic<bool> AtRest{false};
};

enum class Scene { Table, Menu };

// The app as the host runs it, counting frames and saying when the wait begins: at once on
// the menu, on the table once the person is to lead (nothing then happens until they move).
class Counted final : public host::Content {
  public:
    Counted(app::App& a, Shared& s, Scene sc) : app(a), inner(a), shared(s), scene(sc) {}

    ui::Panel& Panel() override { return inner.Panel(); }
    void Step() override
    {
        inner.Step();
        ++shared.Frames;
        if (!shared.AtRest && Waiting())
            shared.AtRest = true;
    }
    void Back() override { inner.Back(); }
    void DeviceChanged() override { inner.DeviceChanged(); }
    void Quitting() override { inner.Quitting(); }
    bool WantsQuit() const override { return inner.WantsQuit(); }
    bool Animating() const override { return inner.Animating(); }
    std::optional<double> NextFrameMs() const override { return inner.NextFrameMs(); }
    std::optional<gfx::PixelRect> SceneChange(int w, int h) override
    {
        return inner.SceneChange(w, h);
    }
    void DrawScene(int w, int h, std::optional<gfx::PixelRect> clip) override
    {
        inner.DrawScene(w, h, clip);
    }

  private:
    bool Waiting() const
    {
        if (scene == Scene::Menu)
            return true;
        const auto* table = dynamic_cast<const screens::TableScreen*>(app.Table());
        const game::TavrelGame* g = table ? table->Game() : nullptr;
        return g && g->Phase == game::GamePhase::Playing && g->Turn == 0;
    }

    app::App& app;
    host::AppContent inner;
    Shared& shared;
    Scene scene;
};

[[noreturn]] void RunChild(Scene scene, Shared& shared)
{
    host::UseHeapSettings(); // as the game's main, for its memory
    base::MemoryPrefs prefs;
    base::UsePreferences(prefs);
    prefs.SetInt("lang", 1);
    base::RealClock clock;
    host::HostOptions options;
    options.Window.Size = {390, 844};
    int status = 0;
    {
        host::Host host(options, clock);
        table3d::UseGlTextures();
        app::App shown(host.Font(), clock, screens::Registry({}, 1));
        shown.Start();
        if (scene == Scene::Table)
            shown.ShowTable();
        else
            shown.ShowMenu();
        // The tap of the button that led there: the sound device opens, and must rest again.
        art::Sfx::Play(art::Snd::Tap);
        Counted content(shown, shared, scene);
        if (auto problem = host.Run(content)) {
            std::fprintf(stderr, "rest_bench: %s\n", problem->c_str());
            status = 1;
        }
        art::CardTex::Forget();
    }
    std::_Exit(status);
}

struct Counters {
    double CpuSeconds = 0; // user and system time of every thread, ended ones included
    long Voluntary = 0;    // context switches of the threads alive now
    long Involuntary = 0;
    int Threads = 0;
};

long Field(const fs::path& status, const std::string& name)
{
    std::ifstream in(status);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(name + ":", 0) == 0)
            return std::atol(line.c_str() + name.size() + 1);
    return 0;
}

Counters Read(pid_t pid)
{
    Counters c;
    fs::path proc = fs::path("/proc") / std::to_string(pid);
    std::ifstream stat(proc / "stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the command's closing parenthesis, counted from the state (field 3).
    std::istringstream rest(text.substr(text.rfind(')') + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int n = 3; rest >> field; ++n) {
        if (n == 14)
            utime = std::stoull(field);
        if (n == 15) {
            stime = std::stoull(field);
            break;
        }
    }
    c.CpuSeconds = static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    for (const auto& task : fs::directory_iterator(proc / "task")) {
        c.Voluntary += Field(task.path() / "status", "voluntary_ctxt_switches");
        c.Involuntary += Field(task.path() / "status", "nonvoluntary_ctxt_switches");
        ++c.Threads;
    }
    return c;
}

long tableDirty = 0; // kB, from the table's run, for the menu's to be taken from

int Measure(Scene scene, double seconds)
{
    auto* shared = static_cast<Shared*>(
        mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    if (shared == MAP_FAILED) {
        std::perror("rest_bench");
        return 1;
    }
    new (shared) Shared();
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0)
        RunChild(scene, *shared);
    const char* name =
        scene == Scene::Table ? "table waiting for the person" : "menu, a second after a sound";
    for (int i = 0; i < 600 && !shared->AtRest; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    int status = 0;
    if (!shared->AtRest || waitpid(pid, &status, WNOHANG) != 0) {
        std::fprintf(stderr, "rest_bench: the %s never came to rest\n", name);
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return 1;
    }
    // The last flights and transitions settle first, and the sound device has a second to rest.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    Counters before = Read(pid);
    long framesBefore = shared->Frames;
    auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    Counters after = Read(pid);
    const fs::path rollup = fs::path("/proc") / std::to_string(pid) / "smaps_rollup";
    const long pss = Field(rollup, "Pss"), dirty = Field(rollup, "Private_Dirty");
    long frames = shared->Frames - framesBefore;
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    kill(pid, SIGTERM); // SDL hears it as the window closing
    waitpid(pid, &status, 0);

    long voluntary = after.Voluntary - before.Voluntary;
    long involuntary = after.Involuntary - before.Involuntary;
    std::printf("%s, %.0f s at 390x844 (%d threads):\n", name, wall, after.Threads);
    std::printf("  CPU, all threads    %7.1f %% of a core\n",
                100.0 * (after.CpuSeconds - before.CpuSeconds) / wall);
    std::printf("  wake-ups            %7.1f /s (%ld voluntary, %ld involuntary switches)\n",
                static_cast<double>(voluntary) / wall, voluntary, involuntary);
    std::printf("  frames presented    %7.1f /s (%ld)\n", static_cast<double>(frames) / wall,
                frames);
    std::printf("  memory              %7.1f MiB private dirty, %.1f MiB PSS\n",
                static_cast<double>(dirty) / 1024, static_cast<double>(pss) / 1024);
    if (scene == Scene::Table)
        tableDirty = dirty;
    else if (tableDirty > 0)
        std::printf("own memory on the table (private dirty, table less menu): %.1f MiB\n",
                    static_cast<double>(tableDirty - dirty) / 1024);
    munmap(shared, sizeof(Shared));
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    double tableSeconds = 10, menuSeconds = 5;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--seconds=", 10) == 0)
            tableSeconds = menuSeconds = std::max(1.0, std::atof(argv[i] + 10));
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    int failed = Measure(Scene::Table, tableSeconds);
    failed |= Measure(Scene::Menu, menuSeconds);
    return failed;
}
