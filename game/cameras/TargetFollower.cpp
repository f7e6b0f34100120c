/*
 * Holds the followed target and drives the derived rig's FollowTarget from one of two engine
 * callbacks. Both callbacks lead to Step, which drops the one that does not match m_UpdateType and
 * looks for a missing player before it follows.
 */
#include "game/cameras/TargetFollower.h"

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"

namespace dash {

namespace {
// A rig without a runner looks for one this often, not in every step: a
// search walks the whole scene.
constexpr double kSearchInterval = 0.5;
}  // namespace

void TargetFollower::Start() {
    if (m_AutoTargetPlayer && !m_Target) FindTargetPlayer();
}

void TargetFollower::FixedUpdate() {
    Step(UpdateType::FixedUpdate);
}

void TargetFollower::LateUpdate() {
    Step(UpdateType::LateUpdate);
}

void TargetFollower::Step(UpdateType when) {
    if (m_UpdateType != when) return;
    if (m_AutoTargetPlayer && !m_Target && Time::realtimeSinceStartup() >= nextSearch_)
        FindTargetPlayer();
    // This runs even when there is no target, so each rig's FollowTarget has to check Target()
    // itself.
    FollowTarget(Time::deltaTime());
}

void TargetFollower::FindTargetPlayer() {
    // The next time is set before the search, so a failed look also waits the full interval.
    nextSearch_ = Time::realtimeSinceStartup() + kSearchInterval;
    if (GameObject* player = FindWithTag("Player")) SetTarget(player);
}

void TargetFollower::SetTarget(GameObject* target) {
    m_Target = target;
    // The body is looked up only here; one added to the target later is not noticed until
    // SetTarget runs again.
    targetRigidbody = target ? target->GetComponent<Rigidbody>() : nullptr;
}

Transform* TargetFollower::Target() const {
    GameObject* target = m_Target.Get();
    return target ? &target->transform() : nullptr;
}

}  // namespace dash
