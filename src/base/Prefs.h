// The key-value store of integers and strings that holds everything the game keeps.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace base {

// The store's interface: has-key, get with a default, set, save. A value of the wrong
// type reads as the default of the read. Nothing here throws on ordinary input.
class Prefs {
public:
    virtual ~Prefs() = default;

    virtual bool HasKey(std::string_view key) const = 0;
    virtual int GetInt(std::string_view key, int fallback) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view fallback) const = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    // Makes every value set so far durable now.
    virtual void Save() = 0;
    // Makes values set since the last save durable; the frame loop calls it once a frame.
    virtual void Flush() = 0;
};

// Values in memory only: the simulator's store, which never touches a player's file.
class MemoryPrefs : public Prefs {
public:
    bool HasKey(std::string_view key) const override;
    int GetInt(std::string_view key, int fallback) const override;
    std::string GetString(std::string_view key, std::string_view fallback) const override;
    void SetInt(std::string_view key, int value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void Save() override { dirty = false; }
    void Flush() override { dirty = false; }

protected:
    // Values as read from a file or set since: kept as JSON so that a value of a foreign
    // type survives a save untouched while it reads as the default.
    std::map<std::string, nlohmann::json, std::less<>> values;
    bool dirty = false;
};

// The player's preferences file: a JSON object, written atomically (temporary file in the
// same folder, fsync, rename), folder 0700 and file 0600. A file that cannot be read or
// parsed is moved aside as "<name>.bad-<time>" with one warning, and the game starts on
// defaults. A folder that cannot be written leaves the values in memory, with one warning.
class FilePrefs final : public MemoryPrefs {
public:
    using Warn = std::function<void(const std::string&)>;

    // Reads `path` if it exists; `warn` receives one line per problem (stderr if empty).
    explicit FilePrefs(std::filesystem::path path, Warn warn = {});
    ~FilePrefs() override;
    FilePrefs(const FilePrefs&) = delete;
    FilePrefs& operator=(const FilePrefs&) = delete;

    void Save() override;
    void Flush() override;

    const std::filesystem::path& Path() const { return path; }
    // The default file: $XDG_CONFIG_HOME/tavrel/prefs.json, else ~/.config/tavrel/prefs.json.
    static std::filesystem::path DefaultPath();

private:
    void Load();
    void MoveAside(const std::string& why);
    bool WriteFile(const std::string& text, std::string& error) const;

    std::filesystem::path path;
    Warn warn;
    bool warnedWrite = false;
};

// The store every reader of preferences uses (an in-memory store until one is installed).
Prefs& Preferences();
// Makes `prefs` the process's store; it must outlive every later call.
void UsePreferences(Prefs& prefs);

} // namespace base
