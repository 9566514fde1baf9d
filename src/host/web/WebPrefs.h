// The preferences in the browser: one localStorage entry holding the same JSON text as the
// desktop's file, under the same rules.
#pragma once

#include "base/Prefs.h"

#include <optional>
#include <string>

namespace host::web {

// setItem is synchronous and replaces the entry whole, so a save is atomic as the file's
// rename is. A stored text the rules cannot use is kept under "<key>.bad-<time>"; a storage
// that refuses to be read (storage switched off) or written (a full quota, private browsing)
// leaves the values in memory. Each says so once, on the console.
class WebPrefs final : public base::StoredPrefs {
  public:
    explicit WebPrefs(const std::string& key = "tavrel.prefs", Warn warn = {});
};

// The text stored under `key`; none when there is none or the storage cannot be read.
std::optional<std::string> StoredText(const std::string& key);
// Removes the text stored under `key` and every text kept aside from it.
void ForgetStored(const std::string& key);

} // namespace host::web
