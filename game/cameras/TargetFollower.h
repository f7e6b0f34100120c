// The base of every camera rig: it keeps the followed target and its rigid
// body, and calls the rig's FollowTarget once per physics step or once late
// in each frame, as m_UpdateType says.
//
// With m_AutoTargetPlayer (the default) the follower takes the object tagged
// "Player" before its first frame, and looks again (at most twice a second)
// while it has none; SetTarget picks another target by hand.
#pragma once

#include "engine/core/GameObject.h"

namespace dash {

class Rigidbody;

class TargetFollower : public Component {
public:
    enum class UpdateType {
        FixedUpdate,  ///< once per physics step, with the step's duration
        LateUpdate,   ///< once late in each frame, with the frame's duration
    };

    UpdateType m_UpdateType = UpdateType::FixedUpdate;
    bool m_AutoTargetPlayer = true;  ///< follow the object tagged "Player"

    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    /// One follow step of `deltaTime` seconds (the rig's own behaviour).
    virtual void FollowTarget(float deltaTime) = 0;

    /// Follows `target` from now on (nullptr: nothing) and takes its rigid body.
    void SetTarget(GameObject* target);
    /// The followed transform (m_Target), or nullptr.
    Transform* Target() const;
    /// The target's rigid body, or nullptr when it has none.
    Rigidbody* TargetRigidbody() const { return targetRigidbody.Get(); }

private:
    void Step(UpdateType when);
    void FindTargetPlayer();

    Handle<GameObject> m_Target;
    Handle<Rigidbody> targetRigidbody;
    double nextSearch_ = 0;  // real time of the next look for the runner
};

}  // namespace dash
