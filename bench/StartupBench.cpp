// Start-up to the first presented frame: `tavrel --frames 1` against the gl-floor program, run
// in turns in the same session so both see the same machine. Prints the medians and their
// ratio (the budget is 1.10 times the floor). Runs on the video driver the environment names,
// SDL's offscreen one when it names none.
#include <fcntl.h>
#include <spawn.h>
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

// Runs the program to its end and gives its wall time in milliseconds, or -1 if it failed.
double TimeRun(std::vector<std::string> args)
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
    if (!started || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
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
    std::vector<std::string> game = {TAVREL_GAME, "--frames", "1", "--prefs", prefsFile};
    std::vector<std::string> floor = {TAVREL_GL_FLOOR};

    // One run of each first, so both start from warm file caches.
    TimeRun(game);
    TimeRun(floor);
    std::vector<double> gameMs, floorMs;
    for (int i = 0; i < runs; ++i) {
        double g = TimeRun(game), f = TimeRun(floor);
        if (g < 0 || f < 0) {
            std::fprintf(stderr, "startup_bench: %s failed\n",
                         g < 0 ? "tavrel --frames 1" : "gl-floor");
            return 1;
        }
        gameMs.push_back(g);
        floorMs.push_back(f);
    }
    std::remove(prefsFile.c_str());
    rmdir(folder.c_str());
    double g = Median(gameMs), f = Median(floorMs);
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    std::printf("start-up to the first presented frame (%s), median of %d interleaved pairs:\n",
                driver, runs);
    std::printf("  tavrel --frames 1  %8.1f ms\n", g);
    std::printf("  gl-floor           %8.1f ms\n", f);
    std::printf("  ratio              %8.2f   (budget 1.10)\n", g / f);
    return 0;
}
