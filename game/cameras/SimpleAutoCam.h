// The automatic chase camera on the camera rig (rig -> pivot -> camera).
// The match controller sets its tilt and front-view flags and places the rig.
#pragma once

#include "engine/core/GameObject.h"

namespace dash {

class SimpleAutoCam : public Component {
public:
    bool m_UseTilt = false;        ///< pitch follows the runner's vertical speed
    bool m_LookFromFront = false;  ///< turn to face the runner's front (end of run)
};

}  // namespace dash
