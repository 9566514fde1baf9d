// Sound through Web Audio: one buffer per clip, a source per play.
#pragma once

#include "base/SoundOutput.h"

namespace host::web {

// The page's audio context starts suspended: browsers let it run only after a gesture, so
// plays before the first tap are dropped, as with no sound device. Clips are kept in the page
// as buffers; a play is a buffer source through a gain node.
class WebSound final : public base::SoundOutput {
  public:
    WebSound();
    base::ClipId AddClip(std::vector<float> samples) override;
    void Play(base::ClipId clip, float volume) override;
    // A tap or a key: the moment the browser lets the context run.
    void Gesture();
};

} // namespace host::web
