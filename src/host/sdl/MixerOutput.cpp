#include "host/sdl/MixerOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace host {

// The few SDL_mixer calls the game makes. On the desktop the library is loaded when the
// device is first opened, not linked: it brings in some fifteen codec and synthesiser
// libraries (FluidSynth, FLAC, Opus, mpg123, ...) that the game never uses but every start
// would pay to load, about 4 ms. Without the library the game is silent.
struct MixerCalls {
    decltype(&::Mix_OpenAudioDevice) OpenAudioDevice;
    decltype(&::Mix_AllocateChannels) AllocateChannels;
    decltype(&::Mix_QuickLoad_RAW) QuickLoadRaw;
    decltype(&::Mix_FreeChunk) FreeChunk;
    decltype(&::Mix_HaltChannel) HaltChannel;
    decltype(&::Mix_CloseAudio) CloseAudio;
    decltype(&::Mix_GroupAvailable) GroupAvailable;
    decltype(&::Mix_GroupOldest) GroupOldest;
    decltype(&::Mix_Volume) Volume;
    decltype(&::Mix_PlayChannelTimed) PlayChannelTimed;
    decltype(&::Mix_Playing) Playing;
};

namespace {

// One-shots that may overlap: a card landing over a tap over a win jingle.
constexpr int Channels = 16;

template <class F> bool Find(void* library, const char* name, F& out)
{
    out = reinterpret_cast<F>(SDL_LoadFunction(library, name));
    return out != nullptr;
}

const MixerCalls* Library()
{
    static const std::optional<MixerCalls> loaded = []() -> std::optional<MixerCalls> {
        void* library = SDL_LoadObject("libSDL2_mixer-2.0.so.0");
        if (!library)
            return std::nullopt;
        MixerCalls m{};
        bool all = Find(library, "Mix_OpenAudioDevice", m.OpenAudioDevice) &&
                   Find(library, "Mix_AllocateChannels", m.AllocateChannels) &&
                   Find(library, "Mix_QuickLoad_RAW", m.QuickLoadRaw) &&
                   Find(library, "Mix_FreeChunk", m.FreeChunk) &&
                   Find(library, "Mix_HaltChannel", m.HaltChannel) &&
                   Find(library, "Mix_CloseAudio", m.CloseAudio) &&
                   Find(library, "Mix_GroupAvailable", m.GroupAvailable) &&
                   Find(library, "Mix_GroupOldest", m.GroupOldest) &&
                   Find(library, "Mix_Volume", m.Volume) &&
                   Find(library, "Mix_PlayChannelTimed", m.PlayChannelTimed) &&
                   Find(library, "Mix_Playing", m.Playing);
        if (!all) {
            SDL_UnloadObject(library);
            return std::nullopt;
        }
        return m; // kept loaded to the end of the process
    }();
    return loaded ? &*loaded : nullptr;
}

} // namespace

bool MixerOutput::Open()
{
    if (tried)
        return isOpen;
    tried = true;
    mixer = Library();
    if (!mixer || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    // No allowed changes: SDL converts to the device's format itself, so the chunks can stay
    // in the format they are made in.
    if (mixer->OpenAudioDevice(SampleRate, AUDIO_F32SYS, 1, 1024, nullptr, 0) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    mixer->AllocateChannels(Channels);
    isOpen = true;
    quietFromMs = std::max(quietFromMs, clock.NowMs());
    for (auto& clip : clips)
        MakeChunk(*clip);
    return true;
}

MixerOutput::~MixerOutput()
{
    Close();
}

void MixerOutput::Close()
{
    if (!isOpen)
        return;
    mixer->HaltChannel(-1);
    for (auto& clip : clips)
        if (clip->Chunk) {
            mixer->FreeChunk(clip->Chunk);
            clip->Chunk = nullptr;
        }
    mixer->CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    isOpen = false;
    tried = false; // the next clip opens the device again
}

bool MixerOutput::Playing() const
{
    return isOpen && mixer->Playing(-1) > 0;
}

std::optional<double> MixerOutput::RestDueMs() const
{
    if (!isOpen)
        return std::nullopt;
    return quietFromMs + RestAfterMs;
}

void MixerOutput::Rest()
{
    if (!isOpen || clock.NowMs() < quietFromMs + RestAfterMs)
        return;
    // The device may lag behind the clock: a clip it still mixes has not ended.
    if (Playing()) {
        quietFromMs = clock.NowMs();
        return;
    }
    Close();
}

void MixerOutput::MakeChunk(Clip& clip)
{
    if (!isOpen || clip.Chunk || clip.Samples.empty())
        return;
    auto* bytes = reinterpret_cast<Uint8*>(clip.Samples.data());
    clip.Chunk =
        mixer->QuickLoadRaw(bytes, static_cast<Uint32>(clip.Samples.size() * sizeof(float)));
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
    int channel = mixer->GroupAvailable(-1);
    if (channel < 0)
        channel = mixer->GroupOldest(-1);
    if (channel < 0)
        return;
    int level = static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    mixer->Volume(channel, level);
    mixer->PlayChannelTimed(channel, chunk, 0, -1);
    double lengthMs = 1000.0 *
                      static_cast<double>(clips[static_cast<std::size_t>(clip)]->Samples.size()) /
                      SampleRate;
    quietFromMs = std::max(quietFromMs, clock.NowMs() + lengthMs);
}

} // namespace host
