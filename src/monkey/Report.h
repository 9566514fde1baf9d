// How a monkey run tells what it did: the report it prints, the failure with the command that
// replays it, and the replay line a crash still prints.
#pragma once

#include "monkey/Monkey.h"

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace monkey {

// Bytes as they can be read in a report: printable ASCII as it is, the rest as \xNN, cut
// after `limit` bytes.
std::string Printable(std::string_view bytes, std::size_t limit = 48);

// The process's resident memory in bytes, or 0 where it cannot be read.
long long ResidentBytes();

// Prints what a run did on stdout.
void PrintReport(const MonkeyReport& report, std::uint64_t seed);

// Prints why a run stopped early on stderr, with the command that replays a failure (and
// that its preferences file is needed as it was, when the run had one). Returns the exit code
// of the --monkey command: 0 when every check held, else 1.
int PrintOutcome(const MonkeyReport& report, const MonkeyOptions& options);

// A crash still names its event: once armed, a fatal signal (or the sanitizers' report)
// prints the seed and the event under way with the command that replays it.
namespace crash {
// The event under way; -1 outside a run, 0 during the first boot.
extern volatile std::sig_atomic_t event;
void Arm(std::uint64_t runSeed);
} // namespace crash

} // namespace monkey
