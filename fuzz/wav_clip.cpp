// Fuzz target: the WAV reader, and the mixer playing whatever it accepts.
//
// Whatever the bytes, the reader ends with a clip or a reason; an accepted
// clip is whole frames of finite samples in -1..1 whose length matches them,
// and mixing it from any place stays inside its samples.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/WavFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    dash::AudioClip clip;
    std::string why;
    if (!dash::ParseWav(std::span<const uint8_t>(data, size), clip, why)) {
        if (why.empty() || !clip.samples.empty()) std::abort();
        return 0;
    }
    if (clip.channels != 1 && clip.channels != 2) std::abort();
    if (clip.samples.empty() || clip.samples.size() % clip.channels != 0) std::abort();
    for (float v : clip.samples)
        if (!std::isfinite(v) || v < -1 || v > 1) std::abort();
    const double seconds = double(clip.frames()) / clip.frequency;
    if (std::abs(clip.length - seconds) > 1e-3 * seconds + 1e-6) std::abort();
    // Mixed as a looping clip and as a one-shot source would be (AddressSanitizer
    // watches the sample reads).
    std::vector<float> out(2 * 256, 0.0f);
    auto kept = std::make_shared<dash::AudioClip>(std::move(clip));
    const int64_t end = dash::ClipEndFrame(*kept);
    for (int64_t at : {int64_t(0), end / 2, end > 0 ? end - 1 : 0}) {
        dash::AudioVoice voice{kept, at, 1};
        dash::AudioSystem::MixVoice(voice, true, 256, 1, 1, out.data());
        dash::AudioSystem::MixVoice(voice, false, 256, 1, 0, out.data());
    }
    for (float v : out)
        if (!std::isfinite(v)) std::abort();
    return 0;
}
