/*
 * Drives the preferences stores against real files in temporary folders. A test plants bytes,
 * links or odd nodes at the path, opens a store on them, and then looks at the values read, the
 * warnings given and what is left on disk. Saves are checked by opening another store on the path
 * or by parsing the JSON directly. Tests about killing, locking and changing user fork, so they
 * meet real process boundaries. The umask and the environment belong to the whole process, so
 * tests that change them put them back.
 */
#include "base/Prefs.h"

#include "support/TempPrefs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <pwd.h>
#include <random>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using testing_support::TempPrefs;

namespace {

void WriteFile(const fs::path& path, const std::string& bytes)
{
    // Lets a test plant a file before any store has made the folder.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Finds the copies a store set aside, by name prefix. The parent folder must exist, or the
// iterator throws.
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
    // Opened while the first store is still alive, and it must see what that one saved, including
    // the non-ASCII name.
    base::FilePrefs again(prefs.Path());
    EXPECT_EQ(again.GetInt("points", 0), 100);
    EXPECT_EQ(again.GetString("pname", ""), "Εσύ");
}

TEST(FilePrefs, UnreadableContentIsMovedAsideWithOneWarning)
{
    // The array and the number are valid JSON but not an object, so they are refused like broken
    // text. The binary row gives its length because its first byte is zero and would end a C
    // string.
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
        // The fixture's first store was made before the bytes were planted, so a new one has to
        // read them.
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
    // 4294967296 is 2 to the 32nd and does not fit an int, while -2147483648 is the smallest int
    // and does.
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
    // A JSON true is not taken as 1.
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
    // The bytes ff and fe cannot occur in UTF-8, and the JSON library by default throws when asked
    // to write such a string.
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
    // A file in place of a parent folder stops even root, whom permission bits would not.
    WriteFile(prefs.folder / "blocker", "a file where a folder should be");
    std::vector<std::string> warnings;
    base::FilePrefs store(prefs.folder / "blocker" / "tavrel" / "prefs.json",
                          [&warnings](const std::string& line) { warnings.push_back(line); });
    store.SetInt("points", 7);
    store.Save();
    store.SetInt("points", 8);
    // Three attempts to write fail, and only one warning may come of them.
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
    // The fixed seed gives the same sequence of delays on each run, though where in a save they
    // fall still varies.
    std::mt19937 rng(12345);
    // Kept across rounds, because the file is too: each child counts on from what the last one
    // left.
    long lastConfirmed = -1;
    for (int round = 0; round < 40; ++round) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child must not return into the test runner, so its loop ends only by the kill or by
        // _exit.
        if (child == 0) {
            ::close(pipeFds[0]);
            base::FilePrefs store(prefs.Path(), [](const std::string&) {});
            long counter = store.GetInt("counter", 0);
            for (;;) {
                ++counter;
                store.SetInt("counter", static_cast<int>(counter));
                // The length changes with the counter, up to 3999 characters, so successive saves
                // differ in size.
                store.SetString("pad", std::string(static_cast<std::size_t>(counter % 4000), 'x'));
                store.Save();
                // Sent only after Save returned, so the parent holds the file to nothing
                // unfinished. A write this small to a pipe is not split, so the parent reads whole
                // counters.
                if (::write(pipeFds[1], &counter, sizeof counter) != sizeof counter)
                    ::_exit(1);
            }
        }
        ::close(pipeFds[1]);
        // Between 200 and 20199 microseconds, so a kill may land before the child's first save or
        // far into the loop.
        std::this_thread::sleep_for(std::chrono::microseconds(200 + rng() % 20000));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        long value = 0;
        // Ends at end of file, which comes only because no write end is left: the parent closed
        // its own and the child's went with the process. Otherwise the read would block.
        while (::read(pipeFds[0], &value, sizeof value) == sizeof value)
            lastConfirmed = std::max(lastConfirmed, value);
        ::close(pipeFds[0]);

        std::vector<std::string> warnings;
        base::FilePrefs after(prefs.Path(), [&](const std::string& w) { warnings.push_back(w); });
        // The message is built only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(warnings.empty()) << "round " << round << ": " << warnings.front();
        // A child killed early may have confirmed nothing, and then there is no value to ask for.
        if (lastConfirmed > 0) {
            // The file may be ahead of the report, when the kill came between the save and the
            // write to the pipe.
            EXPECT_GE(after.GetInt("counter", -1), lastConfirmed) << "round " << round;
        }
    }
    // Without one confirmed save the rounds would have proved nothing.
    EXPECT_GT(lastConfirmed, 0);
}

namespace {

std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Nested(2) gives {"points": 7, "x":[[]]}: valid JSON at any depth, so a refusal can only come
// from the nesting or the size.
std::string Nested(int depth)
{
    return "{\"points\": 7, \"x\":" + std::string(std::size_t(depth), '[') +
           std::string(std::size_t(depth), ']') + "}";
}

// What a folder holds, for a check that nothing in it changed: every entry's kind, and the
// bytes of files and the targets of links.
std::map<std::string, std::string> Contents(const fs::path& folder, const std::string& except)
{
    std::map<std::string, std::string> seen;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // The prefix also covers the lock, temporary and moved-aside files named after it.
        // Skipping an entry does not stop the walk going into it, so what lies inside a folder
        // called prefs.json is still recorded.
        if (name.rfind(except, 0) == 0)
            continue;
        // Looks at a link itself and not its target. Pipes and devices get only their kind noted,
        // since opening a pipe to read would block.
        const fs::file_status status = entry.symlink_status();
        std::string what = std::to_string(int(status.type()));
        if (status.type() == fs::file_type::symlink)
            what += " -> " + fs::read_symlink(entry.path()).string();
        else if (status.type() == fs::file_type::regular)
            what += " " + ReadAll(entry.path());
        seen[fs::relative(entry.path(), folder).string()] = what;
    }
    return seen;
}

} // namespace

// Hostile files and paths where the preferences file should be. After each: the store was
// made without blocking or growing (a hang would end the test at its time-out), it warned at
// most once, nothing in the folder but the preferences file and its own companions changed,
// and values that could be read were read, and survive a save.
TEST(FilePrefs, HostileFilesAndPathsKeepThePromise)
{
    // Reads: the file is used as it is. MovedAside: it is renamed and a save writes a new one.
    // LeftAlone: it stays in place and the store stops saving.
    enum class Then { Reads, MovedAside, LeftAlone };
    struct Row {
        const char* What;
        std::function<void(const fs::path& file)> Make;
        Then Expect;
        int Points; // what "points" reads as (default 2450)
        // Making a device node takes root, so such rows are skipped for other users.
        bool NeedsRoot = false;
    };
    const std::vector<Row> rows = {
        {"150,000 levels deep", [](const fs::path& f) { WriteFile(f, Nested(150000)); },
         Then::MovedAside, 2450},
        {"30,000 levels deep", [](const fs::path& f) { WriteFile(f, Nested(30000)); },
         Then::MovedAside, 2450},
        {"nested 10 levels, kept", [](const fs::path& f) { WriteFile(f, Nested(10)); }, Then::Reads,
         7},
        {"a named pipe", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
         Then::LeftAlone, 2450},
        {"a character device",
         [](const fs::path& f) { ASSERT_EQ(::mknod(f.c_str(), S_IFCHR | 0600, makedev(1, 5)), 0); },
         Then::LeftAlone, 2450, true},
        {"a folder", [](const fs::path& f) { fs::create_directories(f / "inside"); },
         Then::LeftAlone, 2450},
        {"a link to a named pipe",
         [](const fs::path& f) {
             // The link made next has a relative target, which is resolved from the link's own
             // folder, so the pipe must lie beside it.
             ASSERT_EQ(::mkfifo((f.parent_path() / "pipe").c_str(), 0600), 0);
             fs::create_symlink("pipe", f);
         },
         Then::LeftAlone, 2450},
        {"a link that loops", [](const fs::path& f) { fs::create_symlink(f.filename(), f); },
         Then::LeftAlone, 2450},
        {"200 MB",
         [](const fs::path& f) {
             WriteFile(f, "{\"points\": 7}");
             // Growing the file fills it with zero bytes, without building 200 MB in memory.
             fs::resize_file(f, 200u << 20);
         },
         Then::MovedAside, 2450},
        {"a 10 MB name",
         [](const fs::path& f) {
             WriteFile(f, "{\"points\": 7, \"pname\": \"" + std::string(10u << 20, 'a') + "\"}");
         },
         Then::MovedAside, 2450},
        {"1e400 as one value",
         [](const fs::path& f) {
             // 400 nines are an integer beyond the largest double, about 1.8e308, so this goes out
             // of range without an exponent.
             WriteFile(f, R"({"points": 7, "huge": 1e400, "long": -)" + std::string(400, '9') +
                              R"(, "tiny": 1e-400, "wins": 3})");
         },
         Then::Reads, 7},
        {"a link at a temporary name",
         [](const fs::path& f) {
             WriteFile(f, "{\"points\": 7}");
             WriteFile(f.parent_path() / "victim", "keep");
             // A save that opened a guessable temporary name would write through this link into
             // "victim", and the folder comparison would show it. The += works on a copy, so f
             // keeps its value.
             fs::create_symlink("victim", fs::path(f) += ".tmp");
             fs::create_symlink("victim", fs::path(f) += ".tmp-AAAAAA");
         },
         Then::Reads, 7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.What);
        if (row.NeedsRoot && ::geteuid() != 0) {
            std::cout << "[ skipped  ] " << row.What << ": device nodes need root\n";
            continue;
        }
        TempPrefs prefs;
        const fs::path file = prefs.Path();
        // Gives the comparison something a careless clean-up could damage.
        WriteFile(file.parent_path() / "other", "a neighbour");
        row.Make(file);
        // The fixture's first store, on no file yet, took the lock; this one is to show
        // whether the store under test makes one.
        fs::remove(fs::path(file) += ".lock");
        // Taken once the row's files are in place and before the store under test opens, so every
        // difference is that store's doing.
        const auto before = Contents(prefs.folder, "prefs.json");
        const fs::file_type kind = fs::symlink_status(file).type();

        base::FilePrefs& store = prefs.Reopen();
        EXPECT_EQ(store.GetInt("points", 2450), row.Points);
        EXPECT_EQ(prefs.warnings.size(), row.Expect == Then::Reads ? 0u : 1u);
        store.SetInt("wins", 4);
        // Saved twice so that the count below also catches a warning repeated on each save.
        store.Save();
        store.Save();
        EXPECT_EQ(prefs.warnings.size(), row.Expect == Then::Reads ? 0u : 1u);
        EXPECT_EQ(Contents(prefs.folder, "prefs.json"), before);

        switch (row.Expect) {
        case Then::LeftAlone:
            // The store goes on in memory: the values set above are held but not written.
            EXPECT_FALSE(store.Saving());
            EXPECT_EQ(fs::symlink_status(file).type(), kind);
            EXPECT_TRUE(MovedAside(file).empty());
            // A path that is left alone gets no companion files either.
            EXPECT_FALSE(fs::exists(fs::path(file) += ".lock"));
            break;
        case Then::MovedAside: {
            auto aside = MovedAside(file);
            ASSERT_EQ(aside.size(), 1u);
            // The warning has to tell the player where the old file went.
            EXPECT_NE(prefs.warnings[0].find(aside[0].string()), std::string::npos);
            // The new file written after a move must pass the same checks as one that was read.
            [[fallthrough]];
        }
        case Then::Reads: {
            // The save is small and reads back, with every value the file could give.
            EXPECT_LT(fs::file_size(file), 4096u);
            base::FilePrefs again(file);
            EXPECT_EQ(again.GetInt("wins", 0), 4);
            EXPECT_EQ(again.GetInt("points", 2450), row.Points);
            break;
        }
        }
    }
}

TEST(FilePrefs, NumbersPastADoubleReadAsNullAndTheRestOfTheFileSurvives)
{
    TempPrefs prefs;
    // "s" holds the same digits as "huge", but inside a string, where they must stay untouched.
    WriteFile(prefs.Path(),
              R"({"points": 7, "huge": 1e400, "neg": -1E+999, "s": "1e400", "tiny": 1e-400,
        "in": [1, 2e500, {"k": 3}], "wins": 3})");
    base::FilePrefs& store = prefs.Reopen();
    EXPECT_TRUE(prefs.warnings.empty());
    EXPECT_EQ(store.GetInt("points", 0), 7);
    // It now reads as null, which is no int, so the default comes back.
    EXPECT_EQ(store.GetInt("huge", -1), -1);
    EXPECT_EQ(store.GetString("s", ""), "1e400");
    store.SetInt("points", 8);
    store.Save();
    // Parsed without a store, to see what the save really wrote. The library refuses numbers out
    // of range, so a 1e400 left in would throw here.
    auto doc = nlohmann::json::parse(ReadAll(prefs.Path()));
    EXPECT_EQ(doc["huge"], nullptr);
    EXPECT_EQ(doc["neg"], nullptr);
    EXPECT_EQ(doc["tiny"], 0.0); // an underflow is a number the parser takes
    // The replacement reaches into nested arrays and leaves their other elements in place.
    EXPECT_EQ(doc["in"], nlohmann::json::parse(R"([1, null, {"k": 3}])"));
    EXPECT_EQ(doc["points"], 8);
    EXPECT_EQ(doc["wins"], 3);
}

// A link kept elsewhere (dotfiles) stays a link; the file it leads to is replaced in its own
// folder, and a link to nothing yet gets its file made there.
TEST(FilePrefs, ALinkStaysALinkAndItsTargetIsReplaced)
{
    for (bool targetExists : {true, false}) {
        SCOPED_TRACE(targetExists ? "target exists" : "target missing");
        TempPrefs prefs;
        const fs::path dotfiles = prefs.folder / "dotfiles";
        fs::create_directories(dotfiles);
        if (targetExists)
            WriteFile(dotfiles / "prefs.json", "{\"points\": 7}");
        fs::create_directories(prefs.Path().parent_path());
        // Relative to the folder of the link, so it leads up one level and into dotfiles.
        fs::create_symlink("../dotfiles/prefs.json", prefs.Path());

        base::FilePrefs& store = prefs.Reopen();
        EXPECT_EQ(store.GetInt("points", 2450), targetExists ? 7 : 2450);
        store.SetInt("wins", 2);
        store.Save();
        EXPECT_TRUE(prefs.warnings.empty());
        // A rename onto the link's own path would have put a plain file in its place.
        ASSERT_TRUE(fs::is_symlink(prefs.Path()));
        EXPECT_EQ(fs::read_symlink(prefs.Path()), "../dotfiles/prefs.json");
        // Opened by the target's own path, so the value can only have come through the link.
        EXPECT_EQ(base::FilePrefs(dotfiles / "prefs.json").GetInt("wins", 0), 2);
        // The save's temporary file was made beside the target, and is gone.
        for (const fs::path& folder : {dotfiles, prefs.Path().parent_path()})
            for (const auto& entry : fs::directory_iterator(folder))
                EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos)
                    << entry.path();
    }
}

TEST(FilePrefs, OnlyOurOwnStrayTemporaryFilesAreRemovedAtStart)
{
    TempPrefs prefs;
    const fs::path folder = prefs.Path().parent_path();
    WriteFile(prefs.Path(), "{\"points\": 7}");
    // Six characters after ".tmp-" mark a stray as the store's own; "toolong" below has seven and
    // is kept.
    for (const char* name : {"prefs.json.tmp-Ab3xYz", "prefs.json.tmp-QQQQQQ"})
        WriteFile(folder / name, "{\"points\":");
    for (const char* name : {"prefs.json.tmp", "prefs.json.tmp-toolong", "other.json.tmp-Ab3xYz"})
        WriteFile(folder / name, "not ours");
    WriteFile(prefs.folder / "victim", "keep");
    // The name fits the pattern but the entry is a link, so neither it nor its target may go.
    fs::create_symlink("../victim", folder / "prefs.json.tmp-L1nk00");
    // Nothing is saved here, because the clean-up belongs to opening the store.
    prefs.Reopen();
    EXPECT_FALSE(fs::exists(folder / "prefs.json.tmp-Ab3xYz"));
    EXPECT_FALSE(fs::exists(folder / "prefs.json.tmp-QQQQQQ"));
    for (const char* name : {"prefs.json.tmp", "prefs.json.tmp-toolong", "other.json.tmp-Ab3xYz"})
        EXPECT_EQ(ReadAll(folder / name), "not ours") << name;
    EXPECT_TRUE(fs::is_symlink(folder / "prefs.json.tmp-L1nk00"));
    EXPECT_EQ(ReadAll(prefs.folder / "victim"), "keep");
}

// Whatever the file held, the text a save writes is one the next start reads: past the size
// limit, values the game did not use this run are left out before anything it did use.
TEST(FilePrefs, ASaveNeverWritesAFileTheNextStartWouldRefuse)
{
    TempPrefs prefs;
    nlohmann::json doc = {{"own_back_flower", 1}, {"pname", "Ana"}};
    // Just under the limit as read, well over it one key a line.
    std::size_t size = doc.dump().size();
    // Stops within 64 bytes of the limit. One more entry is far shorter than that, so the file is
    // still accepted when read.
    for (int i = 0; size < base::StoredPrefs::MaxBytes - 64; ++i) {
        const std::string key = "k" + std::to_string(i);
        doc[key] = i % 3 == 0 ? nlohmann::json::array({i}) : nlohmann::json(i);
        // The 4 stands for two quotes, a colon and a comma: k0 with [0] adds 2 + 3 + 4 = 9 bytes.
        size += key.size() + doc[key].dump().size() + 4;
    }
    WriteFile(prefs.Path(), doc.dump());
    base::FilePrefs& store = prefs.Reopen();
    EXPECT_EQ(store.GetString("pname", ""), "Ana");
    store.SetInt("points", 5);
    store.Save();
    ASSERT_EQ(prefs.warnings.size(), 1u);
    EXPECT_NE(prefs.warnings[0].find("left out"), std::string::npos);
    EXPECT_LE(fs::file_size(prefs.Path()), base::StoredPrefs::MaxBytes);

    std::vector<std::string> warnings;
    base::FilePrefs again(prefs.Path(), [&](const std::string& w) { warnings.push_back(w); });
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(again.GetInt("points", 0), 5);
    EXPECT_EQ(again.GetString("pname", ""), "Ana");
    // This key was not read before the save, and still it must outlast the filler keys.
    EXPECT_EQ(again.GetInt("own_back_flower", 0), 1);
}

TEST(FilePrefs, FoldersItCreatesAre0700WhateverTheUmask)
{
    TempPrefs prefs;
    const fs::path file = prefs.folder / "config" / "tavrel" / "prefs.json";
    // With a umask of zero nothing is masked off, so the tight modes below can only come from the
    // store's own calls.
    const mode_t old = ::umask(0);
    {
        // The inner block ends the store while the umask is still zero, so a file it wrote on
        // closing would be covered too.
        base::FilePrefs store(file);
        store.SetInt("wins", 1);
        store.Save();
    }
    ::umask(old);
    for (const fs::path& folder : {file.parent_path(), file.parent_path().parent_path()})
        EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all)
            << folder;
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

// One game per file: a second process is refused while the first runs, and again allowed
// once the first is killed; stores of one process share the lock.
TEST(FilePrefs, ASecondGameOnTheFileIsRefusedWhileTheFirstRuns)
{
    TempPrefs prefs;
    const fs::path file = prefs.folder / "shared" / "prefs.json";
    // The child uses this pipe to say that it has the file open, so the parent does not try too
    // early.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t first = ::fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        base::FilePrefs store(file, [](const std::string&) {});
        // A second store in the same process must open without being refused; only then is the
        // byte sent.
        base::FilePrefs alsoMine(file, [](const std::string&) {});
        if (::write(ready[1], "r", 1) != 1)
            ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    // Blocks until the child is ready. Should the child die first, the read gives 0 and fails the
    // assertion instead of hanging, as the parent has closed its write end.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    try {
        base::FilePrefs second(file);
        // Reached only when the constructor did not throw.
        ADD_FAILURE() << "a second game opened the file";
    } catch (const base::PrefsInUse& e) {
        EXPECT_NE(std::string(e.what()).find(file.string() + " is in use by another game"),
                  std::string::npos)
            << e.what();
    }
    ::kill(first, SIGKILL);
    ::waitpid(first, nullptr, 0);
    std::vector<std::string> warnings;
    // The wait above made sure that the first process is gone before the file is opened again.
    base::FilePrefs after(file, [&](const std::string& w) { warnings.push_back(w); });
    after.SetInt("wins", 1);
    after.Save();
    EXPECT_TRUE(warnings.empty());
}

TEST(FilePrefs, TheHomeFolderComesFromTheUserDatabaseWhenHomeIsUnsetOrRelative)
{
    struct Saved {
        const char* Name;
        std::optional<std::string> Value;
    };
    // Values are copied because a later setenv may invalidate what getenv returned. An empty
    // optional means unset, which is not the same as set to nothing.
    std::vector<Saved> saved;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
        const char* v = std::getenv(name);
        saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
    }
    // Holds the strings that entry points into, so it must live as long as pw_dir is used.
    std::vector<char> buffer(1 << 16);
    passwd entry{}, *found = nullptr;
    ASSERT_EQ(::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found), 0);
    // The lookup also returns 0 when there is no such user, and then leaves found null.
    ASSERT_NE(found, nullptr);
    const fs::path fromDatabase = fs::path(found->pw_dir) / ".config" / "tavrel" / "prefs.json";

    // A null value means unset. Relative paths are ignored in both variables, an empty
    // XDG_CONFIG_HOME counts as unset, and an absolute one wins over HOME and gets no .config
    // added.
    const std::vector<std::pair<std::vector<std::pair<const char*, const char*>>, fs::path>> rows =
        {
            {{{"HOME", nullptr}, {"XDG_CONFIG_HOME", nullptr}}, fromDatabase},
            {{{"HOME", "relative/home"}, {"XDG_CONFIG_HOME", "relative/config"}}, fromDatabase},
            {{{"HOME", "/elsewhere"}, {"XDG_CONFIG_HOME", ""}},
             "/elsewhere/.config/tavrel/prefs.json"},
            {{{"HOME", "/elsewhere"}, {"XDG_CONFIG_HOME", "/cfg"}}, "/cfg/tavrel/prefs.json"},
        };
    for (const auto& [env, expected] : rows) {
        for (const auto& [name, value] : env)
            value ? ::setenv(name, value, 1) : ::unsetenv(name);
        // EXPECT and not ASSERT, so a mismatch does not leave the test before the variables are
        // restored.
        EXPECT_EQ(base::FilePrefs::DefaultPath(), expected) << expected;
    }
    for (const Saved& s : saved)
        s.Value ? ::setenv(s.Name, s.Value->c_str(), 1) : ::unsetenv(s.Name);
}

// No home at all: one warning, values in memory, and nothing written anywhere (the current
// folder above all).
TEST(FilePrefs, WithNoHomeAtAllTheGameRunsOnMemoryAndSaysSo)
{
    std::vector<std::string> warnings;
    {
        // An empty path is what DefaultPath gives when it finds no home, as the child below
        // checks.
        base::FilePrefs store(fs::path{}, [&](const std::string& w) { warnings.push_back(w); });
        store.SetInt("wins", 3);
        store.Save();
        EXPECT_EQ(store.GetInt("wins", 0), 3);
        EXPECT_FALSE(store.Saving());
    }
    // Counted after the store is destroyed, so a second warning on closing would show as well.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("no home folder"), std::string::npos) << warnings[0];

    if (::geteuid() != 0)
        GTEST_SKIP() << "a user without a home needs root to become";
    // A user the database does not know, without HOME: the lookup finds no home.
    uid_t stranger = 61000;
    // Moves on from 61000 until an id has no entry in the user database.
    while (::getpwuid(stranger))
        ++stranger;
    // mkdtemp writes the final name over the X's, so it needs a string it may change.
    std::string pattern = (fs::temp_directory_path() / "tavrel-nohome-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // Giving up root cannot be undone, so it happens in a child.
    if (child == 0) {
        // chdir comes first: mkdtemp made the folder for its owner alone, and the stranger could
        // not enter it afterwards.
        if (::chdir(folder.c_str()) != 0 || ::setuid(stranger) != 0)
            ::_exit(10);
        ::unsetenv("HOME");
        ::unsetenv("XDG_CONFIG_HOME");
        const fs::path path = base::FilePrefs::DefaultPath();
        if (!path.empty())
            ::_exit(11);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Exit code 10 means the child could not be set up, 11 that a path was found after all.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // The child ran with this as its current folder, so a file written to a relative path would
    // lie here.
    EXPECT_TRUE(fs::is_empty(folder));
    fs::remove_all(folder);
}
