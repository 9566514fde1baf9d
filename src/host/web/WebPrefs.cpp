#include "host/web/WebPrefs.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <ctime>
#include <optional>

namespace {

// Each answers null, or 0, when the storage is missing or throws; the reason is kept for the
// warning.
EM_JS(char*, tavrel_storage_get, (const char* key), {
    Module.tavrelStorageError = "";
    try {
        var text = window.localStorage.getItem(UTF8ToString(key));
        if (text === null)
            return 0;
        var size = lengthBytesUTF8(text) + 1;
        var out = _malloc(size);
        stringToUTF8(text, out, size);
        return out;
    } catch (e) {
        Module.tavrelStorageError = String(e && e.name || e);
        return 0;
    }
});

EM_JS(int, tavrel_storage_set, (const char* key, const char* text), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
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

EM_JS(char*, tavrel_storage_error, (), {
    var text = Module.tavrelStorageError || "storage unavailable";
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

EM_JS(void, tavrel_console_warn, (const char* line), {
    console.warn("tavrel: " + UTF8ToString(line));
});

std::string Taken(char* text)
{
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

std::string StorageError()
{
    return Taken(tavrel_storage_error());
}

} // namespace

namespace host::web {

WebPrefs::WebPrefs(std::string storageKey, Warn warnFn) : key(std::move(storageKey)), warn(std::move(warnFn))
{
    if (!warn)
        warn = [](const std::string& line) { tavrel_console_warn(line.c_str()); };
    Load();
}

void WebPrefs::Load()
{
    char* raw = tavrel_storage_get(key.c_str());
    if (!raw) {
        std::string error = StorageError();
        if (!error.empty() && error != "storage unavailable")
            warn("cannot read the stored preferences (" + error + "); starting with defaults");
        return; // nothing stored yet: defaults, stored on the first save
    }
    std::string text = Taken(raw);
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!doc.is_object()) {
        MoveAside(text, doc.is_discarded() ? "are not valid JSON" : "are not a JSON object");
        return;
    }
    for (auto& [name, value] : doc.items())
        values[name] = value;
}

void WebPrefs::MoveAside(const std::string& text, const std::string& why)
{
    std::string stamp = std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string aside = key + ".bad-" + stamp;
    for (int n = 1; tavrel_storage_has(aside.c_str()) && n < 1000; ++n)
        aside = key + ".bad-" + stamp + "-" + std::to_string(n);
    if (tavrel_storage_set(aside.c_str(), text.c_str())) {
        tavrel_storage_remove(key.c_str());
        warn("stored preferences " + why + "; kept as " + aside + ", starting with defaults");
    } else {
        warn("stored preferences " + why + " and could not be kept aside (" + StorageError() +
             "); starting with defaults");
    }
}

void WebPrefs::Save()
{
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [name, value] : values)
        doc[name] = value;
    std::string text = doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    dirty = false;
    if (tavrel_storage_set(key.c_str(), text.c_str())) {
        warnedWrite = false;
        return;
    }
    // Keep the values in memory and try again at the next change; say so once.
    if (!warnedWrite) {
        warnedWrite = true;
        warn("cannot store preferences (" + StorageError() + "); going on with the values in memory");
    }
}

void WebPrefs::Flush()
{
    if (dirty)
        Save();
}

} // namespace host::web
