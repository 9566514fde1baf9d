#include "base/Prefs.h"

#include "support/TempPrefs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using testing_support::TempPrefs;

namespace {

void WriteFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<fs::path> MovedAside(const fs::path& path)
{
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(path.parent_path()))
        if (entry.path().filename().string().rfind("prefs.json.bad-", 0) == 0)
            found.push_back(entry.path());
    return found;
}

} // namespace

TEST(FilePrefs, MissingFileAndFolderGiveDefaultsAndAreCreatedOnSave)
{
    TempPrefs prefs;
    base::FilePrefs& store = prefs.Store();
    EXPECT_FALSE(store.HasKey("points"));
    EXPECT_EQ(store.GetInt("points", 2450), 2450);
    EXPECT_EQ(store.GetString("pname", "x"), "x");
    EXPECT_FALSE(fs::exists(prefs.Path()));
    store.SetInt("points", 100);
    store.SetString("pname", "Εσύ");
    store.Save();
    ASSERT_TRUE(fs::exists(prefs.Path()));
    EXPECT_TRUE(prefs.warnings.empty());
    EXPECT_EQ(fs::status(prefs.Path()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(prefs.Path().parent_path()).permissions() & fs::perms::all,
              fs::perms::owner_all);
    base::FilePrefs again(prefs.Path());
    EXPECT_EQ(again.GetInt("points", 0), 100);
    EXPECT_EQ(again.GetString("pname", ""), "Εσύ");
}

TEST(FilePrefs, UnreadableContentIsMovedAsideWithOneWarning)
{
    const std::pair<const char*, std::string> rows[] = {
        {"empty", ""},
        {"truncated", "{\"points\": 12"},
        {"binary", std::string("\x00\xff\x13\x37", 4)},
        {"not json", "points=12"},
        {"array", "[1, 2, 3]"},
        {"number", "42"},
    };
    for (const auto& [what, bytes] : rows) {
        SCOPED_TRACE(what);
        TempPrefs prefs;
        WriteFile(prefs.Path(), bytes);
        base::FilePrefs& store = prefs.Reopen();
        EXPECT_EQ(store.GetInt("points", 2450), 2450);
        EXPECT_EQ(prefs.warnings.size(), 1u);
        EXPECT_FALSE(fs::exists(prefs.Path()));
        auto aside = MovedAside(prefs.Path());
        ASSERT_EQ(aside.size(), 1u);
        std::ifstream in(aside[0], std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
        store.SetInt("points", 5);
        store.Save(); // a fresh, valid file replaces it
        EXPECT_EQ(base::FilePrefs(prefs.Path()).GetInt("points", 0), 5);
    }
}

TEST(FilePrefs, AValueOfTheWrongTypeReadsAsTheDefaultAndTheOthersSurvive)
{
    TempPrefs prefs;
    WriteFile(prefs.Path(), R"({"points": "lots", "wins": 4294967296, "lang": -2147483648,
        "spd": 1.5, "snd": 0, "pname": 7, "own_x": true, "extra": {"kept": [1]}})");
    base::FilePrefs& store = prefs.Reopen();
    EXPECT_TRUE(prefs.warnings.empty());
    EXPECT_EQ(store.GetInt("points", 2450), 2450);
    EXPECT_EQ(store.GetInt("wins", 0), 0);
    EXPECT_EQ(store.GetInt("lang", 1), -2147483648);
    EXPECT_EQ(store.GetInt("spd", 1), 1);
    EXPECT_EQ(store.GetInt("snd", 1), 0);
    EXPECT_EQ(store.GetString("pname", ""), "");
    EXPECT_EQ(store.GetString("points", ""), "lots");
    EXPECT_EQ(store.GetInt("own_x", 0), 0);
    store.SetInt("wins", 1);
    store.Save();
    // Values the game does not understand are kept as they were.
    std::ifstream in(prefs.Path());
    auto doc = nlohmann::json::parse(in);
    EXPECT_EQ(doc["extra"]["kept"][0], 1);
    EXPECT_EQ(doc["points"], "lots");
    EXPECT_EQ(doc["wins"], 1);
}

TEST(FilePrefs, InvalidUtf8InAStringStillSaves)
{
    TempPrefs prefs;
    prefs.Store().SetString("pname", std::string("a\xff\xfe", 3));
    prefs.Store().SetInt("wins", 2);
    prefs.Store().Save();
    base::FilePrefs again(prefs.Path());
    EXPECT_EQ(again.GetInt("wins", 0), 2);
    EXPECT_TRUE(prefs.warnings.empty());
}

TEST(FilePrefs, AFolderThatCannotBeWrittenKeepsValuesInMemoryAndWarnsOnce)
{
    TempPrefs prefs;
    WriteFile(prefs.folder / "blocker", "a file where a folder should be");
    std::vector<std::string> warnings;
    base::FilePrefs store(prefs.folder / "blocker" / "tavrel" / "prefs.json",
                          [&warnings](const std::string& line) { warnings.push_back(line); });
    store.SetInt("points", 7);
    store.Save();
    store.SetInt("points", 8);
    store.Flush();
    store.Save();
    EXPECT_EQ(store.GetInt("points", 0), 8);
    EXPECT_EQ(warnings.size(), 1u);
}

TEST(FilePrefs, FlushWritesOnlyWhatChanged)
{
    TempPrefs prefs;
    prefs.Store().Flush();
    EXPECT_FALSE(fs::exists(prefs.Path())); // nothing set, nothing written
    prefs.Store().SetInt("wins", 3);
    prefs.Store().Flush();
    EXPECT_EQ(base::FilePrefs(prefs.Path()).GetInt("wins", 0), 3);
}

TEST(MemoryPrefs, NeverTouchesAFile)
{
    base::MemoryPrefs store;
    store.SetInt("a", 1);
    store.SetString("b", "x");
    store.Save();
    EXPECT_EQ(store.GetInt("a", 0), 1);
    EXPECT_EQ(store.GetInt("b", 9), 9);
    EXPECT_EQ(store.GetString("b", ""), "x");
    EXPECT_TRUE(store.HasKey("b"));
}

// A child process saves in a loop and reports each completed save through a pipe; it is
// killed with SIGKILL at random moments. The file left behind must always parse and hold
// at least the value of the last save the child reported.
TEST(FilePrefs, SurvivesSigkillAtRandomMoments)
{
    TempPrefs prefs;
    std::mt19937 rng(12345);
    long lastConfirmed = -1;
    for (int round = 0; round < 40; ++round) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            base::FilePrefs store(prefs.Path(), [](const std::string&) {});
            long counter = store.GetInt("counter", 0);
            for (;;) {
                ++counter;
                store.SetInt("counter", static_cast<int>(counter));
                store.SetString("pad", std::string(static_cast<std::size_t>(counter % 4000), 'x'));
                store.Save();
                if (::write(pipeFds[1], &counter, sizeof counter) != sizeof counter)
                    ::_exit(1);
            }
        }
        ::close(pipeFds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(200 + rng() % 20000));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        long value = 0;
        while (::read(pipeFds[0], &value, sizeof value) == sizeof value)
            lastConfirmed = std::max(lastConfirmed, value);
        ::close(pipeFds[0]);

        std::vector<std::string> warnings;
        base::FilePrefs after(prefs.Path(), [&](const std::string& w) { warnings.push_back(w); });
        EXPECT_TRUE(warnings.empty()) << "round " << round << ": " << warnings.front();
        if (lastConfirmed > 0) {
            EXPECT_GE(after.GetInt("counter", -1), lastConfirmed) << "round " << round;
        }
    }
    EXPECT_GT(lastConfirmed, 0);
}
