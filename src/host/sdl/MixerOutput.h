// Sound output through SDL_mixer: the game's clips as chunks, played as overlapping one-shots.
#pragma once

#include "base/Clock.h"
#include "base/SoundOutput.h"

#include <memory>
#include <optional>
#include <vector>

struct Mix_Chunk;

namespace host {

struct MixerCalls;

// Plays mono float clips at 44100 Hz. The audio device is opened when the first clip is
// played (or by Open), so a run that plays nothing never waits for a device to open or
// close. When no device can be opened the output is silent: clips are still kept and Play
// does nothing (no sound is never an error).
//
// An open device keeps a thread of the audio system waking for every buffer, silence
// included (pausing it does not stop that thread), so once nothing has played for a second
// Rest closes the device; the next Play opens it again and starts its clip from the first
// sample.
class MixerOutput final : public base::SoundOutput {
  public:
    // The clock says when a clip has ended and the device may rest.
    explicit MixerOutput(const base::Clock& clock) : clock(clock) {}
    ~MixerOutput() override;
    MixerOutput(const MixerOutput&) = delete;
    MixerOutput& operator=(const MixerOutput&) = delete;

    base::ClipId AddClip(std::vector<float> samples) override;
    void Play(base::ClipId clip, float volume) override;

    // Opens the device now if that has not been tried yet; whether Play makes sound.
    bool Open();
    bool IsOpen() const { return isOpen; }
    // Whether a clip is still being mixed.
    bool Playing() const;

    // How long nothing must have played before the device closes.
    static constexpr double RestAfterMs = 1000;
    // The clock time from which Rest may close the open device; nothing while it is closed.
    std::optional<double> RestDueMs() const;
    // Closes the device if it has been quiet long enough (see RestDueMs).
    void Rest();

    static constexpr int SampleRate = 44100;

  private:
    struct Clip {
        // The mixer reads these samples in place (it neither copies nor converts them), so
        // they live as long as the chunk.
        std::vector<float> Samples;
        Mix_Chunk* Chunk = nullptr;
    };
    void MakeChunk(Clip& clip);
    void Close();

    const base::Clock& clock;
    std::vector<std::unique_ptr<Clip>> clips;
    double quietFromMs = 0;            // when the last clip played ends, on the clock
    const MixerCalls* mixer = nullptr; // the library's calls, once the device is open
    bool tried = false;
    bool isOpen = false;
};

} // namespace host
