#include "host/web/WebSound.h"

#include <emscripten/emscripten.h>

// clang-format off
// The bodies below are JavaScript, which clang-format would split as C++.
// The page's side. `Module.tavrelAudio` holds the context (null where Web Audio is missing
// or refused) and the clips' buffers, in the order they were added.
EM_JS(void, tavrel_audio_open, (), {
    var Ctx = window.AudioContext || window.webkitAudioContext;
    var audio = { ctx: null, clips: [] };
    try {
        if (Ctx)
            audio.ctx = new Ctx({ sampleRate: 44100 });
    } catch (e) {
        audio.ctx = null;
    }
    Module.tavrelAudio = audio;
});

EM_JS(int, tavrel_audio_add, (const float* samples, int count), {
    var audio = Module.tavrelAudio;
    if (!audio.ctx || count <= 0)
        return -1;
    try {
        var buffer = audio.ctx.createBuffer(1, count, 44100);
        buffer.copyToChannel(HEAPF32.subarray(samples >> 2, (samples >> 2) + count), 0);
        audio.clips.push(buffer);
        return audio.clips.length - 1;
    } catch (e) {
        return -1;
    }
});

EM_JS(void, tavrel_audio_play, (int clip, float volume), {
    var audio = Module.tavrelAudio;
    if (!audio.ctx || audio.ctx.state !== "running" || !audio.clips[clip])
        return;
    var source = audio.ctx.createBufferSource();
    source.buffer = audio.clips[clip];
    var gain = audio.ctx.createGain();
    gain.gain.value = volume;
    source.connect(gain).connect(audio.ctx.destination);
    source.start();
});

EM_JS(void, tavrel_audio_resume, (), {
    var audio = Module.tavrelAudio;
    if (audio.ctx && audio.ctx.state === "suspended")
        audio.ctx.resume().catch(function() {});
});
// clang-format on

namespace host::web {

WebSound::WebSound()
{
    tavrel_audio_open();
}

base::ClipId WebSound::AddClip(std::vector<float> samples)
{
    return tavrel_audio_add(samples.data(), static_cast<int>(samples.size()));
}

void WebSound::Play(base::ClipId clip, float volume)
{
    if (clip >= 0)
        tavrel_audio_play(clip, volume);
}

void WebSound::Gesture()
{
    tavrel_audio_resume();
}

} // namespace host::web
