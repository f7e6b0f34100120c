// NavMeshAgent: the component's side of the crowd agent kept by NavWorld.
#include "engine/nav/NavMeshAgent.h"

#include <DetourCommon.h>

#include <cmath>

#include "engine/nav/NavMeshSystem.h"
#include "engine/nav/NavWorld.h"

namespace dash {

namespace {

// Looks the crowd agent up afresh on each call instead of storing a pointer; callers treat null as
// having no simulated agent.
const dtCrowdAgent* CrowdOf(const NavMeshAgent& a) {
    NavWorld* w = NavWorld::Current();
    return w ? w->CrowdAgent(a) : nullptr;
}

}  // namespace

void NavMeshAgent::OnEnable() {
    Engine::Get().System<NavMeshSystem>().world().Register(*this);
}

void NavMeshAgent::OnDisable() {
    if (NavWorld* w = NavWorld::Current()) w->Unregister(*this);
    hasDestination_ = false;
    holdingAtLink_ = false;
    link_ = {};
}

// Takes one of three routes: store the target while held at a link, keep the present plan if the
// world agrees, or request a new path. The held case must be tested first, since the later routes
// would act on the path. A refused target leaves the previous destination in place.
bool NavMeshAgent::SetDestination(const Vector3& target) {
    NavWorld* w = NavWorld::Current();
    if (!w || crowdIndex_ < 0) return false;
    if (holdingAtLink_) {
        // Held at a link the agent stays, reporting the link, until CompleteOffMeshLink:
        // the new destination is where it walks on from the link's end.
        if (!w->TargetOnMesh(target)) return false;
        destination_ = target;
        hasDestination_ = true;
        return true;
    }
    if (hasDestination_ && w->KeepPlan(*this, target)) {
        destination_ = target;
        return true;
    }
    if (!w->RequestTarget(*this, target)) return false;
    destination_ = target;
    hasDestination_ = true;
    // While the crowd is carrying the agent over a link, link_ still describes that crossing and
    // has to survive the new request.
    if (const dtCrowdAgent* ag = CrowdOf(*this); !ag || ag->state != DT_CROWDAGENT_STATE_OFFMESH)
        link_ = {};
    return true;
}

Vector3 NavMeshAgent::desiredVelocity() const {
    const dtCrowdAgent* ag = CrowdOf(*this);
    if (!ag) return Vector3(0);
    if (holdingAtLink_ && link_.valid) {
        // Waiting at a link: it wants to go across, toward the link's end.
        Vector3 across = link_.endPos - ToVec(ag->npos);
        across.y = 0;
        const float length = glm::length(across);
        // Scales the flat offset to length speed: (3, 0, 4) has length 5, so at speed 3.5 the
        // result is (2.1, 0, 2.8). Directly above or below the end there is no direction, and the
        // crowd's velocity is used instead.
        if (length > 1e-3f) return across * (speed / length);
    }
    // nvel is the velocity chosen by steering and avoidance, while vel has also been limited by
    // acceleration.
    return ToVec(ag->nvel);
}

Vector3 NavMeshAgent::velocity() const {
    const dtCrowdAgent* ag = CrowdOf(*this);
    return ag ? ToVec(ag->vel) : Vector3(0);
}

bool NavMeshAgent::hasPath() const {
    const dtCrowdAgent* ag = CrowdOf(*this);
    return ag && hasDestination_ &&
           (ag->targetState == DT_CROWDAGENT_TARGET_VALID ||
            ag->state == DT_CROWDAGENT_STATE_OFFMESH);
}

// A failed request counts as neither pending nor a path, so both queries can be false while a
// destination is set.
bool NavMeshAgent::pathPending() const {
    const dtCrowdAgent* ag = CrowdOf(*this);
    if (!ag || !hasDestination_) return false;
    return ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool NavMeshAgent::isOnOffMeshLink() const {
    const dtCrowdAgent* ag = CrowdOf(*this);
    return ag && (holdingAtLink_ || ag->state == DT_CROWDAGENT_STATE_OFFMESH);
}

float NavMeshAgent::remainingDistance() const {
    const dtCrowdAgent* ag = CrowdOf(*this);
    if (!ag || !hasDestination_) return 0;
    // Without a valid path or known corners, the straight-line distance stands in.
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->ncorners == 0)
        return dtVdist(ag->npos, ag->targetPos);
    float d = 0;
    const float* prev = ag->npos;
    for (int i = 0; i < ag->ncorners; ++i) {
        d += dtVdist(prev, &ag->cornerVerts[i * 3]);
        prev = &ag->cornerVerts[i * 3];
    }
    // The crowd only keeps the next few corners. When the last one is not the path's end, the rest
    // is added as a straight line, so the result can be shorter than the real walk: corners 3 and
    // 4 apart with 5 left give 12.
    if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END))
        d += dtVdist(prev, ag->targetPos);
    return d;
}

Vector3 NavMeshAgent::nextPosition() const {
    const dtCrowdAgent* ag = CrowdOf(*this);
    return ag ? ToVec(ag->npos) : transform().position();
}

void NavMeshAgent::ResetPath() {
    hasDestination_ = false;
    holdingAtLink_ = false;
    if (const dtCrowdAgent* ag = CrowdOf(*this); !ag || ag->state != DT_CROWDAGENT_STATE_OFFMESH)
        link_ = {};
    // The crowd keeps the current velocity after a reset: the agent slows to a stop.
    if (NavWorld* w = NavWorld::Current()) w->ResetTarget(*this);
}

// hasDestination_ is cleared before placing and set again only if the new request succeeds. A
// failed placement therefore drops the destination, and a true result says only that the agent was
// placed.
bool NavMeshAgent::Warp(const Vector3& position) {
    NavWorld* w = NavWorld::Current();
    if (!w) return false;
    bool had = hasDestination_;
    hasDestination_ = false;
    bool placed = w->Place(*this, position);
    if (placed && had) {
        hasDestination_ = w->RequestTarget(*this, destination_);
    }
    return placed;
}

void NavMeshAgent::CompleteOffMeshLink() {
    if (!link_.valid) return;
    // Copied because Warp takes a reference, which would otherwise follow any change to link_
    // during the placement.
    Vector3 end = link_.endPos;
    Warp(end);
}

void NavMeshAgent::Move(const Vector3& offset) {
    NavWorld* w = NavWorld::Current();
    if (!w) return;
    dtCrowdAgent* ag = w->EditableCrowdAgent(*this);
    if (!ag || ag->state != DT_CROWDAGENT_STATE_WALKING) return;
    float p[3] = {ag->npos[0] + offset.x, ag->npos[1] + offset.y, ag->npos[2] + offset.z};
    // The corridor slides the point along the surface and stops it at mesh edges, so npos is read
    // back from it instead of taking p.
    ag->corridor.movePosition(p, &w->query(), &w->filter());
    dtVcopy(ag->npos, ag->corridor.getPos());
    if (updatePosition) transform().SetPosition(ToVec(ag->npos));
    // Keeps the recorded object position in step with the object after the move.
    lastPlaced_ = transform().position();
}

NavMeshAgent::OffMeshLinkData NavMeshAgent::currentOffMeshLinkData() const {
    // link_ may hold data while the agent is not on a link, so it is only handed out when it is on
    // one.
    return isOnOffMeshLink() ? link_ : OffMeshLinkData{};
}

}  // namespace dash
