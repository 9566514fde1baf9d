// The monkey: the real app, headless on a manual clock, under a stream of random input,
// checked after every event.
#pragma once

#include "base/Prefs.h"
#include "host/Options.h"
#include "monkey/Hands.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ui {
class Font;
}

namespace monkey {

struct MonkeyOptions {
    int Events = 0;
    // Picks every event, every deal and every computer choice: a run replays exactly from the
    // same seed on the same starting preferences.
    std::uint64_t Seed = 1;
    // The preferences file the app plays on, across its restarts. None: a fresh file in a
    // temporary folder, removed afterwards (the player's own file is never touched).
    std::optional<std::filesystem::path> PrefsFile;
};

// What a run did and, if it came to that, the first check that failed.
struct MonkeyReport {
    int Events = 0;                // events run, the failing one included
    std::set<std::string> Screens; // keys of the screens that were on show
    int MatchesFinished = 0;
    int Purchases = 0;
    int Restarts = 0;         // the back key on the menu quit the app, which was booted again
    bool Interrupted = false; // the window closed (Ctrl-C, a kill) before the last event
    double Seconds = 0;

    // Resident memory in bytes after each tenth of the events (the first after a tenth, the
    // last after the last event).
    std::vector<long long> Resident;
    // For each tenth, the lowest resident memory after any of its events, less the pictures
    // the game kept at the window's size just then (the 3D view's and the UI's): what stays.
    // Those pictures come and go with the window's shape, and the heap and the driver's
    // buffers swell for a frame and shrink again, so a single reading says more about the
    // moment than about anything piling up.
    std::vector<long long> Lasting;

    struct Failure {
        int Event = 0;     // 0: the first boot, before any input
        std::string Input; // the event, as a person would describe it
        std::string What;  // the check that failed
    };
    std::optional<Failure> Failed;
};

// Where a run keeps the app's preferences, across the app's restarts.
class PrefsPlace {
  public:
    virtual ~PrefsPlace() = default;
    // A store on the place that tells `warn` every warning it gives.
    virtual std::unique_ptr<base::Prefs> Open(base::StoredPrefs::Warn warn) = 0;
    // Check: what is stored there, if anything, parses as the JSON object it must be.
    virtual std::optional<std::string> Parses() const = 0;
};

// One run of the app under the monkey, an event at a time, so that a host that may not block
// (a browser page) can run it in slices. The app boots when the run is made.
class MonkeyRun {
  public:
    // The app draws with `font` and is given its input through `hands`; one line per purchase
    // goes to `log` (if any) as soon as the frame that confirmed it on screen is over (its
    // save done), so a kill soak knows what must still be owned.
    MonkeyRun(const ui::Font& font, Hands& hands, PrefsPlace& place, const MonkeyOptions& options,
              std::FILE* log);
    ~MonkeyRun();
    MonkeyRun(const MonkeyRun&) = delete;
    MonkeyRun& operator=(const MonkeyRun&) = delete;

    // Runs the next event and the checks after it; false once the run is over: every event
    // run, a check failed or the window closed.
    bool Next();
    // What the run has done so far.
    const MonkeyReport& Report() const;
    // Ends the app and returns the whole report.
    MonkeyReport Finish();

  private:
    class Monkey;
    std::unique_ptr<Monkey> monkey;
};

// The desktop's --monkey command: an off-screen host, the run, the report on stdout. Returns the
// exit code: 0 when every check held, 1 after printing the seed and event of the first failure (or
// when the run was interrupted). TAVREL_MONKEY_TRACE=1 adds a line per event on stderr.
int RunMonkey(const host::Options& options);

} // namespace monkey
