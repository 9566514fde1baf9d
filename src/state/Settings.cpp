#include "state/Settings.h"

#include "base/Prefs.h"
#include "state/Lang.h"

#include <algorithm>

namespace state::Settings {

namespace {
base::Prefs& P() { return base::Preferences(); }
} // namespace

bool Sound() { return P().GetInt("snd", 1) == 1; }
void SetSound(bool on) { P().SetInt("snd", on ? 1 : 0); }

int Speed() { return P().GetInt("spd", 1); }
void SetSpeed(int speed) { P().SetInt("spd", speed); }

int BotDelayMs()
{
    switch (Speed()) {
    case 0: return 1400;
    case 2: return 450;
    default: return 900;
    }
}

std::string PlayerName() { return P().GetString("pname", ""); }
void SetPlayerName(std::string_view name) { P().SetString("pname", name); }

std::string DisplayName()
{
    std::string name = PlayerName();
    if (!name.empty())
        return name;
    return std::string(Lang::Tr("Ti", "You", "Εσύ"));
}

// A count below 0 can only come from a file the game did not write: it counts as none.
int Wins() { return std::max(0, P().GetInt("wins", 0)); }
void SetWins(int wins) { P().SetInt("wins", wins); }

int Points() { return std::max(0, P().GetInt("points", 2450)); }
void SetPoints(int points) { P().SetInt("points", points); }

} // namespace state::Settings
