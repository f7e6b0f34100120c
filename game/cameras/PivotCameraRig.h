// A camera rig of three nested transforms: the rig object (this component's
// own, which follows and turns), its pivot (which pitches) and the camera on
// the pivot. The rig finds its camera and pivot when it is created.
//
//   rig "AutoCam"  -> pivot "Pivot" (local (0, 1.8, 0)) -> camera (local (0, 0, -6))
#pragma once

#include "game/cameras/TargetFollower.h"

namespace dash {

/// The camera of the rig `rig`: the first Camera on it or below it, else the
/// first object below it tagged "MainCamera", else the rig's first
/// grandchild (rig -> pivot -> camera); nullptr when there is none of these.
GameObject* FindRigCamera(GameObject& rig);

class PivotCameraRig : public TargetFollower {
public:
    /// Finds the camera and its parent, the pivot; logs a rig without them.
    void Awake() override;

    Transform* Pivot() const;  ///< m_Pivot, or nullptr
    Transform* Cam() const;    ///< m_Cam, or nullptr

private:
    Handle<GameObject> m_Pivot;
    Handle<GameObject> m_Cam;
};

}  // namespace dash
