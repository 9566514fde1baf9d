/*
 * Keeps the preferences text in the browser's localStorage and hands that place to the store as
 * its storage. The JavaScript functions make the storage calls and catch what they throw; strings
 * come back as malloc'd copies that Taken frees. Read remembers the text it got, and MoveAside
 * later writes that same text under another key, so it relies on a Read before it. The reason for
 * a failure stays in one shared slot on Module, to be fetched before the next get clears it.
 */
#include "host/web/WebPrefs.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>

namespace {

// clang-format off
// The bodies below are JavaScript, which clang-format would split as C++.
// Each answers null, or 0, when the storage is missing or throws; the reason is kept for
// tavrel_storage_error.
EM_JS(char*, tavrel_storage_get, (const char* key), {
    Module.tavrelStorageError = "";
    try {
        var text = window.localStorage.getItem(UTF8ToString(key));
        // A missing entry returns null with the error text still empty; Read tells it from a
        // refused storage by that alone.
        if (text === null)
            return 0;
        // Counts UTF-8 bytes, not JavaScript characters, plus the closing NUL: "é" has length 1
        // but needs 3 bytes here.
        var size = lengthBytesUTF8(text) + 1;
        var out = _malloc(size);
        stringToUTF8(text, out, size);
        return out;
    } catch (e) {
        Module.tavrelStorageError = String(e && e.name || e);
        return 0;
    }
});

EM_JS(int, tavrel_storage_set, (const char* key, const char* text, int size), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text, size));
        return 1;
    } catch (e) {
        Module.tavrelStorageError = String(e && e.name || e);
        return 0;
    }
});

EM_JS(int, tavrel_storage_has, (const char* key), {
    try {
        return window.localStorage.getItem(UTF8ToString(key)) !== null ? 1 : 0;
    } catch (e) {
        return 0;
    }
});

EM_JS(void, tavrel_storage_remove, (const char* key), {
    try {
        window.localStorage.removeItem(UTF8ToString(key));
    } catch (e) {
    }
});

EM_JS(void, tavrel_storage_forget, (const char* key), {
    try {
        var name = UTF8ToString(key), aside = name + ".bad-", storage = window.localStorage;
        // Goes from the last index down, since each removal shortens the list and going up would
        // skip the entry that moves into the gap.
        for (var i = storage.length - 1; i >= 0; --i) {
            var k = storage.key(i);
            if (k === name || (k && k.startsWith(aside)))
                storage.removeItem(k);
        }
    } catch (e) {
    }
});

EM_JS(char*, tavrel_storage_error, (), {
    var text = Module.tavrelStorageError || "";
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

EM_JS(void, tavrel_console_warn, (const char* line), {
    console.warn("tavrel: " + UTF8ToString(line));
});
// clang-format on

std::string Taken(char* text)
{
    // Null gives an empty string, and free accepts null.
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

// One localStorage entry as the store's place.
class LocalStorage final : public base::PrefsStorage {
  public:
    explicit LocalStorage(std::string entry) : key(std::move(entry)) {}

    Content Read(std::size_t limit) override
    {
        char* raw = tavrel_storage_get(key.c_str());
        if (!raw) {
            std::string error = Taken(tavrel_storage_error());
            if (error.empty())
                return {};
            return {Found::NotOurs, {}, "cannot be read (" + error + ")"};
        }
        // Remembered before the size check, so that a text over the limit can still be kept aside
        // whole.
        read = Taken(raw);
        if (read.size() > limit)
            return {Found::Unreadable, {}, "is larger than " + std::to_string(limit) + " bytes"};
        return {Found::Text, read, {}};
    }

    std::optional<std::string> Write(std::string_view bytes) override
    {
        std::string text(bytes);
        if (tavrel_storage_set(key.c_str(), text.c_str(), static_cast<int>(text.size())))
            return std::nullopt;
        return Taken(tavrel_storage_error());
    }

    std::string MoveAside() override
    {
        const std::string stamp = std::to_string(static_cast<long long>(std::time(nullptr)));
        std::string aside;
        // The first name is tried unconditionally, then a number is added while the name is taken:
        // with stamp 1700000000, "<key>.bad-1700000000", then "<key>.bad-1700000000-1". The bound
        // on n ends the search.
        for (int n = 0; n == 0 || (tavrel_storage_has(aside.c_str()) && n < 1000); ++n)
            aside = key + ".bad-" + stamp + (n ? "-" + std::to_string(n) : "");
        if (!tavrel_storage_set(aside.c_str(), read.c_str(), static_cast<int>(read.size())))
            return "could not be kept aside (" + Taken(tavrel_storage_error()) + ")";
        // Removed only once the copy is stored; if that write fails, the original entry stays
        // where it is.
        tavrel_storage_remove(key.c_str());
        return "kept as " + aside;
    }

    std::string Name() const override { return "stored preferences \"" + key + "\""; }

  private:
    std::string key;
    std::string read; // the text last read, which MoveAside keeps
};

} // namespace

namespace host::web {

// An empty warn is replaced by one that writes to the browser's console.
WebPrefs::WebPrefs(const std::string& key, Warn warn)
    : StoredPrefs(std::make_unique<LocalStorage>(key),
                  warn ? std::move(warn)
                       : Warn([](const std::string& line) { tavrel_console_warn(line.c_str()); }))
{
}

std::optional<std::string> StoredText(const std::string& key)
{
    char* raw = tavrel_storage_get(key.c_str());
    if (!raw)
        return std::nullopt;
    return Taken(raw);
}

void ForgetStored(const std::string& key)
{
    tavrel_storage_forget(key.c_str());
}

} // namespace host::web
