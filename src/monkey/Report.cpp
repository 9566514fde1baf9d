/*
 * Turns a finished MonkeyReport into the summary on stdout and, on stderr, the reason a run
 * stopped early together with its exit code. The crash half works without a report: Arm keeps the
 * seed and installs a hook, the run stores its event number as it goes, and Say joins the two into
 * a replay line if the process dies. The hook is a set of signal handlers, or the sanitizer's
 * death callback in an AddressSanitizer build.
 */
#include "monkey/Report.h"

#include <cstdio>
#include <fstream>
#include <unistd.h>

#if defined(__EMSCRIPTEN__)
#include <emscripten/heap.h>
#endif
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace monkey {

std::string Printable(std::string_view bytes, std::size_t limit)
{
    std::string out;
    for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
        auto b = static_cast<unsigned char>(bytes[i]);
        // The backslash is escaped too, so a \x in the result always marks an escaped byte: a
        // newline gives \x0a, a backslash \x5c.
        if (b >= 0x20 && b < 0x7F && b != '\\') {
            out += static_cast<char>(b);
        } else {
            static constexpr char Hex[] = "0123456789abcdef";
            out += "\\x";
            out += Hex[b >> 4];
            out += Hex[b & 15];
        }
    }
    // The limit counts input bytes, not the characters written; input of exactly that length gets
    // no dots.
    if (bytes.size() > limit)
        out += "...";
    return out;
}

long long ResidentBytes()
{
#if defined(__EMSCRIPTEN__)
    // A page has no process of its own to ask (nor files to read): its memory is the module's.
    return static_cast<long long>(emscripten_get_heap_size());
#else
    // The first two fields of statm are total and resident size, both in pages.
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, resident = 0;
    if (!(statm >> pages >> resident))
        return 0;
    return resident * sysconf(_SC_PAGESIZE);
#endif
}

namespace {
std::string Megabytes(long long bytes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", double(bytes) / (1024.0 * 1024.0));
    return text;
}
} // namespace

void PrintReport(const MonkeyReport& r, std::uint64_t seed)
{
    std::printf("monkey: %d events from seed %llu in %.1f s (%.0f events per second)\n", r.Events,
                static_cast<unsigned long long>(seed), r.Seconds,
                r.Seconds > 0 ? r.Events / r.Seconds : 0.0);
    std::string screens;
    for (const std::string& key : r.Screens)
        screens += (screens.empty() ? "" : ", ") + key;
    std::printf("screens visited: %zu (%s)\n", r.Screens.size(), screens.c_str());
    std::printf("matches finished: %d\npurchases made: %d\nrestarts: %d\n", r.MatchesFinished,
                r.Purchases, r.Restarts);
    // A run of under ten events can also collect ten samples, several after one event, so the
    // event count is checked as well.
    if (r.Resident.size() == 10 && r.Events >= 10) {
        std::printf("resident memory: %s after %d events, %s after %d\n",
                    Megabytes(r.Resident.front()).c_str(), r.Events / 10,
                    Megabytes(r.Resident.back()).c_str(), r.Events);
        std::printf("resident memory by tenths of the run (MB):");
        for (long long bytes : r.Resident)
            std::printf(" %.1f", double(bytes) / (1024.0 * 1024.0));
        std::printf("\n");
        std::printf("resident memory that lasts, by tenths (MB):");
        for (long long bytes : r.Lasting)
            std::printf(" %.1f", double(bytes) / (1024.0 * 1024.0));
        std::printf("\n");
    }
    std::fflush(stdout);
}

int PrintOutcome(const MonkeyReport& report, const MonkeyOptions& options)
{
    // A failure outranks an interruption, so it still gets its replay command.
    if (report.Interrupted && !report.Failed) {
        std::fprintf(stderr, "monkey: interrupted during event %d of %d\n", report.Events,
                     options.Events);
        return 1;
    }
    if (!report.Failed)
        return 0;
    const MonkeyReport::Failure& f = *report.Failed;
    std::fprintf(stderr, "monkey: failed at event %d of seed %llu: %s\n  the event: %s\n", f.Event,
                 static_cast<unsigned long long>(options.Seed), f.What.c_str(), f.Input.c_str());
    std::fprintf(stderr, "  replay: tavrel --monkey %d --seed %llu%s\n", f.Event,
                 static_cast<unsigned long long>(options.Seed),
                 options.PrefsFile ? " --prefs COPY (a copy of the file as it was before this run)"
                                   : "");
    return 1;
}

namespace crash {

volatile std::sig_atomic_t event = -1;

namespace {
std::uint64_t seed = 0;

// Writes n without a terminating zero and returns the end. Digits come out lowest first, so 407 is
// buffered as 7, 0, 4 and copied backwards; the do-while gives zero its one digit.
char* Digits(char* at, std::uint64_t n)
{
    char buffer[24];
    int count = 0;
    do {
        buffer[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n);
    while (count)
        *at++ = buffer[--count];
    return at;
}

char* Copy(char* at, const char* text)
{
    while (*text)
        *at++ = *text++;
    return at;
}

// Async-signal-safe: no allocation, no stdio.
void Say()
{
    if (event < 0)
        return;
    // Large enough: about 75 characters of fixed text and four numbers of at most 20 digits each.
    char line[200];
    char* at = Copy(line, "monkey: crashed during event ");
    at = Digits(at, static_cast<std::uint64_t>(event));
    at = Copy(at, " of seed ");
    at = Digits(at, seed);
    at = Copy(at, "\n  replay: tavrel --monkey ");
    at = Digits(at, static_cast<std::uint64_t>(event));
    at = Copy(at, " --seed ");
    at = Digits(at, seed);
    at = Copy(at, "\n");
    [[maybe_unused]] ssize_t written = ::write(2, line, static_cast<std::size_t>(at - line));
}

#if !defined(__SANITIZE_ADDRESS__)
void OnSignal(int signal)
{
    Say();
    // The default action goes back first, so the raised signal ends the process instead of
    // entering this handler again.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}
#endif
} // namespace

void Arm(std::uint64_t runSeed)
{
    // Set before the hook is installed, since Say may run at any moment after that.
    seed = runSeed;
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers report the fault themselves; this only adds the replay.
    __sanitizer_set_death_callback(Say);
#else
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        std::signal(signal, OnSignal);
#endif
}

} // namespace crash

} // namespace monkey
