// Which effects the process's silent sound output has played, for the screen tests.
#pragma once

#include "art/Sfx.h"
#include "base/SoundOutput.h"

#include <vector>

namespace testing_support {

// The effects played since ForgetPlayed. Every start of the app hands the six clips to the
// output again, so the current ones are its last six.
inline std::vector<art::Snd> Played()
{
    auto& out = static_cast<base::SilentOutput&>(base::Sound());
    const int first = static_cast<int>(out.clips.size()) - 6;
    std::vector<art::Snd> sounds;
    for (base::ClipId id : out.played)
        sounds.push_back(static_cast<art::Snd>(id - first));
    return sounds;
}

inline void ForgetPlayed()
{
    static_cast<base::SilentOutput&>(base::Sound()).played.clear();
}

} // namespace testing_support
