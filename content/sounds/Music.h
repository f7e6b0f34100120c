// The game's music, synthesised: short loops at synth::kRate, mono, peaks
// at -3 dBFS. Each call makes its track anew (SoundBank keeps them).
#pragma once

#include <vector>

namespace dash::music {

/// A slow pad with a soft arpeggio (the loading scene's).
std::vector<float> Loading();
/// The title: relaxed, major, light drums.
std::vector<float> Menu();
/// The runs' three tracks: fast, each in its own key and mood.
std::vector<float> PlayA();
std::vector<float> PlayB();
std::vector<float> PlayC();
/// A bright fanfare on a major cadence.
std::vector<float> Win();
/// A slow minor lament.
std::vector<float> Lose();

}  // namespace dash::music
