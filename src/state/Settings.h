// The person's settings and progress, read from and written to the preferences store on
// every access: the store is the only copy.
#pragma once

#include <string>
#include <string_view>

namespace state {

// How fast the computer seats move, stored as its number.
enum class Speed : int { Slow = 0, Normal = 1, Fast = 2 };

} // namespace state

namespace state::Settings {

// Sound on ("snd" = 1, the default); any other stored number is off.
bool Sound();
void SetSound(bool on);

// Computer speed (normal by default); stored unchanged, and any other stored number reads
// as normal.
state::Speed Speed();
void SetSpeed(state::Speed speed);

// The wait before each computer move: 1400, 900 or 450 ms.
int BotDelayMs();

// The longest name, in characters, that the person can give.
inline constexpr int NameLength = 12;

// Text as a name: any Unicode white space trimmed at both ends, at most NameLength
// characters, and a malformed UTF-8 sequence as U+FFFD.
std::string CleanName(std::string_view text);

// The person's chosen name ("" when none), clean whatever the file holds; stored as given.
std::string PlayerName();
void SetPlayerName(std::string_view name);

// The chosen name, or the localised "You" when it is empty.
std::string DisplayName();

// Matches the person has won; a stored count below 0 reads as 0.
int Wins();
void SetWins(int wins);

// The shop points balance (2450 on a fresh installation); a stored balance below 0 reads as
// 0. The app shell exposes it as its points property; it lives here so that the catalogue
// can charge purchases.
int Points();
void SetPoints(int points);

} // namespace state::Settings
