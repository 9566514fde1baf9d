// The preferences in the browser: one localStorage entry holding the same JSON text as the
// desktop's file, under the same rules.
#pragma once

#include "base/Prefs.h"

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

} // namespace host::web
