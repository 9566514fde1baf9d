// The monkey as the game's own command runs it: exact replays, failures that name their event,
// damaged logo files, kills at random moments, and memory over a long run.
#include "host/ImageFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <poll.h>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// A fresh folder under the system's temporary folder, removed afterwards.
struct Scratch {
    Scratch()
    {
        static std::atomic<int> serial{0};
        Path = fs::temp_directory_path() / ("tavrel-monkey-test-" + std::to_string(::getpid()) +
                                            "-" + std::to_string(serial++));
        fs::remove_all(Path);
        fs::create_directories(Path);
    }
    ~Scratch()
    {
        std::error_code ignored;
        fs::remove_all(Path, ignored);
    }
    fs::path Path;
};

// A number from the environment (the soak asks for more), else the default.
int FromEnv(const char* name, int fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteAll(const fs::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The game, started headless with `args`; its output read line by line as it comes.
class Game {
  public:
    struct End {
        int Code = -1;   // the exit code, or minus the signal that ended it
        long PeakKb = 0; // its peak resident memory
        std::string Out, Err;
    };

    Game(const std::vector<std::string>& args, const Env& env = {})
        : errFile(errFolder.Path / "stderr.txt")
    {
        int fds[2];
        if (::pipe(fds) != 0)
            throw std::runtime_error("pipe failed");
        pid = ::fork();
        if (pid == 0) {
            ::dup2(fds[1], 1);
            ::close(fds[0]);
            ::close(fds[1]);
            FILE* err = std::fopen(errFile.c_str(), "w");
            if (err)
                ::dup2(::fileno(err), 2);
            ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            for (const auto& [name, value] : env)
                ::setenv(name.c_str(), value.c_str(), 1);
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
        if (pid > 0) {
            Kill();
            Wait();
        }
        if (out >= 0)
            ::close(out);
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // The next line of its output, waiting at most `ms`; nothing on time-out or at the end.
    std::optional<std::string> Line(int ms)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (true) {
            if (std::size_t eol = pending.find('\n'); eol != std::string::npos) {
                std::string line = pending.substr(0, eol);
                pending.erase(0, eol + 1);
                all += line + "\n";
                return line;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (ended || left.count() <= 0)
                return std::nullopt;
            pollfd p{out, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
                continue;
            char buffer[4096];
            ssize_t n = ::read(out, buffer, sizeof buffer);
            if (n <= 0)
                ended = true;
            else
                pending.append(buffer, static_cast<std::size_t>(n));
        }
    }

    // Whether its output has ended (it exited, or is about to).
    bool Ended() const { return ended; }

    void Kill()
    {
        if (pid > 0)
            ::kill(pid, SIGKILL);
    }

    // Reads the rest of the output and waits for the end.
    End Wait()
    {
        while (!ended)
            Line(60'000);
        End end;
        int status = 0;
        rusage usage{};
        if (pid > 0 && ::wait4(pid, &status, 0, &usage) == pid) {
            end.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
            end.PeakKb = usage.ru_maxrss;
        }
        pid = -1;
        end.Out = all + pending;
        end.Err = ReadAll(errFile);
        return end;
    }

  private:
    Scratch errFolder;
    fs::path errFile;
    pid_t pid = -1;
    int out = -1;
    bool ended = false;
    std::string pending, all;
};

Game::End Play(const std::vector<std::string>& args, const Env& env = {})
{
    Game game(args, env);
    return game.Wait();
}

// The report without the lines that measure the machine (time and memory).
std::string WhatHappened(const std::string& out)
{
    std::istringstream lines(out);
    std::string kept, line;
    while (std::getline(lines, line))
        if (line.rfind("monkey: ", 0) != 0 && line.rfind("resident memory", 0) != 0)
            kept += line + "\n";
    return kept;
}

// A PNG header that claims a picture of width x height, with junk where the pixels go.
std::string PngClaiming(std::uint32_t width, std::uint32_t height)
{
    auto be32 = [](std::uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    std::string png = "\x89PNG\r\n\x1a\n";
    png += be32(13) + "IHDR" + be32(width) + be32(height) + std::string("\x08\x06\x00\x00\x00", 5);
    png += be32(0); // a CRC no reader gets far enough to check
    png += be32(64) + "IDAT" + std::string(64, '\x5a') + be32(0);
    png += be32(0) + "IEND" + be32(0xAE426082);
    return png;
}

} // namespace

TEST(Monkey, TheSameSeedPlaysTheSameRun)
{
    // The trace has a line per event: what it was, where it landed, the screen and the match
    // after it.
    const std::vector<std::string> args = {"--monkey", "300", "--seed", "21"};
    Game::End first = Play(args, {{"TAVREL_MONKEY_TRACE", "1"}});
    Game::End second = Play(args, {{"TAVREL_MONKEY_TRACE", "1"}});
    ASSERT_EQ(first.Code, 0) << first.Err;
    ASSERT_EQ(second.Code, 0) << second.Err;
    EXPECT_EQ(first.Err, second.Err);
    EXPECT_EQ(WhatHappened(first.Out), WhatHappened(second.Out));
    for (const char* line :
         {"monkey: 300 events from seed 21", "screens visited: ", "matches finished: ",
          "purchases made: ", "restarts: ", "resident memory: "})
        EXPECT_NE(first.Out.find(line), std::string::npos) << line << "\n" << first.Out;
}

TEST(Monkey, AFailureNamesTheSeedAndTheEventToReplay)
{
    Scratch folder;
    const fs::path prefs = folder.Path / "prefs.json";

    // Broken before the first boot: the failure is event 0.
    WriteAll(prefs, "{\"points\": 12");
    Game::End atBoot = Play({"--monkey", "50", "--seed", "9", "--prefs", prefs.string()});
    EXPECT_EQ(atBoot.Code, 1);
    EXPECT_NE(atBoot.Err.find("failed at event 0 of seed 9: the preferences file does not parse"),
              std::string::npos)
        << atBoot.Err;
    EXPECT_NE(atBoot.Err.find("replay: tavrel --monkey 0 --seed 9"), std::string::npos)
        << atBoot.Err;

    // Broken under the running game (by someone else): the next check names its event.
    fs::remove(prefs);
    Game running({"--monkey", "1000000", "--seed", "9", "--prefs", prefs.string()});
    for (int tries = 0; tries < 600 && !running.Ended(); ++tries) {
        running.Line(100);
        if (fs::exists(prefs))
            WriteAll(prefs, "not json");
    }
    Game::End midRun = running.Wait();
    EXPECT_EQ(midRun.Code, 1);
    std::smatch found;
    ASSERT_TRUE(std::regex_search(midRun.Err, found,
                                  std::regex("failed at event ([0-9]+) of seed 9: the preferences "
                                             "file does not parse")))
        << midRun.Err;
    EXPECT_NE(midRun.Err.find("replay: tavrel --monkey " + found[1].str() + " --seed 9"),
              std::string::npos)
        << midRun.Err;
}

// Found by the monkey: a balance below zero, written by something other than the game, was
// shown and counted as it stood.
TEST(Monkey, ANegativeBalanceInTheFileCountsAsNone)
{
    Scratch folder;
    const fs::path prefs = folder.Path / "prefs.json";
    WriteAll(prefs, "{\"points\": -5}");
    Game::End end = Play({"--monkey", "100", "--seed", "3", "--prefs", prefs.string()});
    EXPECT_EQ(end.Code, 0) << end.Err;
}

TEST(Monkey, DamagedLogoFilesLeaveTheEmblemAndTextWithoutHugeAllocations)
{
    Scratch folder;
    const std::vector<std::string> args = {"--monkey", "200", "--seed", "4"};
    // The trace names every tap with its place, so a logo that was shown moves taps under it.
    auto playWithLogo = [&](const std::string& what, const std::optional<std::string>& bytes) {
        const fs::path data = folder.Path / what;
        fs::create_directories(data);
        if (bytes)
            WriteAll(data / "solvamere_logo.png", *bytes);
        return Play(args, {{"TAVREL_DATA_DIR", data.string()}, {"TAVREL_MONKEY_TRACE", "1"}});
    };
    Game::End none = playWithLogo("none", std::nullopt);
    ASSERT_EQ(none.Code, 0) << none.Err;

    const fs::path real = folder.Path / "real.png";
    std::vector<std::uint8_t> pixels(64 * 64 * 4, 200);
    ASSERT_FALSE(host::WritePng(real, 64, 64, pixels));
    const std::string png = ReadAll(real);
    Game::End shown = playWithLogo("good", png);
    ASSERT_EQ(shown.Code, 0) << shown.Err;
    EXPECT_NE(shown.Err, none.Err) << "a good logo changes nothing the monkey can see";

    const std::vector<std::pair<std::string, std::string>> damaged = {
        {"truncated", png.substr(0, png.size() / 2)},
        {"not an image", std::string(2000, 'x')},
        {"claiming 100000 x 100000", PngClaiming(100000, 100000)},
    };
    for (const auto& [what, bytes] : damaged) {
        Game::End end = playWithLogo(what, bytes);
        EXPECT_EQ(end.Code, 0) << what << "\n" << end.Err;
        // Event for event the run without a logo: the fallbacks, and nothing large was made.
        EXPECT_EQ(end.Err, none.Err) << what;
        EXPECT_LT(end.PeakKb, none.PeakKb + 64 * 1024) << what;
    }
}

// SIGKILL at random moments, many times in a row on one preferences file: the file always
// parses, the game always starts on it, and whatever was bought on screen stays bought.
TEST(Monkey, KilledAtRandomMomentsTheFileParsesAndPurchasesStay)
{
    Scratch folder;
    const fs::path prefs = folder.Path / "prefs.json";
    const int kills = FromEnv("TAVREL_KILLS", 8);
    std::mt19937 rng(20240611);
    std::set<std::string> bought;
    for (int round = 0; round < kills; ++round) {
        Game game({"--monkey", "1000000000", "--seed", std::to_string(100 + round), "--prefs",
                   prefs.string()});
        // Half the kills come within 30 ms of a purchase, the rest at any moment.
        const bool afterPurchase = rng() % 2 == 0;
        auto until = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(300 + rng() % (afterPurchase ? 6000 : 2500));
        while (std::chrono::steady_clock::now() < until) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            std::optional<std::string> line = game.Line(static_cast<int>(left.count()) + 1);
            if (!line)
                continue;
            if (line->rfind("bought ", 0) == 0) {
                bought.insert(line->substr(7));
                if (afterPurchase) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(rng() % 30));
                    break;
                }
            }
        }
        game.Kill();
        Game::End end = game.Wait();
        ASSERT_EQ(end.Code, -SIGKILL) << "round " << round << " ended by itself:\n"
                                      << end.Out << end.Err;

        if (!fs::exists(prefs))
            continue; // killed before its first save
        auto doc = nlohmann::json::parse(ReadAll(prefs), nullptr, false);
        ASSERT_TRUE(doc.is_object()) << "round " << round << ":\n" << ReadAll(prefs);
        for (const std::string& id : bought)
            EXPECT_EQ(doc.value("own_" + id, 0), 1) << id << " lost in round " << round;
        for (const auto& entry : fs::directory_iterator(folder.Path))
            EXPECT_EQ(entry.path().filename().string().find(".bad-"), std::string::npos)
                << entry.path();
    }
    EXPECT_FALSE(bought.empty()) << "no purchase was made in " << kills << " runs";

    Game::End after = Play({"--monkey", "50", "--seed", "1", "--prefs", prefs.string()});
    EXPECT_EQ(after.Code, 0) << after.Err;
    std::cout << "[ figures  ] " << kills << " kills survived, " << bought.size()
              << " purchases kept\n";
}

// Resident memory stays flat once the caches are made: no elements, textures or materials
// pile up. What is compared is what lasts through each tenth: its lowest reading, less the
// pictures kept at the window's size then. A single reading at the end of a tenth counts the
// shape the window happens to have (a 1024 x 768 table keeps 6 MB more pictures than a
// 320 x 560 one) and whatever the frame just before it held for a moment. A soak (100,000
// events) is held to the rule from its second tenth on, as its first one holds the boot; a
// short run from its half-way point, as its early tenths may come before the first table or
// shop.
TEST(Monkey, ResidentMemoryStaysFlatOverARun)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' allocator holds freed memory back on purpose";
#else
    const int events = FromEnv("TAVREL_MONKEY_EVENTS", 3000);
    Game::End end = Play({"--monkey", std::to_string(events), "--seed", "5"});
    ASSERT_EQ(end.Code, 0) << end.Err;
    std::smatch m;
    ASSERT_TRUE(
        std::regex_search(end.Out, m, std::regex("memory that lasts, by tenths \\(MB\\):(.*)")))
        << end.Out;
    std::istringstream numbers(m[1].str());
    std::vector<double> tenths{std::istream_iterator<double>(numbers), {}};
    ASSERT_EQ(tenths.size(), 10u) << end.Out;
    const double from = tenths[events >= 50000 ? 1 : 4];
    std::cout << "[ figures  ] " << end.Out.substr(end.Out.find("monkey: ")) << std::flush;
    EXPECT_LT(tenths.back() - from, 8.0) << end.Out;
#endif
}
