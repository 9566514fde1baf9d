#include "art/Sfx.h"

#include "game/Random.h"
#include "state/Settings.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <initializer_list>
#include <optional>

namespace art::Sfx {

namespace {

constexpr std::size_t ClipCount = std::size(All);

// In Snd order: a short high click, a low thud that is mostly noise, a falling two-note blip,
// a low buzz, a rising arpeggio (C E G C) and a falling figure (E C G).
Clip SynthOne(Snd s)
{
    auto make = [](const char* name, float dur, std::initializer_list<float> notes, float decay,
                   float noise) {
        return Synth(name, dur, std::span<const float>(notes.begin(), notes.size()), decay, noise);
    };
    switch (s) {
    case Snd::Tap:
        return make("tap", 0.05f, {1300}, 60, 0);
    case Snd::Card:
        return make("card", 0.09f, {190}, 45, 0.9f);
    case Snd::Pass:
        return make("pass", 0.16f, {480, 360}, 18, 0);
    case Snd::Error:
        return make("error", 0.15f, {170}, 20, 0.1f);
    case Snd::Win:
        return make("win", 0.6f, {523, 659, 784, 1046}, 7, 0);
    case Snd::Lose:
        break;
    }
    return make("lose", 0.5f, {330, 262, 196}, 7, 0);
}

// The clips go to the output one by one, each when it first plays: synthesising all six
// would delay the first frame by a few milliseconds for sounds that come later, if at all.
struct Attached {
    base::SoundOutput* Output = nullptr;
    std::array<std::optional<base::ClipId>, ClipCount> Ids{};
};

Attached attached;

} // namespace

Clip Synth(std::string name, float dur, std::span<const float> notes, float decay, float noise)
{
    assert(!notes.empty());
    const float rate = float(Clip::Rate);
    const int count = std::max(0, static_cast<int>(dur * rate));
    std::vector<float> samples(static_cast<std::size_t>(count));

    game::Random rng(7);
    const int last = static_cast<int>(notes.size()) - 1;
    const float seg = dur / float(notes.size());
    for (int i = 0; i < count; ++i) {
        const float t = float(i) / rate;
        // Float error at the very end can put t / seg at the note count: stay on the last note.
        const int k = std::min(static_cast<int>(t / seg), last);
        const float local = t - seg * float(k); // envelope and phase restart at every note
        const float envelope = std::exp(-local * decay);
        const float tone = std::sin(6.2831855f * notes[static_cast<std::size_t>(k)] * local);
        // Drawn for every sample, also without noise, so the noise never depends on the notes.
        const float white = 2 * static_cast<float>(rng.Real()) - 1;
        samples[static_cast<std::size_t>(i)] =
            envelope * ((1 - noise) * tone + noise * white) * 0.5f;
    }
    return {std::move(name), std::move(samples)};
}

const Clip& ClipOf(Snd s)
{
    static std::array<std::optional<Clip>, ClipCount> clips;
    std::optional<Clip>& clip = clips[static_cast<std::size_t>(s)];
    if (!clip)
        clip = SynthOne(s);
    return *clip;
}

void Init(base::SoundOutput& output)
{
    // The output keeps what it is given for its whole life: hand each clip over only once
    // per output, however often the app starts on it.
    if (attached.Output == &output)
        return;
    attached = {};
    attached.Output = &output;
}

void Play(Snd s)
{
    if (!attached.Output || !state::Settings::Sound())
        return;
    std::optional<base::ClipId>& id = attached.Ids[static_cast<std::size_t>(s)];
    if (!id)
        id = attached.Output->AddClip(ClipOf(s).Samples);
    if (*id >= 0)
        attached.Output->Play(*id, Volume);
}

void Close()
{
    attached = {};
}

} // namespace art::Sfx
