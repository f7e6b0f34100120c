// The sound device: SDL2's audio output, fed with the mixer's frames.
//
// Open() tries the system's default driver; when it cannot open (no sound
// card, no server) it writes one log line and opens SDL's dummy driver,
// which takes the frames at the device's pace and plays them nowhere. The
// mixer (engine/audio/AudioSystem.h) owns the device; nothing else uses it.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioSystem.h"

namespace dash {

class AudioDevice : public AudioOutput {
public:
    /// Frames queued beyond this (a loop running faster than real time) are dropped.
    static constexpr double kMaxQueuedSeconds = 0.2;
    /// Silence queued at the start, so that an uneven frame does not starve the device.
    static constexpr double kLeadSeconds = 0.05;

    /// The default device, else the dummy driver; nullptr (with a log line) when neither opens.
    static std::unique_ptr<AudioDevice> Open(int sampleRate, int channels);
    ~AudioDevice() override;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    void Write(const float* interleaved, int frames) override;
    const std::string& driver() const { return driver_; }

private:
    AudioDevice() = default;

    unsigned id_ = 0;
    int channels_ = 2;
    unsigned maxQueuedBytes_ = 0;
    std::string driver_;
};

}  // namespace dash
