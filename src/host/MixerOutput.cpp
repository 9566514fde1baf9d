#include "host/MixerOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace host {

namespace {
// One-shots that may overlap: a card landing over a tap over a win jingle.
constexpr int Channels = 16;
} // namespace

bool MixerOutput::Open()
{
    if (tried)
        return isOpen;
    tried = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    // No allowed changes: SDL converts to the device's format itself, so the chunks can stay
    // in the format they are made in.
    if (Mix_OpenAudioDevice(SampleRate, AUDIO_F32SYS, 1, 1024, nullptr, 0) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(Channels);
    isOpen = true;
    for (auto& clip : clips)
        MakeChunk(*clip);
    return true;
}

MixerOutput::~MixerOutput()
{
    if (!isOpen)
        return;
    Mix_HaltChannel(-1);
    for (auto& clip : clips)
        if (clip->Chunk)
            Mix_FreeChunk(clip->Chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerOutput::MakeChunk(Clip& clip)
{
    if (!isOpen || clip.Chunk || clip.Samples.empty())
        return;
    auto* bytes = reinterpret_cast<Uint8*>(clip.Samples.data());
    clip.Chunk = Mix_QuickLoad_RAW(bytes, static_cast<Uint32>(clip.Samples.size() * sizeof(float)));
}

base::ClipId MixerOutput::AddClip(std::vector<float> samples)
{
    auto clip = std::make_unique<Clip>();
    clip->Samples = std::move(samples);
    MakeChunk(*clip);
    clips.push_back(std::move(clip));
    return static_cast<base::ClipId>(clips.size()) - 1;
}

void MixerOutput::Play(base::ClipId clip, float volume)
{
    if (clip < 0 || static_cast<std::size_t>(clip) >= clips.size() || !Open())
        return;
    Mix_Chunk* chunk = clips[static_cast<std::size_t>(clip)]->Chunk;
    if (!chunk)
        return;
    // Pick the channel first and set its volume before it starts, so the clip's first
    // samples already play at the asked volume. When all are busy the oldest one gives way.
    int channel = Mix_GroupAvailable(-1);
    if (channel < 0)
        channel = Mix_GroupOldest(-1);
    if (channel < 0)
        return;
    int level = static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    Mix_Volume(channel, level);
    Mix_PlayChannel(channel, chunk, 0);
}

} // namespace host
