// The navmesh state: build or load, the cache directory, the crowd and its agents.
#include "engine/nav/NavWorld.h"

#include <DetourCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Application.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/physics/Physics.h"

namespace dash {

namespace {

float DistanceToLinkTrigger(const NavMeshAgent& agent) {
    // dtCrowd starts a link once its start lies within 2.25 radii; stop before that.
    return agent.radius * 2.25f + 0.75f;
}

// How close to a link's start an agent that waits at links is held: short of the
// crowd's trigger, with a frame's walk to spare.
float LinkHoldReach(const NavMeshAgent& agent) {
    return DistanceToLinkTrigger(agent) + agent.speed * 2.0f / 60.0f;
}

// The link `con` as the agent reports it: from the end nearer `position` to the other.
NavMeshAgent::OffMeshLinkData LinkFrom(const dtOffMeshConnection& con, const float* position) {
    Vector3 a = ToVec(con.pos), b = ToVec(con.pos + 3), p = ToVec(position);
    bool forward = glm::dot(p - a, p - a) <= glm::dot(p - b, p - b);
    return {forward ? a : b, forward ? b : a, true};
}

// The crowd parameters that follow the agent's public fields, at `maxSpeed`.
void PackParameters(const NavMeshAgent& agent, float maxSpeed, dtCrowdAgentParams& params) {
    params.radius = std::min(agent.radius, NavWorld::kMaxAgentRadius);
    params.height = agent.height;
    params.maxAcceleration = agent.acceleration;
    params.maxSpeed = maxSpeed;
    params.separationWeight = 2.0f * std::clamp(agent.avoidancePriority, 0, 99) / 50.0f;
    // The crowd's avoidance settings 0..3 are Low .. High (see SetMesh).
    using Avoidance = NavMeshAgent::ObstacleAvoidanceType;
    const Avoidance type = agent.obstacleAvoidanceType;
    if (type == Avoidance::None) {
        params.updateFlags &= ~DT_CROWD_OBSTACLE_AVOIDANCE;
    } else {
        params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        params.obstacleAvoidanceType =
            static_cast<unsigned char>(static_cast<int>(type) - static_cast<int>(Avoidance::Low));
    }
}

// Creates `dir` when missing and checks that it takes files: a probe file of a new
// name (mkstemp: created, never opened through what is already there) is made and
// removed again.
bool MakeWritableDirectory(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!std::filesystem::is_directory(dir, ec)) return false;
    std::string probe = (dir / ".probe.XXXXXX").string();
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

}  // namespace

NavWorld::NavWorld() {
    filter_.setIncludeFlags(kNavFlagWalk | kNavFlagLink);
    filter_.setExcludeFlags(0);
}

NavWorld::~NavWorld() {
    for (NavMeshAgent* a : agents_) {
        a->crowdIndex_ = -1;
        a->registered_ = false;
    }
    Clear();
}

const std::string& NavWorld::PrepareCacheDirectory() {
    if (cacheResolved_) return cacheDir_;
    cacheResolved_ = true;
    std::vector<std::filesystem::path> candidates;
    if (!explicitCacheDir.empty()) {
        candidates.push_back(explicitCacheDir);
    } else {
        if (const char* d = std::getenv("DASH_CACHE_DIR"); d && *d) candidates.push_back(d);
        if (std::string app = Application::cachePath(); !app.empty()) candidates.push_back(app);
    }
    for (const auto& c : candidates)
        if (MakeWritableDirectory(c)) return cacheDir_ = c.string();
    cacheDir_.clear();
    if (!noCacheLogged_) {
        noCacheLogged_ = true;
        Log::Info("NavMesh: no writable cache directory; navmeshes are built in memory only");
    }
    return cacheDir_;
}

void NavWorld::Build(const NavMeshInput& input, const std::string& cacheName) {
    auto t0 = std::chrono::steady_clock::now();
    uint64_t newKey = NavMesh::ComputeKey(input, settings);
    const std::string& dir = PrepareCacheDirectory();
    // Scene names (an edition's city among them) and names from tools: one safe
    // component inside the cache directory.
    std::string path =
        dir.empty() ? std::string() : dir + "/" + SafeFileName(cacheName + ".navmesh");
    DetourMeshPtr mesh;
    bool loaded = false;
    bool mayWrite = !path.empty();
    if (!path.empty()) {
        std::string why;
        CacheLoad r =
            LoadNavMeshCache(path, newKey, NavMeshCacheByteLimit(input, settings), mesh, why);
        loaded = r == CacheLoad::Loaded;
        mayWrite = MayReplaceNavMeshCache(r);
        if (!loaded && mayWrite) Log::Info("NavMesh: cache {} {}, rebuilt", path, why);
        if (!loaded && !mayWrite) Log::Info("NavMesh: cache {} {}; built in memory", path, why);
    }
    if (!loaded) {
        mesh = NavMeshBuilder(settings).Build(input);
        std::string why;
        if (mesh && mayWrite && !SaveNavMeshCache(path, newKey, *mesh, why))
            Log::Info("NavMesh: cache {} could not be written: {}", path, why);
    }
    auto t1 = std::chrono::steady_clock::now();
    SetMesh(std::move(mesh), newKey);
    fromCache = loaded && built();
    lastMilliseconds = std::chrono::duration<double, std::milli>(t1 - t0).count();
}

void NavWorld::SetMesh(DetourMeshPtr mesh, uint64_t newKey) {
    for (NavMeshAgent* a : agents_) a->crowdIndex_ = -1;
    Clear();
    if (!mesh) return;
    mesh_ = std::move(mesh);
    key = newKey;
    query_ = dtAllocNavMeshQuery();
    crowd_ = dtAllocCrowd();
    if (dtStatusFailed(query_->init(mesh_.get(), 4096)) ||
        !crowd_->init(kMaxAgents, kMaxAgentRadius, mesh_.get())) {
        Log::Info("NavMesh: query or crowd could not be set up");
        Clear();
        return;
    }
    *crowd_->getEditableFilter(0) = filter_;
    // Avoidance quality 0..3 (Low .. High): the adaptive sampling's sectors, rings and
    // refinements, as the crowd's own samples set them.
    static constexpr unsigned char kSampling[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    for (int level = 0; level < 4; ++level) {
        dtObstacleAvoidanceParams params = *crowd_->getObstacleAvoidanceParams(0);
        params.velBias = 0.5f;
        params.adaptiveDivs = kSampling[level][0];
        params.adaptiveRings = kSampling[level][1];
        params.adaptiveDepth = kSampling[level][2];
        crowd_->setObstacleAvoidanceParams(level, &params);
    }
    pendingLink_.assign(kMaxAgents, 0);
    polygons = CountPolygons(*mesh_);
    tiles = CountTiles(*mesh_);
    std::vector<NavMeshLink> all;
    CollectLinks(*mesh_, all);
    links = static_cast<int>(all.size());
    linkEnds_.clear();
    for (const NavMeshLink& l : all) {
        linkEnds_.push_back(l.start);
        if (l.bidirectional) linkEnds_.push_back(l.end);
    }
    std::sort(linkEnds_.begin(), linkEnds_.end(),
              [](const Vector3& a, const Vector3& b) { return a.x < b.x; });
    for (NavMeshAgent* a : agents_) Place(*a, a->transform().position());
}

void NavWorld::Clear() {
    if (crowd_) dtFreeCrowd(crowd_);
    if (query_) dtFreeNavMeshQuery(query_);
    crowd_ = nullptr;
    query_ = nullptr;
    mesh_.reset();
    linkEnds_.clear();
    key = 0;
    polygons = links = tiles = 0;
    fromCache = false;
    for (NavMeshAgent* a : agents_) {
        a->crowdIndex_ = -1;
        a->holdingAtLink_ = false;
        a->link_ = {};
    }
}

bool NavWorld::Nearest(const float* p, const float* halfExtents, dtPolyRef& ref, float* out) const {
    ref = 0;
    if (!query_) return false;
    if (dtStatusFailed(query_->findNearestPoly(p, halfExtents, &filter_, &ref, out))) return false;
    // Detour returns the nearest of the polygons whose bounds touch the box: the point
    // itself may lie outside it.
    for (int i = 0; ref && i < 3; ++i)
        if (std::fabs(out[i] - p[i]) > halfExtents[i] + 1e-3f) ref = 0;
    return ref != 0;
}

// ---- Agents ---------------------------------------------------------------------

void NavWorld::Register(NavMeshAgent& agent) {
    if (!agent.registered_) {
        agents_.push_back(&agent);
        agent.registered_ = true;
    }
    agent.hasDestination_ = false;
    agent.holdingAtLink_ = false;
    agent.link_ = {};
    agent.body_ = agent.gameObject().GetComponent<Rigidbody>();
    Place(agent, agent.transform().position());
}

void NavWorld::Unregister(NavMeshAgent& agent) {
    RemoveFromCrowd(agent);
    agents_.erase(std::remove(agents_.begin(), agents_.end(), &agent), agents_.end());
    agent.registered_ = false;
}

void NavWorld::RemoveFromCrowd(NavMeshAgent& agent) {
    if (crowd_ && agent.crowdIndex_ >= 0) crowd_->removeAgent(agent.crowdIndex_);
    agent.crowdIndex_ = -1;
}

bool NavWorld::Place(NavMeshAgent& agent, const Vector3& position) {
    RemoveFromCrowd(agent);
    agent.holdingAtLink_ = false;
    agent.link_ = {};
    float p[3] = {position.x, position.y, position.z}, snapped[3];
    dtPolyRef ref = 0;
    if (!crowd_ || !Nearest(p, glm::value_ptr(NavMeshAgent::kPlaceHalfExtents), ref, snapped))
        return false;
    dtCrowdAgentParams params{};
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_SEPARATION | DT_CROWD_OPTIMIZE_VIS |
                         DT_CROWD_OPTIMIZE_TOPO;
    PackParameters(agent, agent.speed, params);
    params.collisionQueryRange = params.radius * 12;
    params.pathOptimizationRange = params.radius * 30;
    params.queryFilterType = 0;
    params.userData = &agent;
    int index = crowd_->addAgent(snapped, &params);
    if (index < 0) return false;
    agent.crowdIndex_ = index;
    pendingLink_[index] = 0;
    RememberSent(agent, agent.speed);
    Vector3 placed = ToVec(snapped);
    if (agent.updatePosition) {
        agent.transform().SetPosition(placed);
        HoldBody(agent);
    }
    agent.lastPlaced_ = agent.transform().position();
    if (agent.hasDestination_) RequestTarget(agent, agent.destination_);
    return true;
}

bool NavWorld::FindTarget(const Vector3& target, dtPolyRef& ref, float* snapped) const {
    static constexpr float kTargetHalfExtents[3] = {4.0f, 50.0f, 4.0f};
    float p[3] = {target.x, target.y, target.z};
    return Nearest(p, kTargetHalfExtents, ref, snapped);
}

bool NavWorld::TargetOnMesh(const Vector3& target) const {
    dtPolyRef ref = 0;
    float snapped[3];
    return FindTarget(target, ref, snapped);
}

bool NavWorld::RequestTarget(NavMeshAgent& agent, const Vector3& target) {
    if (!crowd_ || agent.crowdIndex_ < 0) return false;
    float snapped[3];
    dtPolyRef ref = 0;
    if (!FindTarget(target, ref, snapped)) return false;
    if (!crowd_->requestMoveTarget(agent.crowdIndex_, ref, snapped)) return false;
    agent.planned_ = target;
    return true;
}

// Each new request restarts the crowd's search, and its first pass only looks a few
// polygons ahead: a destination renewed every frame would keep an agent on partial
// paths. A nearby destination keeps the plan instead.
bool NavWorld::KeepPlan(NavMeshAgent& agent, const Vector3& target) {
    static constexpr float kKeepDistance = 1.0f;
    dtCrowdAgent* ag = EditableCrowdAgent(agent);
    if (!ag || ag->state != DT_CROWDAGENT_STATE_WALKING) return false;
    if (glm::distance(target, agent.planned_) >= kKeepDistance) return false;
    switch (ag->targetState) {
        case DT_CROWDAGENT_TARGET_REQUESTING:
        case DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE:
        case DT_CROWDAGENT_TARGET_WAITING_FOR_PATH:
            return true;  // the search under way still fits
        case DT_CROWDAGENT_TARGET_VALID: {
            // A path that stops short of its target has no end to move.
            if (ag->partial || ag->corridor.getPathCount() == 0) return true;
            const float p[3] = {target.x, target.y, target.z};
            if (dtVdistSqr(p, ag->corridor.getTarget()) < 1e-6f) return true;
            if (ag->corridor.moveTargetPosition(p, query_, &filter_)) {
                ag->targetRef = ag->corridor.getLastPoly();
                dtVcopy(ag->targetPos, ag->corridor.getTarget());
            }
            return true;
        }
        default:
            return false;  // none, failed, or a velocity
    }
}

const dtCrowdAgent* NavWorld::CrowdAgent(const NavMeshAgent& agent) const {
    if (!crowd_ || agent.crowdIndex_ < 0) return nullptr;
    return crowd_->getAgent(agent.crowdIndex_);
}

dtCrowdAgent* NavWorld::EditableCrowdAgent(const NavMeshAgent& agent) {
    if (!crowd_ || agent.crowdIndex_ < 0) return nullptr;
    return crowd_->getEditableAgent(agent.crowdIndex_);
}

void NavWorld::SyncParameters(NavMeshAgent& agent) {
    const dtCrowdAgent* ag = CrowdAgent(agent);
    float wantSpeed = agent.speed;
    if (agent.isStopped_) wantSpeed = 0;
    if (agent.hasDestination_ && agent.stoppingDistance > 0 && !agent.holdingAtLink_ &&
        ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
        agent.remainingDistance() <= agent.stoppingDistance)
        wantSpeed = 0;
    if (wantSpeed == agent.sentSpeed_ && agent.acceleration == agent.sentAccel_ &&
        agent.radius == agent.sentRadius_ && agent.height == agent.sentHeight_ &&
        agent.avoidancePriority == agent.sentPriority_ &&
        agent.obstacleAvoidanceType == agent.sentAvoidance_)
        return;
    dtCrowdAgentParams params = ag->params;
    PackParameters(agent, wantSpeed, params);
    crowd_->updateAgentParameters(agent.crowdIndex_, &params);
    RememberSent(agent, wantSpeed);
}

void NavWorld::RememberSent(NavMeshAgent& agent, float speed) {
    agent.sentSpeed_ = speed;
    agent.sentAccel_ = agent.acceleration;
    agent.sentRadius_ = agent.radius;
    agent.sentHeight_ = agent.height;
    agent.sentPriority_ = agent.avoidancePriority;
    agent.sentAvoidance_ = agent.obstacleAvoidanceType;
}

// When something else moved the object (a motor with updatePosition off, or game code
// setting the position), the crowd agent follows it over the surface; a jump away from
// its corridor places it again.
void NavWorld::FollowObject(NavMeshAgent& agent) {
    dtCrowdAgent* ag = EditableCrowdAgent(agent);
    if (ag->state != DT_CROWDAGENT_STATE_WALKING) return;
    Vector3 pos = agent.transform().position();
    // A body the agent itself placed shifts by a hair in the physics step (gravity, a
    // touch): under a centimetre across is not worth a walk over the mesh.
    const Vector3 d = pos - agent.lastPlaced_;
    if (d.x * d.x + d.z * d.z < 1e-4f && std::fabs(d.y) < 1.0f) return;
    float p[3] = {pos.x, pos.y, pos.z};
    ag->corridor.movePosition(p, query_, &filter_);
    const float* c = ag->corridor.getPos();
    float dx = c[0] - p[0], dz = c[2] - p[2];
    if (dx * dx + dz * dz > 1.0f || std::fabs(c[1] - p[1]) > NavMeshAgent::kPlaceHalfExtents.y) {
        bool hadDestination = agent.hasDestination_;
        Place(agent, pos);
        agent.hasDestination_ = hadDestination && agent.crowdIndex_ >= 0;
        agent.lastPlaced_ = pos;
        return;
    }
    dtVcopy(ag->npos, c);
    agent.lastPlaced_ = pos;
}

bool NavWorld::NearLinkEnd(const NavMeshAgent& agent, const float* position) const {
    const float reach = LinkHoldReach(agent);
    // Sorted by x: only the ends in the strip x +- reach are looked at.
    auto first = std::lower_bound(linkEnds_.begin(), linkEnds_.end(), position[0] - reach,
                                  [](const Vector3& end, float x) { return end.x < x; });
    for (auto it = first; it != linkEnds_.end() && it->x <= position[0] + reach; ++it) {
        const Vector3& end = *it;
        float dx = end.x - position[0], dz = end.z - position[2];
        if (dx * dx + dz * dz <= reach * reach && std::fabs(end.y - position[1]) <= agent.height)
            return true;
    }
    return false;
}

// The crowd plans a new request and may start a link within its trigger radius in the
// same update, before WatchLinks has seen a corner of the new path. For an agent that
// waits at links, beside a link's end, the crowd's first step is planned here (the
// same quick search dtCrowd makes) and the agent is held when that path begins with a
// link within reach.
void NavWorld::HoldBeforeNewPath(NavMeshAgent& agent) {
    const dtCrowdAgent* ag = CrowdAgent(agent);
    if (agent.autoTraverseOffMeshLink || agent.holdingAtLink_ ||
        ag->state != DT_CROWDAGENT_STATE_WALKING ||
        ag->targetState != DT_CROWDAGENT_TARGET_REQUESTING || !NearLinkEnd(agent, ag->npos))
        return;
    static constexpr int kQuickIterations = 20;  // as dtCrowd's first search of a request
    static constexpr int kMaxPath = 32;
    static constexpr int kMaxCorners = DT_CROWDAGENT_MAX_CORNERS + 1;  // with the start
    dtPolyRef path[kMaxPath];
    int count = 0;
    query_->initSlicedFindPath(ag->corridor.getFirstPoly(), ag->targetRef, ag->npos, ag->targetPos,
                               &filter_);
    query_->updateSlicedFindPath(kQuickIterations, nullptr);
    if (dtStatusFailed(query_->finalizeSlicedFindPath(path, &count, kMaxPath)) || count == 0)
        return;
    float end[3];
    if (path[count - 1] == ag->targetRef)
        dtVcopy(end, ag->targetPos);
    else if (dtStatusFailed(
                 query_->closestPointOnPoly(path[count - 1], ag->targetPos, end, nullptr)))
        return;
    float corners[kMaxCorners * 3];
    unsigned char flags[kMaxCorners];
    dtPolyRef refs[kMaxCorners];
    int corner = 0;
    if (dtStatusFailed(query_->findStraightPath(ag->npos, end, path, count, corners, flags, refs,
                                                &corner, kMaxCorners)))
        return;
    for (int i = 0; i < corner; ++i)
        if (flags[i] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) {
            HoldAtLink(agent, &corners[i * 3], refs[i]);
            return;
        }
}

// With automatic traversal off, an agent whose next corner is a link start is given
// that start as its target, so the crowd never begins the link; it then waits there.
void NavWorld::WatchLinks(NavMeshAgent& agent) {
    dtCrowdAgent* ag = EditableCrowdAgent(agent);
    dtPolyRef& pending = pendingLink_[agent.crowdIndex_];
    if (ag->state == DT_CROWDAGENT_STATE_OFFMESH) {
        if (!agent.link_.valid && pending) {
            if (const dtOffMeshConnection* con = mesh_->getOffMeshConnectionByRef(pending))
                agent.link_ = LinkFrom(*con, ag->npos);
        }
        return;
    }
    if (!agent.holdingAtLink_) agent.link_ = {};
    if (agent.holdingAtLink_ && agent.autoTraverseOffMeshLink) {
        agent.holdingAtLink_ = false;
        agent.link_ = {};
        RequestTarget(agent, agent.destination_);
    }
    pending = 0;
    if (ag->ncorners <= 0) return;
    int last = ag->ncorners - 1;
    if (!(ag->cornerFlags[last] & DT_STRAIGHTPATH_OFFMESH_CONNECTION)) return;
    pending = ag->cornerPolys[last];
    if (agent.autoTraverseOffMeshLink || agent.holdingAtLink_) return;
    HoldAtLink(agent, &ag->cornerVerts[last * 3], pending);
}

// Holds the agent at the link `link` whose start is `corner` when it is within reach:
// the link is reported and the crowd's target becomes the link's start.
bool NavWorld::HoldAtLink(NavMeshAgent& agent, const float* corner, dtPolyRef link) {
    const dtCrowdAgent* ag = CrowdAgent(agent);
    const float reach = LinkHoldReach(agent);
    if (dtVdist2DSqr(ag->npos, corner) > reach * reach) return false;
    const dtOffMeshConnection* con = mesh_->getOffMeshConnectionByRef(link);
    if (!con) return false;
    agent.link_ = LinkFrom(*con, corner);
    agent.holdingAtLink_ = true;
    float start[3], snapped[3];
    dtVcopy(start, corner);
    const float ext[3] = {agent.radius * 2, 1.0f, agent.radius * 2};
    dtPolyRef ref = 0;
    if (Nearest(start, ext, ref, snapped))
        crowd_->requestMoveTarget(agent.crowdIndex_, ref, snapped);
    else
        crowd_->resetMoveTarget(agent.crowdIndex_);
    return true;
}

// The agent, not gravity, keeps a dynamic body on the surface while it places it.
void NavWorld::HoldBody(NavMeshAgent& agent) {
    Rigidbody* body = agent.body_.Get();
    if (body && !body->isKinematic) body->SetVelocity(vec3::zero);
}

void NavWorld::PlaceObject(NavMeshAgent& agent, float dt) {
    const dtCrowdAgent* ag = CrowdAgent(agent);
    Transform& t = agent.transform();
    if (agent.updatePosition) {
        t.SetPosition(ToVec(ag->npos));
        agent.lastPlaced_ = t.position();
        HoldBody(agent);
    }
    if (agent.updateRotation) {
        Vector3 v(ag->vel[0], 0, ag->vel[2]);
        if (glm::dot(v, v) > 0.01f) {
            Quaternion want = LookRotation(v);
            t.SetRotation(RotateTowards(t.rotation(), want, agent.angularSpeed * dt));
        }
    }
}

void NavWorld::Step(float dt) {
    if (!crowd_ || dt <= 0) return;
    // By index: a placement during the step may add agents to the list.
    for (size_t i = 0; i < agents_.size(); ++i) {
        NavMeshAgent& a = *agents_[i];
        if (a.crowdIndex_ < 0) continue;
        SyncParameters(a);
        FollowObject(a);
        if (a.crowdIndex_ >= 0) HoldBeforeNewPath(a);
    }
    crowd_->update(dt, nullptr);
    for (size_t i = 0; i < agents_.size(); ++i) {
        NavMeshAgent& a = *agents_[i];
        if (a.crowdIndex_ < 0) continue;
        WatchLinks(a);
        PlaceObject(a, dt);
    }
}

}  // namespace dash
