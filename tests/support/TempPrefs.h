// A real preferences file in a fresh temporary folder, installed as the process's store
// for the life of the fixture.
#pragma once

#include "base/Prefs.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace testing_support {

class TempPrefs {
  public:
    TempPrefs()
    {
        static std::atomic<int> serial{0};
        folder = std::filesystem::temp_directory_path() /
                 ("tavrel-test-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
        std::filesystem::remove_all(folder);
        Reopen();
    }
    ~TempPrefs()
    {
        base::UsePreferences(fallback);
        prefs.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    TempPrefs(const TempPrefs&) = delete;
    TempPrefs& operator=(const TempPrefs&) = delete;

    // Drops the store (flushing it, as an orderly exit does) and opens the file again, as
    // the next start of the game would.
    base::FilePrefs& Reopen()
    {
        base::UsePreferences(fallback);
        prefs.reset();
        prefs = std::make_unique<base::FilePrefs>(
            Path(), [this](const std::string& line) { warnings.push_back(line); });
        base::UsePreferences(*prefs);
        return *prefs;
    }

    std::filesystem::path Path() const { return folder / "tavrel" / "prefs.json"; }
    base::FilePrefs& Store() { return *prefs; }

    std::filesystem::path folder;
    std::vector<std::string> warnings;

  private:
    base::MemoryPrefs fallback;
    std::unique_ptr<base::FilePrefs> prefs;
};

} // namespace testing_support
