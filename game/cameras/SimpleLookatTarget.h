// A look-at rig, like a fixed surveillance camera: it stays where it is
// placed and turns to keep the runner in view, the rig's yaw within
// +-m_RotationRange.y / 2 of the world's forward and the pivot's pitch
// within +-m_RotationRange.x / 2 of level.
#pragma once

#include "game/cameras/PivotCameraRig.h"

namespace dash {

class SimpleLookatTarget : public PivotCameraRig {
public:
    Vector2 m_RotationRange{0, 0};  ///< degrees, full ranges: x pitch, y yaw, centred on 0
    float m_TurnSpeed = 1;          ///< turning rate, per second

    void FollowTarget(float deltaTime) override;

private:
    Quaternion m_TransformTargetRotation{1, 0, 0, 0};
    Quaternion m_PivotTargetRotation{1, 0, 0, 0};
};

}  // namespace dash
