// Which effects the process's silent sound output has played, for the screen tests.
#pragma once

#include "art/Sfx.h"
#include "base/SoundOutput.h"

#include <vector>

namespace testing_support {

// The effects played since ForgetPlayed, known by their samples: a clip is handed to the
// output when its effect first plays after a start of the app, so ids follow no fixed order.
inline std::vector<art::Snd> Played()
{
    auto& out = static_cast<base::SilentOutput&>(base::Sound());
    std::vector<art::Snd> sounds;
    for (base::ClipId id : out.played)
        for (art::Snd s : art::Sfx::All)
            if (out.clips.at(static_cast<std::size_t>(id)) == art::Sfx::ClipOf(s).Samples) {
                sounds.push_back(s);
                break;
            }
    return sounds;
}

inline void ForgetPlayed()
{
    static_cast<base::SilentOutput&>(base::Sound()).played.clear();
}

} // namespace testing_support
