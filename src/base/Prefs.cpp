#include "base/Prefs.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace base {

namespace fs = std::filesystem;

// ---- MemoryPrefs -------------------------------------------------------------------------

bool MemoryPrefs::HasKey(std::string_view key) const { return values.find(key) != values.end(); }

int MemoryPrefs::GetInt(std::string_view key, int fallback) const
{
    auto it = values.find(key);
    if (it == values.end())
        return fallback;
    const nlohmann::json& v = it->second;
    if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        return u <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? static_cast<int>(u)
                                                                                : fallback;
    }
    if (v.is_number_integer()) {
        auto i = v.get<std::int64_t>();
        return i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max()
                   ? static_cast<int>(i)
                   : fallback;
    }
    return fallback;
}

std::string MemoryPrefs::GetString(std::string_view key, std::string_view fallback) const
{
    auto it = values.find(key);
    if (it == values.end() || !it->second.is_string())
        return std::string(fallback);
    return it->second.get<std::string>();
}

void MemoryPrefs::SetInt(std::string_view key, int value)
{
    values[std::string(key)] = value;
    dirty = true;
}

void MemoryPrefs::SetString(std::string_view key, std::string_view value)
{
    values[std::string(key)] = std::string(value);
    dirty = true;
}

// ---- FilePrefs ---------------------------------------------------------------------------

FilePrefs::FilePrefs(fs::path file, Warn warnFn) : path(std::move(file)), warn(std::move(warnFn))
{
    if (!warn)
        warn = [](const std::string& line) { std::cerr << "tavrel: " << line << '\n'; };
    Load();
}

FilePrefs::~FilePrefs() { Flush(); }

fs::path FilePrefs::DefaultPath()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    fs::path base;
    if (xdg && *xdg == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = fs::path(home) / ".config";
    else
        base = ".";
    return base / "tavrel" / "prefs.json";
}

void FilePrefs::Load()
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::error_code ec;
        if (fs::exists(path, ec))
            MoveAside("cannot be read");
        return; // no file yet: defaults, written on the first save
    }
    std::stringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        MoveAside("cannot be read");
        return;
    }
    nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
    if (!doc.is_object()) {
        MoveAside(doc.is_discarded() ? "is not valid JSON" : "is not a JSON object");
        return;
    }
    for (auto& [key, value] : doc.items())
        values[key] = value;
}

void FilePrefs::MoveAside(const std::string& why)
{
    std::string stamp = std::to_string(static_cast<long long>(std::time(nullptr)));
    fs::path aside = path;
    aside += ".bad-" + stamp;
    std::error_code ec;
    for (int n = 1; fs::exists(aside, ec) && n < 1000; ++n) {
        aside = path;
        aside += ".bad-" + stamp + "-" + std::to_string(n);
    }
    fs::rename(path, aside, ec);
    if (ec)
        warn("preferences file " + path.string() + " " + why + " and could not be moved aside (" +
             ec.message() + "); starting with defaults");
    else
        warn("preferences file " + path.string() + " " + why + "; moved to " + aside.string() +
             ", starting with defaults");
}

void FilePrefs::Save()
{
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values)
        doc[key] = value;
    // Invalid UTF-8 in a string (a name typed from a broken keyboard) must not stop the
    // save: it is written with replacement characters instead.
    std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::string error;
    if (WriteFile(text, error)) {
        dirty = false;
        warnedWrite = false;
        return;
    }
    // Keep the values in memory and try again at the next change; say so once.
    dirty = false;
    if (!warnedWrite) {
        warnedWrite = true;
        warn("cannot save preferences to " + path.string() + " (" + error +
             "); going on with the values in memory");
    }
}

void FilePrefs::Flush()
{
    if (dirty)
        Save();
}

bool FilePrefs::WriteFile(const std::string& text, std::string& error) const
{
    std::error_code ec;
    fs::path folder = path.parent_path();
    if (!folder.empty() && !fs::exists(folder, ec)) {
        fs::create_directories(folder, ec);
        if (ec) {
            error = ec.message();
            return false;
        }
        ::chmod(folder.c_str(), 0700);
    }
    fs::path tmp = path;
    tmp += ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = std::strerror(errno);
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        error = std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        error = std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename itself is durable only once the folder is.
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// ---- the process's store -----------------------------------------------------------------

namespace {
MemoryPrefs fallbackStore;
Prefs* current = &fallbackStore;
} // namespace

Prefs& Preferences() { return *current; }
void UsePreferences(Prefs& prefs) { current = &prefs; }

} // namespace base
