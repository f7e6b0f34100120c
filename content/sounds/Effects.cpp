/*
 * Builds each short effect by layering notes, noise and drum hits on a synth Track. Every effect
 * starts from a zero-second Track, which grows as layers are added, and ends in Done, which takes
 * the whole buffer and scales it to one peak. Volumes inside an effect therefore set only the
 * balance between its layers, not its final loudness. Effects that use noise pass a fixed seed, so
 * repeated calls give the same samples.
 */
#include "content/sounds/Effects.h"

#include "content/sounds/Synth.h"

namespace dash::effects {

namespace {

using synth::Envelope;
using synth::Midi;
using synth::Note;
using synth::Track;
using synth::Wave;

constexpr float kPeak = 0.89f;  // -1 dBFS

std::vector<float> Done(const Track& t) {
    // Loop() would come back empty here, because a zero-second track has no loop frames; Whole()
    // returns everything that was added.
    std::vector<float> s = t.Whole();
    synth::Normalize(s, kPeak);
    return s;
}

/// A short bell-like note: quick attack, long decay to nothing.
Note Bell(double at, float midi, float volume, double length = 0.25) {
    // The decay spans the whole hold and the sustain is zero, so a 0.25 s bell is down to 0.002 /
    // 0.25 = 0.008 of full level when the release takes over.
    return {.start = at,
            .length = length,
            .hz = Midi(midi),
            .volume = volume,
            .wave = Wave::Sine,
            .env = {0.002f, static_cast<float>(length), 0.0f, 0.02f}};
}

}  // namespace

std::vector<float> Jump() {
    Track t(0);
    t.Add({.length = 0.18,
           .hz = 280,
           .endHz = 900,
           .volume = 0.5f,
           .wave = Wave::Square,
           .env = {0.003f, 0.15f, 0.3f, 0.05f},
           .lowpass = 2500});
    return Done(t);
}

std::vector<float> CrystalPickUp() {
    Track t(0);
    const float notes[] = {84, 88, 91, 96};  // C6 E6 G6 C7
    for (int i = 0; i < 4; ++i) {
        t.Add(Bell(0.06 * i, notes[i], 0.4f, 0.35));
        // The same note an octave up (12 semitones double the frequency), quieter and shorter, so
        // it brightens the strike and dies away first.
        t.Add(Bell(0.06 * i, notes[i] + 12, 0.12f, 0.2));
    }
    return Done(t);
}

std::vector<float> Spark() {
    Track t(0, 0xBADC0DEu);
    t.Add({.length = 0.35,
           .volume = 0.5f,
           .wave = Wave::Noise,
           .env = {0.001f, 0.3f, 0.0f, 0.05f},
           .lowpass = 7000});
    // The i % 3 term makes the spacing uneven: starts fall at 0, 0.06, 0.12, 0.15, 0.21 and 0.27
    // s, all within the 0.35 s noise, while the pitch steps from 2400 down to 1150 Hz.
    for (int i = 0; i < 6; ++i)  // crackles
        t.Add({.start = 0.05 * i + 0.01 * (i % 3),
               .length = 0.02,
               .hz = 2400.0f - 250.0f * i,
               .volume = 0.3f,
               .wave = Wave::Square,
               .env = {0.001f, 0.02f, 0.0f, 0.01f}});
    return Done(t);
}

std::vector<float> KnockDown() {
    Track t(0, 0x5EEDu);
    t.Kick(0, 1.0f);
    t.Add({.length = 0.12,
           .volume = 0.5f,
           .wave = Wave::Noise,
           .env = {0.001f, 0.1f, 0.0f, 0.02f},
           .lowpass = 3000});
    t.Add({.start = 0.03,
           .length = 0.3,
           .hz = 1600,
           .endHz = 200,
           .volume = 0.25f,
           .wave = Wave::Saw,
           .env = {0.002f, 0.3f, 0.0f, 0.05f},
           .lowpass = 5000});
    return Done(t);
}

std::vector<float> Click() {
    Track t(0, 0xC1u);
    t.Add({.length = 0.008,
           .volume = 0.6f,
           .wave = Wave::Noise,
           .env = {0.0005f, 0.008f, 0.0f, 0.004f}});
    t.Add({.length = 0.03,
           .hz = 2000,
           .volume = 0.4f,
           .wave = Wave::Sine,
           .env = {0.0005f, 0.03f, 0.0f, 0.01f}});
    return Done(t);
}

std::vector<float> Toggle() {
    Track t(0);
    t.Add({.length = 0.04,
           .hz = 880,
           .volume = 0.4f,
           .wave = Wave::Pulse25,
           .env = {0.002f, 0.04f, 0.2f, 0.02f},
           .lowpass = 4000});
    // A fifth above the first blip (1320 / 880 = 1.5). It starts at 0.05 s while the first one's
    // release runs until 0.06 s, so there is no gap between them.
    t.Add({.start = 0.05,
           .length = 0.05,
           .hz = 1320,
           .volume = 0.4f,
           .wave = Wave::Pulse25,
           .env = {0.002f, 0.05f, 0.2f, 0.02f},
           .lowpass = 4000});
    return Done(t);
}

std::vector<float> Start() {
    Track t(0);
    const float notes[] = {72, 79, 84};  // C5 G5 C6
    for (int i = 0; i < 3; ++i) {
        t.Add(Bell(0.09 * i, notes[i], 0.45f, i == 2 ? 0.55 : 0.3));
        t.Add({.start = 0.09 * i,
               .length = 0.08,
               .hz = Midi(notes[i]),
               .volume = 0.12f,
               .wave = Wave::Square,
               .env = {0.002f, 0.08f, 0.0f, 0.02f},
               .lowpass = 3000});
    }
    return Done(t);
}

std::vector<float> Restart() {
    Track t(0, 0x4E57u);
    t.Add({.length = 0.45,
           .volume = 0.3f,
           .wave = Wave::Noise,
           .env = {0.15f, 0.3f, 0.0f, 0.05f},
           .lowpass = 2500});
    t.Add({.length = 0.4,
           .hz = 220,
           .endHz = 880,
           .volume = 0.35f,
           .wave = Wave::Triangle,
           .env = {0.02f, 0.38f, 0.2f, 0.1f}});
    // MIDI 81 is 880 Hz, and 0.4 s is when the sweep above reaches its endHz of 880, so the bell
    // rings on the pitch where the sweep arrives.
    t.Add(Bell(0.4, 81, 0.35f, 0.2));
    return Done(t);
}

std::vector<float> BackToMenu() {
    Track t(0);
    const float notes[] = {84, 79, 76, 72};  // C6 G5 E5 C5
    for (int i = 0; i < 4; ++i) t.Add(Bell(0.1 * i, notes[i], 0.4f, i == 3 ? 0.4 : 0.22));
    return Done(t);
}

std::vector<float> Footstep() {
    Track t(0, 0xF007u);
    t.Add({.length = 0.05,
           .volume = 0.5f,
           .wave = Wave::Noise,
           .env = {0.002f, 0.05f, 0.0f, 0.02f},
           .lowpass = 900});
    t.Add({.length = 0.05,
           .hz = 110,
           .endHz = 70,
           .volume = 0.4f,
           .wave = Wave::Sine,
           .env = {0.002f, 0.05f, 0.0f, 0.02f}});
    return Done(t);
}

std::vector<float> Landing() {
    Track t(0, 0x1A4Du);
    // The kick lasts 0.3 s but the noise ends by 0.17 s, so the tail is the low tone alone.
    t.Kick(0, 0.8f);
    t.Add({.length = 0.12,
           .volume = 0.5f,
           .wave = Wave::Noise,
           .env = {0.002f, 0.12f, 0.0f, 0.05f},
           .lowpass = 1500});
    return Done(t);
}

}  // namespace dash::effects
