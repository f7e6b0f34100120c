// The game's sound effects, synthesised at synth::kRate, mono, peaks at
// -1 dBFS. Each call makes its effect anew (SoundBank keeps them).
#pragma once

#include <vector>

namespace dash::effects {

std::vector<float> Jump();           ///< a rising blip at take-off
std::vector<float> CrystalPickUp();  ///< a bright rising arpeggio
std::vector<float> Spark();          ///< an electric crackle (the knock-down's spark)
std::vector<float> KnockDown();      ///< a heavy hit with a zap (a chaser knocked down)
std::vector<float> Click();          ///< a short tick (camera switch)
std::vector<float> Toggle();         ///< two quick blips (a menu toggle)
std::vector<float> Start();          ///< a rising chime (START)
std::vector<float> Restart();        ///< an upward sweep (TRY AGAIN)
std::vector<float> BackToMenu();     ///< a falling chime (back to the title)
std::vector<float> Footstep();       ///< a soft thud
std::vector<float> Landing();        ///< a heavier thud with some grit

}  // namespace dash::effects
