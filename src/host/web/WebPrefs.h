// The preferences in the browser: one localStorage entry holding the same JSON object as the
// desktop's file.
#pragma once

#include "base/Prefs.h"

#include <functional>
#include <string>

namespace host::web {

// setItem is synchronous and replaces the entry whole, so a save is atomic as the file's
// rename is. A stored value that is not a JSON object is kept under "<key>.bad-<time>" with
// one warning, and the game starts on defaults. A storage that refuses (private browsing,
// a full quota, storage switched off) leaves the values in memory, with one warning.
class WebPrefs final : public base::MemoryPrefs {
  public:
    using Warn = std::function<void(const std::string&)>;

    // `warn` receives one line per problem (the console if empty).
    explicit WebPrefs(std::string key = "tavrel.prefs", Warn warn = {});
    ~WebPrefs() override { Flush(); }
    WebPrefs(const WebPrefs&) = delete;
    WebPrefs& operator=(const WebPrefs&) = delete;

    void Save() override;
    void Flush() override;

  private:
    void Load();
    void MoveAside(const std::string& text, const std::string& why);

    std::string key;
    Warn warn;
    bool warnedWrite = false;
};

} // namespace host::web
