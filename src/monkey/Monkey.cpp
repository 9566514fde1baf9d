// The run: the app booted on its preferences, the event source's events one by one, the
// checks after each, and the report.
#include "monkey/Monkey.h"

#include "app/App.h"
#include "base/Clock.h"
#include "base/Prefs.h"
#include "host/AppContent.h"
#include "monkey/Checks.h"
#include "monkey/Events.h"
#include "monkey/Report.h"
#include "monkey/ScreenKeys.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <limits>
#include <memory>
#include <string_view>

namespace monkey {

using host::AppContent;

class MonkeyRun::Monkey {
  public:
    Monkey(const ui::Font& f, Hands& h, PrefsPlace& p, const MonkeyOptions& o, std::FILE* purchases)
        : font(f), hands(h), place(p), options(o), log(purchases), events(h, clock, o.Seed),
          tableSeeds(o.Seed ^ 0x7ab1e5eedULL)
    {
        const char* trace = std::getenv("TAVREL_MONKEY_TRACE");
        tracing = trace && *trace && std::string_view(trace) != "0";
        crash::Arm(options.Seed);
        crash::event = 0;
        Guarded([this] { Boot(); });
        if (!report.Failed)
            Check();
    }

    ~Monkey() { Finish(); }

    bool Next()
    {
        const int n = report.Events + 1;
        if (n > options.Events || report.Failed || report.Interrupted)
            return false;
        crash::event = n;
        report.Events = n;
        Guarded([this] {
            events.Next(*app, *content);
            // Ctrl-C or a kill reaches SDL as the window closing: the run stops there.
            report.Interrupted = content->Closed();
            if (app->WantsQuit() && !report.Interrupted)
                Restart();
        });
        if (!report.Failed)
            Check();
        if (tracing)
            Trace(n);
        const long long resident = ResidentBytes();
        const long long lasting = resident - WindowSizedBytes();
        lowest = std::min(lowest, lasting);
        while (report.Resident.size() < 10 &&
               n >= (long long)options.Events * (long long)(report.Resident.size() + 1) / 10) {
            report.Resident.push_back(resident);
            report.Lasting.push_back(std::min(lowest, lasting));
            lowest = std::numeric_limits<long long>::max();
        }
        return n < options.Events && !report.Failed && !report.Interrupted;
    }

    const MonkeyReport& Report() const { return report; }

    MonkeyReport Finish()
    {
        if (!finished) {
            finished = true;
            report.Seconds = wall.NowMs() / 1000;
            crash::event = -1;
            Shutdown();
        }
        return report;
    }

  private:
    // ---- boot and restart ------------------------------------------------------------------

    void Boot()
    {
        if (auto problem = place.Parses())
            Fail(*problem);
        std::unique_ptr<base::Prefs> next =
            place.Open([this](const std::string& line) { warnings += line; });
        base::UsePreferences(*next);
        prefs = std::move(next);
        app = std::make_unique<app::App>(font, clock, NotingMakers(note, tableSeeds));
        content = std::make_unique<AppContent>(*app, &clock);
        app->Start();
        owned = OwnedItems();
    }

    void Shutdown()
    {
        content.reset();
        app.reset();
        // What is read after the run (nothing should be) finds a store that is still there.
        static base::MemoryPrefs afterwards;
        base::UsePreferences(afterwards);
        prefs.reset(); // flushes
    }

    // The back key on the menu ended the app: it starts again on the same file, as a person
    // would start it again. The old store goes only once the new one is in use.
    void Restart()
    {
        ++report.Restarts;
        std::unique_ptr<base::Prefs> old = std::move(prefs);
        content.reset();
        app.reset();
        old->Flush();
        Boot();
    }

    // ---- checks ----------------------------------------------------------------------------

    void Check()
    {
        if (auto problem = Broken())
            Fail(*problem);
    }

    // The first invariant that does not hold, or nothing; on the way, what the report counts.
    std::optional<std::string> Broken()
    {
        report.Screens.insert(ScreenKey(*app));
        if (auto problem = OneScreenOnShow(*app, note))
            return problem;
        const game::TavrelGame* match = LiveMatch(*app);
        if (auto problem = MatchIsConsistent(match))
            return problem;
        CountFinishedMatch(match);
        if (auto problem = StoredNameIsTrimmed())
            return problem;
        if (auto problem = BalancesAreNotNegative(*app))
            return problem;
        if (auto problem = StoreGaveNoWarning(warnings))
            return problem;
        if (auto problem = place.Parses())
            return problem;
        std::set<std::string> now = OwnedItems();
        if (auto problem = PurchasesStay(owned, now))
            return problem;
        LogPurchases(std::move(now));
        return std::nullopt;
    }

    // GL memory of the pictures the game keeps at the window's size now.
    long long WindowSizedBytes() const
    {
        return static_cast<long long>(hands.KeptUiBytes() + (app ? TablePictureBytes(*app) : 0));
    }

    void CountFinishedMatch(const game::TavrelGame* match)
    {
        const bool over = match && match->Phase == game::GamePhase::GameOver;
        if (over && !wasOver)
            ++report.MatchesFinished;
        wasOver = over;
    }

    // A purchase confirmed on screen in this frame is saved by now: the kill soak may count on
    // it from the moment its line is written.
    void LogPurchases(std::set<std::string> now)
    {
        for (const std::string& id : now)
            if (!owned.count(id)) {
                ++report.Purchases;
                if (log) {
                    std::fprintf(log, "bought %s\n", id.c_str());
                    std::fflush(log);
                }
            }
        owned = std::move(now);
    }

    // One line per event on stderr, to follow a replay: the event, the screen after it and,
    // at the table, the hand, the turn, the cards held and the match points.
    void Trace(int n) const
    {
        std::string line = std::to_string(n) + " " + events.Doing() + " -> " + ScreenKey(*app);
        if (const game::TavrelGame* g = LiveMatch(*app)) {
            line += ": hand " + std::to_string(g->HandNo) + ", phase " +
                    std::to_string(int(g->Phase)) + ", turn " + std::to_string(g->Turn) + ", cards";
            for (const auto& hand : g->Hands)
                line += " " + std::to_string(hand.size());
            line += ", points";
            for (int total : g->Total)
                line += " " + std::to_string(total);
        }
        std::fprintf(stderr, "%s\n", line.c_str());
    }

    // Keeps the first failure, with the event under way.
    void Fail(const std::string& what)
    {
        if (!report.Failed)
            report.Failed = MonkeyReport::Failure{report.Events, events.Doing(), what};
    }

    template <class Action> void Guarded(Action action)
    {
        try {
            action();
        } catch (const base::PrefsInUse&) {
            throw; // another game holds the file: no fault of the app, and the run ends as a game
                   // would
        } catch (const std::exception& e) {
            Fail(std::string("the app threw: ") + e.what());
        }
    }

    const ui::Font& font;
    Hands& hands;
    PrefsPlace& place;
    const MonkeyOptions& options;
    std::FILE* log;
    base::RealClock wall;
    base::ManualClock clock;
    EventSource events;
    game::Random tableSeeds;
    bool tracing = false;
    bool finished = false;

    std::unique_ptr<base::Prefs> prefs;
    std::unique_ptr<app::App> app;
    std::unique_ptr<AppContent> content;
    ScreenNote note;
    std::set<std::string> owned;
    std::string warnings; // from the preferences store
    bool wasOver = false;
    long long lowest = std::numeric_limits<long long>::max(); // in the tenth under way
    MonkeyReport report;
};

MonkeyRun::MonkeyRun(const ui::Font& font, Hands& hands, PrefsPlace& place,
                     const MonkeyOptions& options, std::FILE* log)
    : monkey(std::make_unique<Monkey>(font, hands, place, options, log))
{
}

MonkeyRun::~MonkeyRun() = default;

bool MonkeyRun::Next()
{
    return monkey->Next();
}

const MonkeyReport& MonkeyRun::Report() const
{
    return monkey->Report();
}

MonkeyReport MonkeyRun::Finish()
{
    return monkey->Finish();
}

} // namespace monkey
