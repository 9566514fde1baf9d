// The six sound effects, synthesised when first played and played as overlapping one-shots.
#pragma once

#include "base/SoundOutput.h"

#include <span>
#include <string>
#include <vector>

namespace art {

// The effects; each value is the clip's index in the clip table.
enum class Snd { Tap = 0, Card = 1, Pass = 2, Error = 3, Win = 4, Lose = 5 };

// A synthesised mono clip at Clip::Rate samples per second.
struct Clip {
    static constexpr int Rate = 44100;
    std::string Name;
    std::vector<float> Samples;
};

namespace Sfx {

// Every effect in Snd order.
inline constexpr Snd All[] = {Snd::Tap, Snd::Card, Snd::Pass, Snd::Error, Snd::Win, Snd::Lose};

// The volume scale of every one-shot.
inline constexpr float Volume = 0.6f;

// Builds a clip: `notes` (Hz, at least one) one after another in equal parts of `dur`
// seconds, each from full amplitude decaying by e^(-decay t), mixed with a `noise` share
// (0..1) of white noise from a generator seeded anew for every clip, so a clip is the same
// on every run. Peak magnitude at most 0.5. Single precision throughout.
Clip Synth(std::string name, float dur, std::span<const float> notes, float decay, float noise);

// The synthesised clip of an effect (made on first use, once a run).
const Clip& ClipOf(Snd s);

// Makes `output` the one through which every later Play sounds. Each clip is handed to it
// once, when that effect first plays.
void Init(base::SoundOutput& output = base::Sound());

// Plays an effect once at Volume, overlapping any still sounding; nothing before Init,
// after Close, or while the sound setting is off (nothing is kept for later, nor handed to
// the output).
void Play(Snd s);

// Forgets the output, for when the host tears it down; later plays are silent.
void Close();

} // namespace Sfx
} // namespace art
