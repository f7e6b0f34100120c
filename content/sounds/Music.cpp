#include "content/sounds/Music.h"

#include <cstdint>
#include <string_view>

#include "content/sounds/Synth.h"

namespace dash::music {

namespace {

using synth::Envelope;
using synth::Midi;
using synth::Note;
using synth::Track;
using synth::Wave;

constexpr float kPeak = 0.708f;  // -3 dBFS

/// One bar's harmony: the bass note (MIDI) and the chord's quality.
struct Chord {
    int root;
    bool minor;
};

/// A song written as layers over a chord per bar. Patterns have one
/// character per step; '.' is a rest.
struct Song {
    float bpm = 120;
    std::vector<Chord> chords;  ///< one per bar; the loop is this many bars
    // Bass, in eighths: r root, o octave up, f fifth.
    Wave bassWave = Wave::Triangle;
    std::string_view bass = "r.r.r.r.";
    float bassVolume = 0.35f;
    // Arpeggio over the chord, `arpSteps` per bar, from `arpOctave` octaves above the bass.
    Wave arpWave = Wave::Pulse25;
    int arpSteps = 16;
    int arpOctave = 2;
    float arpVolume = 0.08f;
    // A held chord under everything.
    bool pad = false;
    float padVolume = 0.06f;
    // A lead line from the chord's tones, eighths, drawn from `seed`.
    Wave leadWave = Wave::Square;
    float leadVolume = 0.0f;
    uint32_t seed = 1;
    // Drums, sixteen steps a bar: x hit, o open hat.
    std::string_view kick, snare, hat;
    float drumVolume = 0.5f;
};

/// The chord's tones as MIDI notes from `base`: root, third, fifth, octave, tenth.
int Tone(const Chord& c, int index, int base) {
    static constexpr int kMajor[] = {0, 4, 7, 12, 16};
    static constexpr int kMinor[] = {0, 3, 7, 12, 15};
    const int* steps = c.minor ? kMinor : kMajor;
    return base + steps[((index % 5) + 5) % 5];
}

std::vector<float> Render(const Song& s) {
    const double beat = 60.0 / s.bpm;
    const double bar = 4 * beat;
    Track t(bar * static_cast<double>(s.chords.size()), s.seed * 2654435761u);
    uint32_t draw = s.seed;
    auto next = [&draw](uint32_t n) {
        draw =
            draw * 1664525u + 1013904223u;  // an LCG of its own: the game's random stays untouched
        return (draw >> 16) % n;
    };
    int leadIndex = 2;
    for (size_t b = 0; b < s.chords.size(); ++b) {
        const Chord& c = s.chords[b];
        const double at = bar * static_cast<double>(b);
        // Bass.
        const double eighth = bar / 8;
        for (size_t i = 0; i < s.bass.size() && i < 8; ++i) {
            const char step = s.bass[i];
            if (step == '.') continue;
            const int note = step == 'o' ? c.root + 12 : step == 'f' ? c.root + 7 : c.root;
            t.Add({.start = at + eighth * i,
                   .length = eighth * 0.8,
                   .hz = Midi(note),
                   .volume = s.bassVolume,
                   .wave = s.bassWave,
                   .env = {0.004f, 0.08f, 0.6f, 0.04f},
                   .lowpass = 900});
        }
        // Arpeggio.
        if (s.arpVolume > 0) {
            const double step = bar / s.arpSteps;
            for (int i = 0; i < s.arpSteps; ++i) {
                static constexpr int kOrder[] = {0, 1, 2, 3, 2, 1};
                const int note = Tone(c, kOrder[i % 6], c.root + 12 * s.arpOctave);
                t.Add({.start = at + step * i,
                       .length = step * 0.5,
                       .hz = Midi(note),
                       .volume = s.arpVolume,
                       .wave = s.arpWave,
                       .env = {0.002f, 0.05f, 0.4f, 0.05f},
                       .lowpass = 3500});
            }
        }
        // Pad.
        if (s.pad)
            for (int i = 0; i < 3; ++i)
                t.Add({.start = at,
                       .length = bar * 0.95,
                       .hz = Midi(Tone(c, i, c.root + 12)),
                       .volume = s.padVolume,
                       .wave = Wave::Saw,
                       .env = {0.3f, 0.4f, 0.7f, 0.3f},
                       .vibrato = 0.05f,
                       .lowpass = 1200});
        // Lead: a walk over the chord's tones, held or resting now and then.
        if (s.leadVolume > 0) {
            for (int i = 0; i < 8; ++i) {
                const uint32_t r = next(8);
                if (r == 0) continue;  // a rest
                leadIndex += static_cast<int>(next(3)) - 1;
                leadIndex = leadIndex < 0 ? 1 : (leadIndex > 4 ? 3 : leadIndex);
                const bool held = r == 7 && i < 7;  // over two eighths
                const double start = at + eighth * i;
                if (held) ++i;
                t.Add({.start = start,
                       .length = held ? eighth * 1.8 : eighth * 0.85,
                       .hz = Midi(Tone(c, leadIndex, c.root + 24)),
                       .volume = s.leadVolume,
                       .wave = s.leadWave,
                       .env = {0.01f, 0.1f, 0.6f, 0.08f},
                       .vibrato = 0.15f,
                       .lowpass = 2800});
            }
        }
        // Drums.
        const double sixteenth = bar / 16;
        for (int i = 0; i < 16; ++i) {
            const double when = at + sixteenth * i;
            if (i < static_cast<int>(s.kick.size()) && s.kick[i] == 'x') t.Kick(when, s.drumVolume);
            if (i < static_cast<int>(s.snare.size()) && s.snare[i] == 'x')
                t.Snare(when, s.drumVolume * 0.6f);
            if (i < static_cast<int>(s.hat.size()) && s.hat[i] != '.')
                t.Hat(when, s.drumVolume * 0.25f, s.hat[i] == 'o');
        }
    }
    std::vector<float> loop = t.Loop();
    synth::Normalize(loop, kPeak);
    return loop;
}

/// A line of notes written out: {MIDI note or 0 for a rest, length in beats}.
struct Written {
    int note;
    double beats;
};

void AddLine(Track& t, double beat, double from, std::initializer_list<Written> line, Wave wave,
             float volume) {
    double at = from;
    for (const Written& w : line) {
        if (w.note > 0)
            t.Add({.start = at * beat,
                   .length = w.beats * beat * 0.9,
                   .hz = Midi(w.note),
                   .volume = volume,
                   .wave = wave,
                   .env = {0.01f, 0.12f, 0.7f, 0.1f},
                   .vibrato = 0.12f,
                   .lowpass = 3000});
        at += w.beats;
    }
}

}  // namespace

std::vector<float> Loading() {
    Song s;
    s.bpm = 90;
    s.chords = {{45, true}, {41, false}, {48, false}, {43, false}};  // Am F C G
    s.bass = "r.......";
    s.bassWave = Wave::Sine;
    s.arpWave = Wave::Triangle;
    s.arpSteps = 8;
    s.arpVolume = 0.1f;
    s.pad = true;
    s.seed = 11;
    return Render(s);
}

std::vector<float> Menu() {
    Song s;
    s.bpm = 110;
    s.chords = {{48, false}, {43, false}, {45, true},  {41, false},
                {48, false}, {43, false}, {41, false}, {43, false}};  // C G Am F C G F G
    s.bass = "r..r..o.";
    s.arpWave = Wave::Triangle;
    s.arpSteps = 8;
    s.arpVolume = 0.12f;
    s.pad = true;
    s.padVolume = 0.04f;
    s.leadWave = Wave::Pulse25;
    s.leadVolume = 0.09f;
    s.seed = 23;
    s.kick = "x.......x.......";
    s.hat = "....x.......x...";
    s.drumVolume = 0.4f;
    return Render(s);
}

std::vector<float> PlayA() {
    Song s;
    s.bpm = 150;
    s.chords = {{40, true}, {36, false}, {43, false}, {38, false},
                {40, true}, {36, false}, {38, false}, {35, false}};  // Em C G D Em C D B
    s.bassWave = Wave::Saw;
    s.bass = "rrorrrof";
    s.arpSteps = 16;
    s.leadVolume = 0.1f;
    s.seed = 5;
    s.kick = "x...x...x...x...";
    s.snare = "....x.......x...";
    s.hat = "x.x.x.x.x.x.x.xo";
    return Render(s);
}

std::vector<float> PlayB() {
    Song s;
    s.bpm = 140;
    s.chords = {{45, true}, {41, false}, {43, false}, {40, false},
                {45, true}, {41, false}, {38, true},  {40, false}};  // Am F G E Am F Dm E
    s.bassWave = Wave::Square;
    s.bass = "r.rr.ro.";
    s.arpWave = Wave::Square;
    s.arpSteps = 16;
    s.arpOctave = 1;
    s.arpVolume = 0.06f;
    s.leadWave = Wave::Saw;
    s.leadVolume = 0.08f;
    s.seed = 77;
    s.kick = "x..x..x...x..x..";
    s.snare = "....x.......x..x";
    s.hat = "xxxxxxxxxxxxxxxx";
    return Render(s);
}

std::vector<float> PlayC() {
    Song s;
    s.bpm = 160;
    s.chords = {{38, false}, {45, false}, {47, true},  {43, false},
                {38, false}, {45, false}, {43, false}, {45, false}};  // D A Bm G D A G A
    s.bassWave = Wave::Triangle;
    s.bass = "rorofoor";
    s.bassVolume = 0.45f;
    s.arpWave = Wave::Pulse25;
    s.arpSteps = 8;
    s.arpOctave = 3;
    s.arpVolume = 0.07f;
    s.leadWave = Wave::Triangle;
    s.leadVolume = 0.16f;
    s.seed = 140;
    s.kick = "x.....x.x.......";
    s.snare = "....x.......x...";
    s.hat = "..x...x...x...x.";
    return Render(s);
}

std::vector<float> Win() {
    Song s;
    s.bpm = 120;
    s.chords = {{48, false}, {41, false}, {43, false}, {48, false}};  // C F G C
    s.bass = "r.o.r.o.";
    s.arpVolume = 0.05f;
    s.pad = true;
    s.kick = "x.......x.......";
    s.snare = "....x.......x...";
    s.hat = "x.x.x.x.x.x.x.x.";
    s.drumVolume = 0.35f;
    const double beat = 60.0 / s.bpm;
    // The layers of the song, then the fanfare over them.
    std::vector<float> base = Render(s);
    Track t(beat * 16, 99);
    AddLine(t, beat, 0,
            {{72, 0.5},
             {76, 0.5},
             {79, 0.5},
             {84, 1.5},
             {0, 1},
             {81, 1},
             {77, 1},
             {81, 1},
             {84, 1},
             {83, 1},
             {79, 1},
             {74, 1},
             {76, 3}},
            Wave::Square, 0.16f);
    std::vector<float> fanfare = t.Loop();
    for (size_t i = 0; i < base.size() && i < fanfare.size(); ++i) base[i] += fanfare[i];
    synth::Normalize(base, kPeak);
    return base;
}

std::vector<float> Lose() {
    Song s;
    s.bpm = 80;
    s.chords = {{45, true}, {38, true}, {40, false}, {45, true}};  // Am Dm E Am
    s.bassWave = Wave::Sine;
    s.bass = "r...f...";
    s.arpWave = Wave::Triangle;
    s.arpSteps = 8;
    s.arpVolume = 0.07f;
    s.pad = true;
    s.padVolume = 0.07f;
    s.kick = "x...............";
    s.drumVolume = 0.3f;
    const double beat = 60.0 / s.bpm;
    std::vector<float> base = Render(s);
    Track t(beat * 16, 7);
    AddLine(t, beat, 0,
            {{76, 1.5},
             {74, 0.5},
             {72, 1},
             {71, 1},
             {69, 2},
             {65, 2},
             {68, 1.5},
             {71, 0.5},
             {74, 2},
             {72, 1},
             {71, 1},
             {69, 2}},
            Wave::Triangle, 0.2f);
    std::vector<float> line = t.Loop();
    for (size_t i = 0; i < base.size() && i < line.size(); ++i) base[i] += line[i];
    synth::Normalize(base, kPeak);
    return base;
}

}  // namespace dash::music
