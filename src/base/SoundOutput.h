// Where synthesised sound goes: a mono clip from float samples, played as one-shots.
#pragma once

#include <cstddef>
#include <vector>

namespace base {

// A clip handed to a SoundOutput; -1 means the output could not take it.
using ClipId = int;

// The game's view of the sound device. Without a device every call is a harmless no-op:
// no sound is never an error.
class SoundOutput {
  public:
    virtual ~SoundOutput() = default;
    // Takes a mono clip at 44100 samples per second and keeps it for the output's life.
    virtual ClipId AddClip(std::vector<float> samples) = 0;
    // Starts a clip; overlapping calls mix. volume scales the samples (1 = as made).
    virtual void Play(ClipId clip, float volume) = 0;
};

// An output that keeps clips and plays nothing: for headless runs and tests, which can
// still see what was played.
class SilentOutput final : public SoundOutput {
  public:
    ClipId AddClip(std::vector<float> samples) override
    {
        clips.push_back(std::move(samples));
        return static_cast<ClipId>(clips.size()) - 1;
    }
    void Play(ClipId clip, float /*volume*/) override { played.push_back(clip); }

    std::vector<std::vector<float>> clips;
    std::vector<ClipId> played;
};

// The sound output of this process (a SilentOutput until the host installs its own).
SoundOutput& Sound();
// Makes `output` the process's sound output; it must outlive every later call.
void UseSound(SoundOutput& output);

} // namespace base
