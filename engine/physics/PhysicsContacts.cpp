// Contacts and triggers: the pairs of colliders touching after a step, and the
// Enter/Stay/Exit callbacks drawn from the difference with the step before.
#include "engine/physics/PhysicsContacts.h"

#include <algorithm>

#include "engine/physics/PhysicsWorld.h"

namespace dash {

void ContactTracker::Collect(btCollisionDispatcher& dispatcher) {
    pairs_.clear();
    contacts_.clear();
    int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int points = m->getNumContacts();
        if (points == 0) continue;
        const btManifoldPoint& first = m->getContactPoint(0);
        ColliderProxy* p0 = PhysicsWorld::ProxyOf(m->getBody0(), first.m_index0);
        ColliderProxy* p1 = PhysicsWorld::ProxyOf(m->getBody1(), first.m_index1);
        if (!p0 || !p1 || p0 == p1) continue;
        Rigidbody* r0 = p0->rigidbody;
        Rigidbody* r1 = p1->rigidbody;
        bool trigger = p0->collider->isTrigger() || p1->collider->isTrigger();
        if (trigger) {
            if (!r0 && !r1) continue;
            float deepest = first.getDistance();
            for (int k = 1; k < points; ++k)
                deepest = std::min(deepest, m->getContactPoint(k).getDistance());
            if (deepest > 0) continue;  // near, not inside
        } else {
            const BodyProxy* b0 = PhysicsWorld::ProxyOf(r0);
            const BodyProxy* b1 = PhysicsWorld::ProxyOf(r1);
            bool dynamic0 = b0 && !b0->kinematic;
            bool dynamic1 = b1 && !b1->kinematic;
            if (!dynamic0 && !dynamic1) continue;
        }
        bool swap = p0->id > p1->id;
        ContactPair pair;
        pair.trigger = trigger;
        ColliderProxy* a = swap ? p1 : p0;
        ColliderProxy* b = swap ? p0 : p1;
        pair.idA = a->id;
        pair.idB = b->id;
        pair.a = a->collider;
        pair.b = b->collider;
        pair.bodyA = a->rigidbody;
        pair.bodyB = b->rigidbody;
        auto velocity = [](const Rigidbody* r) {
            const BodyProxy* body = PhysicsWorld::ProxyOf(r);
            return body ? body->preStepVelocity : Vector3(0);
        };
        pair.velocityA = velocity(a->rigidbody);
        pair.velocityB = velocity(b->rigidbody);
        pair.contactBegin = static_cast<uint32_t>(contacts_.size());
        if (!trigger) {
            for (int k = 0; k < points; ++k) {
                const btManifoldPoint& pt = m->getContactPoint(k);
                // Bullet's normal points from body 1 toward body 0.
                Vector3 normal = ToVec(pt.m_normalWorldOnB);
                ContactPoint cp;
                cp.point = ToVec((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
                cp.normal = swap ? -normal : normal;
                cp.separation = pt.getDistance();
                contacts_.push_back(cp);
            }
        }
        pair.contactCount = static_cast<uint32_t>(contacts_.size()) - pair.contactBegin;
        pairs_.push_back(std::move(pair));
    }
    std::sort(pairs_.begin(), pairs_.end());
    pairs_.erase(
        std::unique(pairs_.begin(), pairs_.end(),
                    [](const ContactPair& x, const ContactPair& y) { return x.SameKey(y); }),
        pairs_.end());
}

void ContactTracker::Deliver() {
    delivering_ = true;
    // Exits first (pairs of the last step missing now), then enters and stays, each
    // in collider creation order.
    size_t j = 0;
    for (const ContactPair& old : previousPairs_) {
        while (j < pairs_.size() && pairs_[j] < old) ++j;
        if (j < pairs_.size() && pairs_[j].SameKey(old)) continue;
        Send(kExit, old, true);
        Send(kExit, old, false);
    }
    for (const ContactPair& pair : pairs_) {
        bool stay = std::binary_search(previousPairs_.begin(), previousPairs_.end(), pair);
        Send(stay ? kStay : kEnter, pair, true);
        Send(stay ? kStay : kEnter, pair, false);
    }
    std::swap(previousPairs_, pairs_);
    delivering_ = false;
}

void ContactTracker::Send(Phase phase, const ContactPair& pair, bool toA) {
    Collider* self = toA ? pair.a.Get() : pair.b.Get();
    Collider* other = toA ? pair.b.Get() : pair.a.Get();
    // A destroyed side ends the contact silently; one that left the world gets Exit only.
    if (!self || !other || self->destroyed() || other->destroyed()) return;
    if (phase != kExit && (!self->inWorld() || !other->inWorld())) return;
    // The bodies come from the pair: looking them up through the hierarchy on
    // every contact of every step costs more than the rest of the delivery.
    Rigidbody* selfBody = toA ? pair.bodyA.Get() : pair.bodyB.Get();
    GameObject* receivers[2] = {&self->gameObject(), nullptr};
    if (selfBody && &selfBody->gameObject() != receivers[0]) receivers[1] = &selfBody->gameObject();
    const uint8_t hooks = pair.trigger ? kTriggerHooks : kCollisionHooks;
    auto listens = [hooks](const GameObject* obj) {
        if (obj)
            for (const auto& comp : obj->components())
                if (!comp->destroyed() && (comp->overriddenHooks() & hooks)) return true;
        return false;
    };
    // No one to tell (a chaser's feet on the street): nothing is built or sent.
    if (!listens(receivers[0]) && !listens(receivers[1])) return;

    if (!pair.trigger) {
        Rigidbody* otherBody = toA ? pair.bodyB.Get() : pair.bodyA.Get();
        Collision& c = scratch_;
        c.collider = other;
        c.rigidbody = otherBody;
        c.gameObject = &other->gameObject();
        c.transform = otherBody ? &otherBody->transform() : &other->transform();
        c.relativeVelocity =
            toA ? pair.velocityB - pair.velocityA : pair.velocityA - pair.velocityB;
        c.contacts.clear();
        if (phase != kExit)
            for (uint32_t k = 0; k < pair.contactCount; ++k) {
                ContactPoint cp = contacts_[pair.contactBegin + k];
                if (!toA) cp.normal = -cp.normal;
                c.contacts.push_back(cp);
            }
    }
    for (GameObject* obj : receivers) {
        if (!obj) continue;
        // By index: a callback may add components. Classes without the callbacks are
        // passed over (theirs do nothing).
        for (size_t i = 0; i < obj->components().size(); ++i) {
            Component* comp = obj->components()[i].get();
            if (comp->destroyed() || !(comp->overriddenHooks() & hooks)) continue;
            if (pair.trigger) {
                if (phase == kEnter)
                    comp->OnTriggerEnter(*other);
                else if (phase == kStay)
                    comp->OnTriggerStay(*other);
                else
                    comp->OnTriggerExit(*other);
            } else {
                const Collision& c = scratch_;
                if (phase == kEnter)
                    comp->OnCollisionEnter(c);
                else if (phase == kStay)
                    comp->OnCollisionStay(c);
                else
                    comp->OnCollisionExit(c);
            }
            if (other->destroyed()) return;
        }
    }
}

}  // namespace dash
