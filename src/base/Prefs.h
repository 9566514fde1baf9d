// The key-value store of integers and strings that holds everything the game keeps.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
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
    // A value as read from a file or set since: kept as JSON so that a value of a foreign
    // type survives a save untouched while it reads as the default. What the game did with
    // it this run decides what a save may leave out when the text would grow too large.
    struct Entry {
        nlohmann::json Value;
        mutable bool Read = false;
        bool Set = false;
    };
    std::map<std::string, Entry, std::less<>> values;
    bool dirty = false;

  private:
    const nlohmann::json* Find(std::string_view key) const;
};

// Where a stored store keeps its text: one whole text, read at once and replaced at once.
// The file system is one such place; a browser's local storage is another.
class PrefsStorage {
  public:
    enum class Found {
        Nothing,    // no text yet: defaults, written at the first save
        Text,       // the text, in Bytes
        Unreadable, // there is something, but not a text we can use (Why): to be moved aside
        NotOurs,    // something that is not ours to read or replace (Why): left alone
    };
    struct Content {
        Found What = Found::Nothing;
        std::string Bytes;
        std::string Why;
    };

    virtual ~PrefsStorage() = default;
    // The stored text; one longer than `limit` bytes is Unreadable, and is not read.
    virtual Content Read(std::size_t limit) = 0;
    // Replaces the text atomically: a reader finds the old text or the new one. Nothing on
    // success, else why it failed.
    virtual std::optional<std::string> Write(std::string_view bytes) = 0;
    // Puts an Unreadable text where a person can still find it and it is not read again.
    // The words that end the warning: "moved to …", or why it could not be moved.
    virtual std::string MoveAside() = 0;
    // The place, as messages name it.
    virtual std::string Name() const = 0;
};

// The rules of a stored store over any storage. The text is a JSON object of plain values.
// A text that cannot be used (unreadable, larger than MaxBytes, nested deeper than
// MaxDepth, not a JSON object) is moved aside with one warning and the game starts on
// defaults. A number too large for any JSON reader (1e400) reads as null, for its key
// only. Something that is not ours to read leaves the game on values in memory, with one
// warning. A save that fails keeps the values in memory, with one warning until one works.
class StoredPrefs : public MemoryPrefs {
  public:
    using Warn = std::function<void(const std::string&)>;

    // Our own text is a few kilobytes.
    static constexpr std::size_t MaxBytes = std::size_t(1) << 20;
    // The game's values are plain; nesting only comes from other programs' values.
    static constexpr int MaxDepth = 16;

    // `warn` receives one line per problem (stderr if empty); a null storage means there
    // is nowhere to keep the values (`why`): memory only, with one warning.
    StoredPrefs(std::unique_ptr<PrefsStorage> storage, Warn warn, std::string why = {});
    ~StoredPrefs() override;
    StoredPrefs(const StoredPrefs&) = delete;
    StoredPrefs& operator=(const StoredPrefs&) = delete;

    void Save() override;
    void Flush() override;

    // Whether saves go anywhere (false after the warning that said they do not).
    bool Saving() const { return storage != nullptr; }

  private:
    void Load();
    // The text as a save writes it: one key a line, and no larger than MaxBytes, so that
    // the next start reads it. Past that, values no read can answer with (nested ones,
    // fractions, long texts) are left out unless set this run, then everything this run
    // has neither set nor read, and `shed` is set.
    std::string Text(bool& shed) const;

    std::unique_ptr<PrefsStorage> storage;
    Warn warn;
    bool warnedWrite = false;
    bool warnedShed = false;
};

// Thrown when another running game holds the preferences file: one game per file, so that
// neither loses what the other saved.
class PrefsInUse : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The player's preferences file, 0600, in folders created 0700 whatever the umask. Only a
// regular file, or a symbolic link to one, is read; a link stays a link and the file it
// leads to is replaced, in its own folder. Saves write a temporary file of a fresh name
// beside it, fsync and rename it over the file. A running game holds an advisory lock on
// "<file>.lock" (shared by every store of one process); a second game throws PrefsInUse.
// Temporary files of earlier runs that were killed are removed at start.
class FilePrefs final : public StoredPrefs {
  public:
    // Reads `path` if it exists; an empty path means there is no home to keep it in.
    explicit FilePrefs(std::filesystem::path path, Warn warn = {});

    const std::filesystem::path& Path() const { return path; }
    // $XDG_CONFIG_HOME/tavrel/prefs.json, else ~/.config/tavrel/prefs.json with the home
    // folder from HOME or, when that is unset or relative, the user database. Empty when
    // there is no home folder at all.
    static std::filesystem::path DefaultPath();

  private:
    std::filesystem::path path;
};

// The store every reader of preferences uses (an in-memory store until one is installed).
Prefs& Preferences();
// Makes `prefs` the process's store; it must outlive every later call.
void UsePreferences(Prefs& prefs);

} // namespace base
