// The stored settings the game reads, each with its default and range.
//
// The title menu writes the level and tilt choices, the camera-distance switch
// its choice; a value outside the range (a hand-edited or damaged file) is read
// as the default, with one log line.
#pragma once

#include "engine/core/PlayerPrefs.h"

namespace dash {

/// Difficulty: 0 Easy, 1 Normal, 2 Hard (10, 20, 30 chasers).
inline constexpr DecimalSetting kLevelSetting{"str_level", 0, 0, 2};
/// Chase-camera tilt: 0 on, 1 off.
inline constexpr DecimalSetting kTiltSetting{"str_tilt", 0, 0, 1};
/// Chase-camera distance: 0 near, 1 far.
inline constexpr DecimalSetting kCameraSetting{"str_cameraID", 0, 0, 1};

}  // namespace dash
