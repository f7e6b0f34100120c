// Internal to engine/physics: who touches whom after each step.
//
// Collect() reads Bullet's contact manifolds into pairs of colliders (ordered by
// collider creation, one per pair and kind); Deliver() compares them with the
// pairs of the step before and calls OnCollisionEnter/Stay/Exit and
// OnTriggerEnter/Stay/Exit on the objects involved: exits first, then enters and
// stays, each in collider creation order.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/physics/Physics.h"

class btCollisionDispatcher;

namespace dash {

/// A pair of colliders touching after a step.
struct ContactPair {
    uint64_t idA = 0, idB = 0;  // idA < idB
    bool trigger = false;
    Handle<Collider> a, b;
    /// The bodies the world moved each collider with when the pair was seen (empty
    /// for a static one); kept so an Exit still reaches a body whose collider has
    /// since been switched off.
    Handle<Rigidbody> bodyA, bodyB;
    Vector3 velocityA{0, 0, 0}, velocityB{0, 0, 0};
    uint32_t contactBegin = 0, contactCount = 0;  // in the tracker's contact points, seen by A
    bool SameKey(const ContactPair& o) const {
        return idA == o.idA && idB == o.idB && trigger == o.trigger;
    }
    bool operator<(const ContactPair& o) const {
        if (idA != o.idA) return idA < o.idA;
        if (idB != o.idB) return idB < o.idB;
        return trigger < o.trigger;
    }
};

class ContactTracker {
public:
    /// The touching pairs after a step (replaces the last collected ones).
    void Collect(btCollisionDispatcher& dispatcher);
    /// Calls the callbacks for what began, went on and ended since the last delivery.
    void Deliver();
    /// True while callbacks run.
    bool delivering() const { return delivering_; }

private:
    enum Phase { kEnter, kStay, kExit };
    void Send(Phase phase, const ContactPair& pair, bool toA);

    // Reused between steps.
    std::vector<ContactPair> pairs_, previousPairs_;
    std::vector<ContactPoint> contacts_;
    Collision scratch_;
    bool delivering_ = false;
};

}  // namespace dash
