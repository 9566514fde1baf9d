#include "base/Prefs.h"

#include "base/Files.h"

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <iostream>
#include <limits>
#include <locale.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace base {

namespace fs = std::filesystem;
using nlohmann::json;

// ---- MemoryPrefs -------------------------------------------------------------------------

const json* MemoryPrefs::Find(std::string_view key) const
{
    auto it = values.find(key);
    if (it == values.end())
        return nullptr;
    it->second.Read = true;
    return &it->second.Value;
}

bool MemoryPrefs::HasKey(std::string_view key) const
{
    return Find(key) != nullptr;
}

int MemoryPrefs::GetInt(std::string_view key, int fallback) const
{
    const json* v = Find(key);
    if (!v)
        return fallback;
    if (v->is_number_unsigned()) {
        auto u = v->get<std::uint64_t>();
        return u <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                   ? static_cast<int>(u)
                   : fallback;
    }
    if (v->is_number_integer()) {
        auto i = v->get<std::int64_t>();
        return i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max()
                   ? static_cast<int>(i)
                   : fallback;
    }
    return fallback;
}

std::string MemoryPrefs::GetString(std::string_view key, std::string_view fallback) const
{
    const json* v = Find(key);
    if (!v || !v->is_string())
        return std::string(fallback);
    return v->get<std::string>();
}

void MemoryPrefs::SetInt(std::string_view key, int value)
{
    Entry& e = values[std::string(key)];
    e.Value = value;
    e.Set = true;
    dirty = true;
}

void MemoryPrefs::SetString(std::string_view key, std::string_view value)
{
    Entry& e = values[std::string(key)];
    e.Value = std::string(value);
    e.Set = true;
    dirty = true;
}

// ---- StoredPrefs -------------------------------------------------------------------------

namespace {

// Whether a whole number token overflows a double, as the parser's strtod would find (an
// underflow such as 1e-400 reads as 0 there, and is left alone).
bool TooLargeForADouble(std::string_view token)
{
#if __cpp_lib_to_chars >= 201611L
    // The quick answer for most numbers (a standard library without from_chars for doubles,
    // the browser build's, goes straight to strtod).
    double ignored = 0;
    if (std::from_chars(token.data(), token.data() + token.size(), ignored).ec !=
        std::errc::result_out_of_range)
        return false;
#endif
    static const locale_t plain = ::newlocale(LC_ALL_MASK, "C", nullptr);
    const std::string whole(token);
    char* stop = nullptr;
    const double value = ::strtod_l(whole.c_str(), &stop, plain);
    return stop == whole.c_str() + whole.size() && std::isinf(value);
}

// One linear pass ahead of the parser, which then never meets more than MaxDepth levels
// (so neither do the writer and the destructor, which recurse): the text with every number
// beyond a double's range (1e400, or 400 digits) replaced by null, which the parser would
// refuse and take the whole file with it. Nothing when containers nest too deep.
std::optional<std::string> Prepare(std::string_view text, int maxDepth)
{
    std::string out;
    out.reserve(text.size());
    int depth = 0;
    bool inString = false, escaped = false;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth)
                return std::nullopt;
        } else if (c == ']' || c == '}') {
            --depth;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            std::size_t end = i;
            while (end < text.size() && text[end] != '\0' &&
                   std::strchr("0123456789+-.eE", text[end]))
                ++end;
            const std::string_view token = text.substr(i, end - i);
            out.append(TooLargeForADouble(token) ? std::string_view("null") : token);
            i = end;
            continue;
        }
        out.push_back(c);
        ++i;
    }
    return out;
}

void ToStderr(const std::string& line)
{
    std::cerr << "tavrel: " << line << '\n';
}

} // namespace

StoredPrefs::StoredPrefs(std::unique_ptr<PrefsStorage> place, Warn warnFn, std::string why)
    : storage(std::move(place)), warn(warnFn ? std::move(warnFn) : Warn(ToStderr))
{
    if (!storage) {
        warn(why + "; going on with the values in memory, which are not saved");
        return;
    }
    Load();
}

StoredPrefs::~StoredPrefs()
{
    Flush();
}

void StoredPrefs::Load()
{
    PrefsStorage::Content got = storage->Read(MaxBytes);
    auto moveAside = [&](const std::string& why) {
        warn(storage->Name() + " " + why + "; " + storage->MoveAside() +
             ", starting with defaults");
    };
    switch (got.What) {
    case PrefsStorage::Found::Nothing:
        return;
    case PrefsStorage::Found::NotOurs:
        warn(storage->Name() + " " + got.Why +
             "; it is left alone, and the game goes on with values in memory, which are not saved");
        storage.reset();
        return;
    case PrefsStorage::Found::Unreadable:
        moveAside(got.Why);
        return;
    case PrefsStorage::Found::Text:
        break;
    }
    const std::optional<std::string> text = Prepare(got.Bytes, MaxDepth);
    if (!text) {
        moveAside("nests deeper than " + std::to_string(MaxDepth) + " levels");
        return;
    }
    json doc = json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (!doc.is_object()) {
        moveAside(doc.is_discarded() ? "is not valid JSON" : "is not a JSON object");
        return;
    }
    for (auto& [key, value] : doc.items())
        values[key].Value = std::move(value);
}

std::string StoredPrefs::Text(bool& shed) const
{
    // Invalid UTF-8 in a string (a name typed from a broken keyboard) must not stop the
    // save: it is written with replacement characters instead.
    auto dump = [](const json& v) {
        return v.dump(-1, ' ', false, json::error_handler_t::replace);
    };
    // Values the store can answer for are whole numbers and short texts; the game's own
    // texts are names and item ids.
    auto plain = [](const std::string& key, const Entry& e) {
        constexpr std::size_t Short = 1024;
        return key.size() <= Short &&
               (e.Value.is_number_integer() ||
                (e.Value.is_string() && e.Value.get_ref<const std::string&>().size() <= Short));
    };
    using Keep = std::function<bool(const std::string&, const Entry&)>;
    const Keep everything = [](const std::string&, const Entry&) { return true; };
    const Keep unusedLeftOut = [&](const std::string& key, const Entry& e) {
        return e.Set || plain(key, e);
    };
    const Keep onlyUsed = [&](const std::string& key, const Entry& e) {
        return e.Set || (e.Read && plain(key, e));
    };

    shed = false;
    std::string text;
    for (const Keep* keep : {&everything, &unusedLeftOut, &onlyUsed}) {
        text = "{";
        for (const auto& [key, e] : values)
            if ((*keep)(key, e))
                text += (text.size() == 1 ? "\n  " : ",\n  ") + dump(key) + ": " + dump(e.Value);
        text += text.size() == 1 ? "}\n" : "\n}\n";
        if (text.size() <= MaxBytes)
            break;
        shed = true;
    }
    return text;
}

void StoredPrefs::Save()
{
    dirty = false;
    if (!storage)
        return;
    bool shed = false;
    const std::string text = Text(shed);
    if (shed && !warnedShed) {
        warnedShed = true;
        warn(storage->Name() + " would grow past " + std::to_string(MaxBytes >> 20) +
             " MiB; values the game does not use are left out of it");
    }
    if (auto error = storage->Write(text)) {
        // Keep the values in memory and try again at the next change; say so once.
        if (!warnedWrite) {
            warnedWrite = true;
            warn(storage->Name() + " cannot be saved (" + *error +
                 "); going on with the values in memory");
        }
        return;
    }
    warnedWrite = false;
}

void StoredPrefs::Flush()
{
    if (dirty)
        Save();
}

// ---- the preferences file ----------------------------------------------------------------

namespace {

std::string Reason(int error)
{
    return std::strerror(error);
}

const char* KindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "is a folder";
    if (S_ISFIFO(mode))
        return "is a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "is a device";
    if (S_ISSOCK(mode))
        return "is a socket";
    return "is not a regular file";
}

// One lock per lock file and process: every store of one game shares it, as a flock taken
// twice by one process on two descriptors would refuse the second.
struct HeldLock {
    dev_t Device;
    ino_t Inode;
    int Fd;
    int Users;
};
std::vector<HeldLock> heldLocks;

class FileStorage final : public PrefsStorage {
  public:
    explicit FileStorage(fs::path file) : path(std::move(file)), target(FollowLinks(path)) {}

    ~FileStorage() override
    {
        for (auto it = heldLocks.begin(); it != heldLocks.end(); ++it)
            if (lock && it->Device == lock->first && it->Inode == lock->second &&
                --it->Users == 0) {
                ::close(it->Fd);
                heldLocks.erase(it);
                break;
            }
    }

    std::string Name() const override { return "preferences file " + path.string(); }

    Content Read(std::size_t limit) override
    {
        if (!target)
            return {Found::NotOurs, {}, "leads through links that go round in a loop"};
        struct stat st {};
        if (::lstat(target->c_str(), &st) != 0) {
            const int error = errno;
            if (error != ENOENT && error != ENOTDIR)
                return {Found::NotOurs, {}, "cannot be looked at (" + Reason(error) + ")"};
            Lock();
            return {};
        }
        if (!S_ISREG(st.st_mode))
            return {Found::NotOurs, {}, KindOf(st.st_mode)};
        Lock();

        // Without blocking and without following a link: what was checked a moment ago
        // may have been replaced since, and is checked again once open.
        const int fd = ::open(target->c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return {Found::Unreadable, {}, "cannot be read (" + Reason(errno) + ")"};
        Content got = ReadOpen(fd, limit);
        ::close(fd);
        return got;
    }

    std::optional<std::string> Write(std::string_view bytes) override
    {
        if (auto error = CreatePrivateFolders(target->parent_path()))
            return error;
        return ReplaceFile(*target, bytes, 0600);
    }

    std::string MoveAside() override
    {
        // Only the file that was read goes aside (the lock keeps other games from making
        // one meanwhile), and never over an earlier one.
        struct stat st {};
        if (::lstat(target->c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            return "could not be moved aside (it is no longer a regular file)";
        const std::string stamp = std::to_string(static_cast<long long>(std::time(nullptr)));
        fs::path aside = *target;
        aside += ".bad-" + stamp;
        std::error_code error;
        for (int n = 1; fs::exists(aside, error) && n < 1000; ++n) {
            aside = *target;
            aside += ".bad-" + stamp + "-" + std::to_string(n);
        }
        fs::rename(*target, aside, error);
        if (error)
            return "could not be moved aside (" + error.message() + ")";
        return "moved to " + aside.string();
    }

  private:
    Content ReadOpen(int fd, std::size_t limit)
    {
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            return {Found::Unreadable, {}, "cannot be read (" + Reason(errno) + ")"};
        if (!S_ISREG(st.st_mode))
            return {Found::NotOurs, {}, KindOf(st.st_mode)};
        const std::string tooLarge = "is larger than " + std::to_string(limit >> 20) + " MiB";
        if (static_cast<std::uint64_t>(st.st_size) > limit)
            return {Found::Unreadable, {}, tooLarge};
        // The file may grow while it is read: to the end, but never past the limit.
        Content got{Found::Text, {}, {}};
        char chunk[65536];
        for (;;) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return {Found::Unreadable, {}, "cannot be read (" + Reason(errno) + ")"};
            if (n == 0)
                return got;
            got.Bytes.append(chunk, static_cast<std::size_t>(n));
            if (got.Bytes.size() > limit)
                return {Found::Unreadable, {}, tooLarge};
        }
    }

    // One game per file. A lock that cannot be had at all (a folder we may not write) is
    // no lock: the saves will fail and say so.
    void Lock()
    {
        fs::path file = *target;
        file += ".lock";
        if (CreatePrivateFolders(file.parent_path()))
            return;
        const int fd =
            ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd < 0)
            return;
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return;
        }
        for (HeldLock& held : heldLocks)
            if (held.Device == st.st_dev && held.Inode == st.st_ino) {
                ::close(fd);
                ++held.Users;
                lock = {st.st_dev, st.st_ino};
                return;
            }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK)
                throw PrefsInUse(Name() + " is in use by another game that is running; only one "
                                          "game at a time can keep its progress in one file");
            return;
        }
        heldLocks.push_back({st.st_dev, st.st_ino, fd, 1});
        lock = {st.st_dev, st.st_ino};
        RemoveStrayTemporaries();
    }

    // A save killed half-way leaves its temporary file behind. Only ours are removed, and
    // only once the lock is ours, when no other game can be writing one.
    void RemoveStrayTemporaries() const
    {
        const fs::path folder =
            target->parent_path().empty() ? fs::path(".") : target->parent_path();
        const std::string name = target->filename().string();
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error))
            if (IsTemporaryName(entry.path().filename().string(), name) &&
                entry.is_regular_file(error) && !entry.is_symlink(error))
                ::unlink(entry.path().c_str());
    }

    fs::path path;
    std::optional<fs::path> target;
    std::optional<std::pair<dev_t, ino_t>> lock;
};

// The home folder: HOME when it is an absolute path, else the user database's.
std::optional<fs::path> HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return fs::path(home);
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/')
        return fs::path(found->pw_dir);
    return std::nullopt;
}

std::unique_ptr<PrefsStorage> FileStorageAt(const fs::path& path)
{
    if (path.empty())
        return nullptr;
    return std::make_unique<FileStorage>(path);
}

} // namespace

FilePrefs::FilePrefs(fs::path file, Warn warnFn)
    : StoredPrefs(FileStorageAt(file), std::move(warnFn),
                  "there is no home folder to keep the preferences in (HOME is not set to an "
                  "absolute path and the user database names none)"),
      path(std::move(file))
{
}

fs::path FilePrefs::DefaultPath()
{
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        return fs::path(xdg) / "tavrel" / "prefs.json";
    if (std::optional<fs::path> home = HomeFolder())
        return *home / ".config" / "tavrel" / "prefs.json";
    return {};
}

// ---- the process's store -----------------------------------------------------------------

namespace {
MemoryPrefs fallbackStore;
Prefs* current = &fallbackStore;
} // namespace

Prefs& Preferences()
{
    return *current;
}
void UsePreferences(Prefs& prefs)
{
    current = &prefs;
}

} // namespace base
