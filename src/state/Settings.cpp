/*
 * Reads and writes each setting straight through the preferences store and keeps no copy. Bad
 * values are put right on reading, while the setters write what they are given. The setters do not
 * call Save, so a caller that needs the change saved at once must do so itself.
 */
#include "state/Settings.h"

#include "base/Prefs.h"
#include "base/Utf8.h"
#include "state/Lang.h"

#include <algorithm>

namespace state::Settings {

namespace {
base::Prefs& P()
{
    return base::Preferences();
}

bool IsWhiteSpace(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}
} // namespace

bool Sound()
{
    return P().GetInt("snd", 1) == 1;
}
void SetSound(bool on)
{
    P().SetInt("snd", on ? 1 : 0);
}

// Any other number, from a file the game did not write, is a bad value: the default.
state::Speed Speed()
{
    // The range test comes before the cast, so a stored 3 reads as Normal and BotDelayMs gives
    // 900.
    const int speed = P().GetInt("spd", 1);
    return speed >= 0 && speed <= 2 ? static_cast<state::Speed>(speed) : state::Speed::Normal;
}
void SetSpeed(state::Speed speed)
{
    P().SetInt("spd", static_cast<int>(speed));
}

int BotDelayMs()
{
    switch (Speed()) {
    case state::Speed::Slow:
        return 1400;
    case state::Speed::Fast:
        return 450;
    default:
        return 900;
    }
}

// Works on decoded characters rather than bytes, so the cut never splits a multi-byte letter.
std::string CleanName(std::string_view text)
{
    const std::u32string letters = base::DecodeUtf8(text);
    std::size_t begin = 0, end = letters.size();
    while (begin < end && IsWhiteSpace(letters[begin]))
        ++begin;
    // The cut counts from the first kept letter and comes before the trim at the end, because it
    // can expose a new trailing space: eleven letters, a space and more text are cut to twelve
    // characters, then trimmed to eleven.
    end = std::min(end, begin + std::size_t(NameLength));
    while (end > begin && IsWhiteSpace(letters[end - 1]))
        --end;
    return base::EncodeUtf8(std::u32string_view(letters).substr(begin, end - begin));
}

std::string PlayerName()
{
    // Cleaned here because SetPlayerName stores its text as given.
    return CleanName(P().GetString("pname", ""));
}
void SetPlayerName(std::string_view name)
{
    P().SetString("pname", name);
}

std::string DisplayName()
{
    std::string name = PlayerName();
    if (!name.empty())
        return name;
    return std::string(Lang::Tr("Ti", "You", "Εσύ"));
}

// A count below 0 can only come from a file the game did not write: it counts as none.
int Wins()
{
    return std::max(0, P().GetInt("wins", 0));
}
void SetWins(int wins)
{
    P().SetInt("wins", wins);
}

int Points()
{
    return std::max(0, P().GetInt("points", 2450));
}
void SetPoints(int points)
{
    P().SetInt("points", points);
}

} // namespace state::Settings
