// Sound output through SDL_mixer: the game's clips as chunks, played as overlapping one-shots.
#pragma once

#include "base/SoundOutput.h"

#include <memory>
#include <vector>

struct Mix_Chunk;

namespace host {

struct MixerCalls;

// Plays mono float clips at 44100 Hz. The audio device is opened when the first clip is
// played (or by Open), so a run that plays nothing never waits for a device to open or
// close. When no device can be opened the output is silent: clips are still kept and Play
// does nothing (no sound is never an error).
class MixerOutput final : public base::SoundOutput {
  public:
    MixerOutput() = default;
    ~MixerOutput() override;
    MixerOutput(const MixerOutput&) = delete;
    MixerOutput& operator=(const MixerOutput&) = delete;

    base::ClipId AddClip(std::vector<float> samples) override;
    void Play(base::ClipId clip, float volume) override;

    // Opens the device now if that has not been tried yet; whether Play makes sound.
    bool Open();
    bool IsOpen() const { return isOpen; }

    static constexpr int SampleRate = 44100;

  private:
    struct Clip {
        // The mixer reads these samples in place (it neither copies nor converts them), so
        // they live as long as the chunk.
        std::vector<float> Samples;
        Mix_Chunk* Chunk = nullptr;
    };
    void MakeChunk(Clip& clip);

    std::vector<std::unique_ptr<Clip>> clips;
    const MixerCalls* mixer = nullptr; // the library's calls, once the device is open
    bool tried = false;
    bool isOpen = false;
};

} // namespace host
