// The runner's animator controller, shared by every runner.
//
// Parameters: floats "Forward", "Turn", "Jump", "JumpLeg"; bools "Crouch",
// "OnGround" (true at the start); triggers "Win", "Lose", "Attack".
// States on the base layer:
//   "Grounded"  idle, walk (Forward 0.5) and run (Forward 1) blended by
//               "Forward", turned by "Turn", crouched while "Crouch"; the run
//               carries the root at kRunnerRunSpeed units per second
//   "Airborne"  rising, apex and falling blended by "Jump" (vertical speed),
//               the leading leg picked by the sign of "JumpLeg"
//   "Attack"    a punch, still running at the pace of "Forward", back to
//               "Grounded" (or "Airborne") after one cycle
//   "Win", "Lose"  where a run ends; nothing leaves them
// "Grounded" -> "Airborne" while "OnGround" is false, back when it is true.
// The walk and run clips call "PlaySoundFootStep" at each foot contact.
#pragma once

#include "engine/anim/AnimatorController.h"

namespace dash {

inline constexpr float kRunnerRunSpeed = 5.5f;   ///< units per second at "Forward" 1
inline constexpr float kRunnerWalkSpeed = 1.6f;  ///< at "Forward" 0.5

AnimatorControllerRef RunnerController();

}  // namespace dash
