// Start-up to the first presented frame: `tavrel --frames 1` against the gl-floor program, run
// in turns in the same session so both see the same machine. Prints the medians and their
// ratio (the budget is 1.10 times the floor). Runs on the video driver the environment names,
// SDL's offscreen one when it names none.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Timing {
    double WallMs = -1; // -1: the run failed
    double CpuMs = 0;   // user and system time of all its threads, which a busy machine
                        // disturbs less than the wall time
};

// Runs the program to its end and times it.
Timing TimeRun(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int status = 0;
    bool started = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&quiet);
    rusage usage{};
    if (!started || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return {};
    auto ms = [](const timeval& t) { return 1000.0 * t.tv_sec + t.tv_usec / 1000.0; };
    return {
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
        ms(usage.ru_utime) + ms(usage.ru_stime)};
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 15;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind("--runs=", 0) == 0)
            runs = std::max(1, std::atoi(argv[i] + 7));
    // Headless by default, like CI: the offscreen video driver and the dummy sound driver.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    std::string folder =
        (std::filesystem::temp_directory_path() / "tavrel-startup-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        std::perror("startup_bench");
        return 1;
    }
    std::string prefsFile = folder + "/prefs.json";
    // The floor's window size: the first window on a desktop is larger, and a frame's cost
    // grows with its pixels.
    std::vector<std::string> game = {TAVREL_GAME, "--frames", "1",      "--size",
                                     "390x844",   "--prefs",  prefsFile};
    std::vector<std::string> floor = {TAVREL_GL_FLOOR};

    // One run of each first, so both start from warm file caches.
    TimeRun(game);
    TimeRun(floor);
    std::vector<double> gameMs, floorMs, gameCpu, floorCpu;
    for (int i = 0; i < runs; ++i) {
        Timing g = TimeRun(game), f = TimeRun(floor);
        if (g.WallMs < 0 || f.WallMs < 0) {
            std::fprintf(stderr, "startup_bench: %s failed\n",
                         g.WallMs < 0 ? "tavrel --frames 1 --size 390x844" : "gl-floor");
            return 1;
        }
        gameMs.push_back(g.WallMs);
        floorMs.push_back(f.WallMs);
        gameCpu.push_back(g.CpuMs);
        floorCpu.push_back(f.CpuMs);
    }
    std::remove(prefsFile.c_str());
    rmdir(folder.c_str());
    double g = Median(gameMs), f = Median(floorMs);
    double gc = Median(gameCpu), fc = Median(floorCpu);
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    std::printf("start-up to the first presented frame (%s), median of %d interleaved pairs:\n",
                driver, runs);
    std::printf("  %-34s %8s %10s\n", "", "wall", "CPU");
    std::printf("  %-34s %6.1f ms %7.1f ms\n", "tavrel --frames 1 --size 390x844", g, gc);
    std::printf("  %-34s %6.1f ms %7.1f ms\n", "gl-floor (390x844)", f, fc);
    std::printf("  %-34s %8.2f %10.2f    (budget 1.10, wall)\n", "ratio", g / f, gc / fc);
    return 0;
}
