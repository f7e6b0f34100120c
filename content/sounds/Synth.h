// A small synthesiser for the game's music and effects: oscillators shaped
// by envelopes and added into a mono buffer, three drums, and loops whose
// ringing tails wrap round to their start so that they repeat seamlessly.
//
//   synth::Track t(2.0);                       // two seconds
//   t.Add({.start = 0, .length = 0.5, .hz = synth::Midi(69), .wave = synth::Wave::Square});
//   t.Kick(0, 0.8f);
//   std::vector<float> loop = t.Loop();       // exactly two seconds
//
// Everything is deterministic: noise comes from the track's own generator,
// never from the game's random source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dash::synth {

/// Sample rate of every synthesised clip (the mixer plays them at 48 kHz).
inline constexpr int kRate = 24000;

enum class Wave { Sine, Triangle, Square, Pulse25, Saw, Noise };

struct Envelope {
    float attack = 0.005f;  ///< seconds from silence to full
    float decay = 0.1f;     ///< seconds from full down to `sustain`
    float sustain = 0.7f;   ///< level while held, 0..1
    float release = 0.05f;  ///< seconds from the end of the hold to silence
};

struct Note {
    double start = 0;     ///< seconds into the track
    double length = 0.2;  ///< held for this long; the release follows
    float hz = 440;
    float endHz = 0;  ///< glides to this by the end of the hold; 0 keeps `hz`
    float volume = 0.3f;
    Wave wave = Wave::Sine;
    Envelope env;
    float vibrato = 0;  ///< depth in semitones, at 5.5 Hz
    float lowpass = 0;  ///< cut-off in Hz of a gentle filter; 0 for none
};

/// Frequency of a MIDI note number (69 = A4 = 440 Hz).
float Midi(float note);

class Track {
public:
    /// A track of `seconds`, the length of the loop (notes may ring past it).
    explicit Track(double seconds, uint32_t noiseSeed = 0x2545F491u);

    void Add(const Note& note);
    /// A bass drum: a falling sine thump.
    void Kick(double at, float volume);
    /// A snare: a noise burst over a short tone.
    void Snare(double at, float volume);
    /// A hi-hat: bright noise, short or (open) ringing.
    void Hat(double at, float volume, bool open = false);

    /// The loop: exactly the track's length, with what rang past the end
    /// added onto its start.
    std::vector<float> Loop() const;
    /// Everything, tails included (effects).
    std::vector<float> Whole() const;

private:
    float Noise();
    void Grow(size_t frames);

    std::vector<float> samples_;
    size_t loopFrames_;
    uint32_t noise_;
};

/// Scales `samples` so that the loudest is `peak`; silence stays silence.
void Normalize(std::vector<float>& samples, float peak);

}  // namespace dash::synth
