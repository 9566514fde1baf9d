// tavrel-sim: complete matches among four computer seats, with an optional transcript.
#include "sim/Simulator.h"

#include "state/Lang.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

namespace {

constexpr const char* Usage = "usage: tavrel-sim [--matches N] [--seed S] [--lang en|sq|el] "
                              "[--transcript FILE|-] [--quiet]\n";

// Accepts plain digits only, so a sign or a space is refused. The limit of 19 characters rules out
// overflow: nineteen nines are still below 2^64, about 1.8e19. Leading zeros count towards the
// limit. "42" goes 0, 4, 42; after a refusal such as "4x", out may hold the digits read so far, so
// callers use it only on true.
bool ParseNumber(std::string_view text, unsigned long long& out)
{
    if (text.empty() || text.size() > 19)
        return false;
    out = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        out = out * 10 + static_cast<unsigned long long>(c - '0');
    }
    return true;
}

// Gives status 2 for a wrong command line, apart from the 1 that main returns when a file or a
// match fails.
int Fail(const std::string& message)
{
    std::cerr << "tavrel-sim: " << message << '\n' << Usage;
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    sim::Options options;
    state::Language language = state::Language::EN;
    std::string transcriptPath;
    bool quiet = false;

    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Takes the next argument as the option's value and moves i past it, so the loop does not
        // read it again as an option. False when the option comes last.
        auto value = [&](std::string_view& out) {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        std::string_view v;
        unsigned long long n = 0;
        if (arg == "--help" || arg == "-h") {
            std::cout << Usage;
            return 0;
        } else if (arg == "--quiet") {
            quiet = true;
        } else if (arg == "--matches") {
            // The upper bound keeps the cast to int in range. 0 is accepted and plays no match.
            if (!value(v) || !ParseNumber(v, n) || n > 100000000)
                return Fail("--matches needs a whole number up to 100000000");
            options.Matches = static_cast<int>(n);
        } else if (arg == "--seed") {
            if (!value(v) || !ParseNumber(v, n))
                return Fail("--seed needs a whole number");
            options.Seed = n;
        } else if (arg == "--lang") {
            if (!value(v))
                return Fail("--lang needs en, sq or el");
            if (v == "en")
                language = state::Language::EN;
            else if (v == "sq")
                language = state::Language::SQ;
            else if (v == "el")
                language = state::Language::EL;
            else
                return Fail("--lang needs en, sq or el");
        } else if (arg == "--transcript") {
            if (!value(v) || v.empty())
                return Fail("--transcript needs a file name, or - for standard output");
            transcriptPath = std::string(v);
        } else {
            return Fail("unknown option " + std::string(arg));
        }
    }

    // The simulator runs on the in-memory store: it never touches a player's file.
    state::Lang::Set(language);

    // Declared here so that it stays open until main returns, since the listener writes through a
    // pointer to it.
    std::ofstream file;
    std::ostream* transcript = nullptr;
    if (transcriptPath == "-") {
        transcript = &std::cout;
    } else if (!transcriptPath.empty()) {
        // Binary mode keeps each line break a single byte on every platform; an existing file is
        // emptied.
        file.open(transcriptPath, std::ios::binary | std::ios::trunc);
        if (!file) {
            std::cerr << "tavrel-sim: cannot write " << transcriptPath << '\n';
            return 1;
        }
        transcript = &file;
    }
    // Without a transcript this stays empty, and Run then builds no events at all.
    sim::Listener listener;
    if (transcript)
        listener = [transcript](const nlohmann::ordered_json& event, const game::TavrelGame&) {
            *transcript << sim::TranscriptLine(event) << '\n';
        };

    // A steady clock is not moved by changes to the system time. The listener runs inside Run, so
    // the time includes writing the transcript.
    auto start = std::chrono::steady_clock::now();
    sim::Summary summary = sim::Run(options, listener);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    // The stream buffers its output, so a full disk may show only at the flush; the state is
    // tested after it. This check comes before the one for summary.Error, so when both fail only
    // the write failure is reported.
    if (transcript) {
        transcript->flush();
        if (!*transcript) {
            std::cerr << "tavrel-sim: writing the transcript failed\n";
            return 1;
        }
    }
    if (!summary.Error.empty()) {
        std::cerr << "tavrel-sim: " << summary.Error << '\n';
        return 1;
    }
    if (!quiet) {
        // When the transcript goes to standard output, the figures go to standard error, so that
        // the output holds nothing but JSON lines.
        std::ostream& out = transcript == &std::cout ? std::cerr : std::cout;
        char rate[64];
        std::snprintf(rate, sizeof rate, "%.3f", seconds);
        out << "matches: " << summary.Matches << "\nhands: " << summary.Hands
            << "\nmoves: " << summary.Moves << "\nseconds: " << rate;
        // The buffer can be used again because the seconds were already written to out. The test
        // avoids a division by zero; 50 matches in 0.25 seconds print 200.
        std::snprintf(rate, sizeof rate, "%.0f", seconds > 0 ? summary.Matches / seconds : 0.0);
        out << "\nmatches per second: " << rate << "\nwins per seat:";
        for (int seat = 0; seat < game::TavrelGame::N; ++seat)
            out << ' ' << seat << '=' << summary.Wins[static_cast<std::size_t>(seat)];
        out << '\n';
    }
    return 0;
}
