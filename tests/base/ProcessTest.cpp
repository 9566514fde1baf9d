// The game's executable over its files: two games started on one preferences file, and the
// tools' outputs on a full disk.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <poll.h>
#include <random>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Folder {
    Folder()
    {
        std::string pattern = (fs::temp_directory_path() / "tavrel-process-XXXXXX").string();
        Path = ::mkdtemp(pattern.data());
    }
    ~Folder()
    {
        std::error_code ignored;
        fs::remove_all(Path, ignored);
    }
    fs::path Path;
};

std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// How a child is started: where its standard output goes (a pipe when empty) and the
// largest file it may write (RLIMIT_FSIZE, as a full disk would stop it).
struct Launch {
    std::string Stdout;
    std::optional<rlim_t> FileSizeLimit;
};

// The game, started headless; its standard output read line by line as it comes.
class Game {
  public:
    explicit Game(const std::vector<std::string>& args, const Launch& setup = {})
        : err(errFolder.Path / "stderr.txt")
    {
        int fds[2];
        if (::pipe(fds) != 0)
            throw std::runtime_error("pipe failed");
        pid = ::fork();
        if (pid == 0) {
            const int out = setup.Stdout.empty()
                                ? fds[1]
                                : ::open(setup.Stdout.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(out, 1);
            ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
            ::close(fds[0]);
            if (setup.FileSizeLimit) {
                // Past the limit a write fails with EFBIG instead of the signal ending us.
                ::signal(SIGXFSZ, SIG_IGN);
                rlimit limit{*setup.FileSizeLimit, *setup.FileSizeLimit};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            std::vector<char*> argv{const_cast<char*>(TAVREL_EXE)};
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(TAVREL_EXE, argv.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        out = fds[0];
    }
    ~Game()
    {
        Kill();
        Wait();
        ::close(out);
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // The lines it has written so far, waiting at most `ms` for the first.
    std::vector<std::string> Lines(int ms)
    {
        std::vector<std::string> lines;
        pollfd p{out, POLLIN, 0};
        if (!ended && ::poll(&p, 1, ms) > 0) {
            char buffer[4096];
            const ssize_t n = ::read(out, buffer, sizeof buffer);
            if (n <= 0)
                ended = true;
            else
                pending.append(buffer, std::size_t(n));
        }
        for (std::size_t eol; (eol = pending.find('\n')) != std::string::npos;) {
            lines.push_back(pending.substr(0, eol));
            pending.erase(0, eol + 1);
        }
        return lines;
    }

    void Kill()
    {
        if (pid > 0)
            ::kill(pid, SIGKILL);
    }

    // The exit code, or minus the signal that ended it.
    int Wait()
    {
        if (pid > 0) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            code = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
            pid = -1;
        }
        return code;
    }

    std::string Err() const { return ReadAll(err); }
    // Whether its standard output has closed: it exited (or was killed).
    bool Ended() const { return ended; }

  private:
    Folder errFolder;
    fs::path err;
    pid_t pid = -1;
    int out = -1;
    int code = -1;
    bool ended = false;
    std::string pending;
};

} // namespace

// Two games started together on one file, again and again, killed at random moments: one of
// them runs and the other says the file is in use and stops; no purchase confirmed on screen
// is lost, and a reader reading the file all along never finds it empty or half written.
TEST(TwoGames, OnOneFileLoseNoPurchaseAndNoReaderSeesAnEmptyFile)
{
    Folder folder;
    const fs::path prefs = folder.Path / "prefs.json";
    std::atomic<bool> stop{false};
    std::atomic<long> reads{0}, unusable{0};
    std::thread reader([&] {
        while (!stop) {
            std::string text;
            {
                std::ifstream in(prefs, std::ios::binary);
                if (!in)
                    continue; // before the first save
                text.assign(std::istreambuf_iterator<char>(in), {});
            }
            ++reads;
            if (!nlohmann::json::parse(text, nullptr, false).is_object())
                ++unusable;
        }
    });

    std::mt19937 rng(4242);
    std::set<std::string> bought;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<std::unique_ptr<Game>> games;
        for (int g = 0; g < 2; ++g)
            games.push_back(std::make_unique<Game>(std::vector<std::string>{
                "--monkey", "1000000000", "--seed", std::to_string(300 + 2 * round + g), "--prefs",
                prefs.string()}));
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(500 + rng() % 3000);
        auto collect = [&] {
            for (auto& game : games)
                for (const std::string& line : game->Lines(5))
                    if (line.rfind("bought ", 0) == 0)
                        bought.insert(line.substr(7));
        };
        while (std::chrono::steady_clock::now() < until)
            collect();
        // On a loaded machine the refused game may not have reached the lock yet: a kill then
        // would say nothing about the lock. Give it until one of the two has stopped by itself
        // (a generous bound, so a broken lock fails below instead of hanging).
        const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!games[0]->Ended() && !games[1]->Ended() &&
               std::chrono::steady_clock::now() < patience)
            collect();
        int refused = 0;
        for (auto& game : games) {
            game->Kill();
            const int code = game->Wait();
            if (code != -SIGKILL) {
                ++refused;
                EXPECT_EQ(code, 1);
                EXPECT_NE(game->Err().find("is in use by another game"), std::string::npos)
                    << game->Err();
            }
        }
        EXPECT_EQ(refused, 1);
        const auto doc = nlohmann::json::parse(ReadAll(prefs), nullptr, false);
        ASSERT_TRUE(doc.is_object()) << ReadAll(prefs);
        for (const std::string& id : bought)
            EXPECT_EQ(doc.value("own_" + id, 0), 1) << id << " was lost";
    }
    stop = true;
    reader.join();
    EXPECT_FALSE(bought.empty()) << "no purchase was made";
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(unusable.load(), 0) << "of " << reads.load() << " reads";
    std::cout << "[ figures  ] " << bought.size() << " purchases kept, " << reads.load()
              << " reads, none empty\n";
}

// Every file a tool writes is checked through close: on a full disk (here a file size limit)
// or into /dev/full the run fails, names the file and the reason, and leaves no file.
TEST(ToolOutputs, AFullDiskIsAFailureThatLeavesNoFile)
{
    Folder folder;
    const std::string shot = (folder.Path / "shot.png").string();
    const std::string art = (folder.Path / "art").string();
    const std::string prefs = (folder.Path / "prefs.json").string();
    struct Row {
        std::vector<std::string> Args;
        Launch Where;
        std::string Says;
    };
    // Named launches rather than braced ones inside the table: GCC 12 at -O3 takes the
    // string of a braced temporary there for uninitialised.
    const Launch intoFullDevice{"/dev/full", std::nullopt};
    const Launch withSmallFiles{std::string(), rlim_t{4096}};
    const std::vector<Row> rows = {
        {{"--help"}, intoFullDevice, "cannot write to standard output: No space left on device"},
        {{"--version"}, intoFullDevice, "cannot write to standard output: No space left on device"},
        {{"--screenshot", shot, "--prefs", prefs},
         withSmallFiles,
         "cannot write " + shot + ": File too large"},
        {{"--export-art", art},
         withSmallFiles,
         "cannot write " + art + "/cards/face-00.png: File too large"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Args[0]);
        Game game(row.Args, row.Where);
        EXPECT_EQ(game.Wait(), 1) << game.Err();
        EXPECT_NE(game.Err().find(row.Says), std::string::npos) << game.Err();
    }
    EXPECT_FALSE(fs::exists(shot));
    for (const auto& entry : fs::recursive_directory_iterator(folder.Path))
        EXPECT_FALSE(entry.is_regular_file() && entry.path().filename() != "prefs.json" &&
                     entry.path().filename() != "prefs.json.lock")
            << entry.path();
}
