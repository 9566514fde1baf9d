// Sound output through SDL_mixer: the game's clips as chunks, played as overlapping one-shots.
#pragma once

#include "base/SoundOutput.h"

#include <memory>
#include <vector>

struct Mix_Chunk;

namespace host {

// Opens the audio device at 44100 Hz, mono, float samples. When no device can be opened the
// output is silent: clips are still kept and Play does nothing (no sound is never an error).
class MixerOutput final : public base::SoundOutput {
  public:
    MixerOutput();
    ~MixerOutput() override;
    MixerOutput(const MixerOutput&) = delete;
    MixerOutput& operator=(const MixerOutput&) = delete;

    base::ClipId AddClip(std::vector<float> samples) override;
    void Play(base::ClipId clip, float volume) override;

    // Whether a device is open and Play makes sound.
    bool IsOpen() const { return isOpen; }

    static constexpr int SampleRate = 44100;

  private:
    struct Clip {
        // The mixer reads these samples in place (it neither copies nor converts them), so
        // they live as long as the chunk.
        std::vector<float> Samples;
        Mix_Chunk* Chunk = nullptr;
    };
    std::vector<std::unique_ptr<Clip>> clips;
    bool isOpen = false;
};

} // namespace host
