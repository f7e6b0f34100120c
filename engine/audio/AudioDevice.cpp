/*
 * Feeds mixed frames to SDL by queueing them rather than through a callback. Open tries the
 * default driver, then the dummy one, queues a short lead of silence and starts playback. Write
 * then adds frames until the queue grows past its limit, and the destructor gives back both the
 * device and the audio subsystem.
 */
#include "engine/audio/AudioDevice.h"

#include <SDL.h>

#include <vector>

#include "engine/core/Log.h"

namespace dash {

namespace {

/// Starts SDL's audio with the driver SDL picks (nullptr) or the one named;
/// opens a float device of the format asked for (SDL converts to the card's).
SDL_AudioDeviceID OpenWith(const char* driver, int sampleRate, int channels, std::string& error) {
    if (driver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return 0;
    }
    // The zeroed spec leaves the callback null, which SDL_QueueAudio requires.
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = static_cast<Uint8>(channels);
    want.samples = 512;
    SDL_AudioSpec have{};
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        error = SDL_GetError();
        // SDL counts subsystem starts, so a failed open must undo its own; the next attempt can
        // then start afresh with the driver it names.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    return id;
}

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open(int sampleRate, int channels) {
    std::string error;
    SDL_AudioDeviceID id = OpenWith(nullptr, sampleRate, channels, error);
    if (id == 0) {
        Log::Info("Audio: no sound device ({}); playing to the dummy driver", error);
        id = OpenWith("dummy", sampleRate, channels, error);
        // Drops the override, so that a later Open tries the default driver first again.
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (id == 0) {
            Log::Info("Audio: the dummy driver does not open either ({}); mixing without a device",
                      error);
            return nullptr;
        }
    }
    std::unique_ptr<AudioDevice> device(new AudioDevice());
    device->id_ = id;
    device->channels_ = channels;
    const char* driver = SDL_GetCurrentAudioDriver();
    device->driver_ = driver ? driver : "";
    const unsigned bytesPerSecond = static_cast<unsigned>(sampleRate * channels * sizeof(float));
    // At 48000 Hz stereo this is 384000 bytes a second, so 0.2 s gives a limit of 76800 bytes.
    device->maxQueuedBytes_ = static_cast<unsigned>(bytesPerSecond * kMaxQueuedSeconds);
    std::vector<float> lead(static_cast<size_t>(sampleRate * kLeadSeconds) * channels, 0.0f);
    SDL_QueueAudio(id, lead.data(), static_cast<Uint32>(lead.size() * sizeof(float)));
    SDL_PauseAudioDevice(id, 0);
    return device;
}

AudioDevice::~AudioDevice() {
    if (id_ == 0) return;
    SDL_CloseAudioDevice(id_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::Write(const float* interleaved, int frames) {
    if (id_ == 0 || frames <= 0) return;
    // The test looks at what is already queued, so one write may still carry the queue past the
    // limit.
    if (SDL_GetQueuedAudioSize(id_) > maxQueuedBytes_) return;
    SDL_QueueAudio(id_, interleaved, static_cast<Uint32>(frames * channels_ * sizeof(float)));
}

}  // namespace dash
