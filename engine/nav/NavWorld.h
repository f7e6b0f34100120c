// Internal to engine/nav: the Detour state behind NavMeshSystem, NavMesh and the agents.
//
// Owns the mesh, its query, the crowd and the list of enabled agents. Agents live in
// the crowd while they are on the mesh; a new mesh places every agent again.
#pragma once

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <string>
#include <vector>

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBuilder.h"

namespace dash {

class NavWorld {
public:
    static constexpr int kMaxAgents = 256;
    static constexpr float kMaxAgentRadius = 2.0f;

    /// The running engine's navigation world; null without an engine or a NavMeshSystem.
    static NavWorld* Current();

    NavWorld();
    ~NavWorld();

    void Build(const NavMeshInput& input, const std::string& cacheName);
    void SetMesh(DetourMeshPtr mesh, uint64_t key);
    void Clear();
    /// Empty: the environment's default. Resolved (and checked) on the next build.
    void SetCacheDirectory(const std::string& path) {
        explicitCacheDir = path;
        cacheDir_.clear();
        cacheResolved_ = false;
        noCacheLogged_ = false;
    }
    /// Picks the cache directory once (creating it and writing a probe file); empty
    /// when none is writable.
    const std::string& PrepareCacheDirectory();
    /// The directory last picked; empty before that or when none was writable.
    const std::string& cacheDirectory() const { return cacheDir_; }

    // Queries.
    bool built() const { return mesh_ != nullptr; }
    dtNavMeshQuery& query() { return *query_; }
    const dtQueryFilter& filter() const { return filter_; }
    void GetLinks(std::vector<NavMeshLink>& out) const {
        out.clear();
        if (mesh_) CollectLinks(*mesh_, out);
    }
    bool Nearest(const float* p, const float* halfExtents, dtPolyRef& ref, float* out) const;

    // Agents.
    void Register(NavMeshAgent& agent);
    void Unregister(NavMeshAgent& agent);
    /// Snaps the agent onto the mesh near `position` (in the crowd afterwards) or takes
    /// it off. Moves the object when updatePosition is on.
    bool Place(NavMeshAgent& agent, const Vector3& position);
    void RemoveFromCrowd(NavMeshAgent& agent);
    bool RequestTarget(NavMeshAgent& agent, const Vector3& target);
    /// True when `target` has a mesh point a destination can snap to.
    bool TargetOnMesh(const Vector3& target) const;
    /// True when `target` lies close enough to the agent's last planned destination for
    /// the plan to stand; a ready path then has its end moved there.
    bool KeepPlan(NavMeshAgent& agent, const Vector3& target);
    void ResetTarget(NavMeshAgent& agent) {
        if (crowd_ && agent.crowdIndex_ >= 0) crowd_->resetMoveTarget(agent.crowdIndex_);
    }
    const dtCrowdAgent* CrowdAgent(const NavMeshAgent& agent) const;
    dtCrowdAgent* EditableCrowdAgent(const NavMeshAgent& agent);
    void Step(float dt);

    NavMeshBuildSettings settings;
    std::string explicitCacheDir;
    uint64_t key = 0;
    int polygons = 0, links = 0, tiles = 0;
    double lastMilliseconds = 0;
    bool fromCache = false;

private:
    void SyncParameters(NavMeshAgent& agent);
    /// Notes the fields the crowd now holds, so that SyncParameters sees changes.
    static void RememberSent(NavMeshAgent& agent, float speed);
    void FollowObject(NavMeshAgent& agent);
    bool FindTarget(const Vector3& target, dtPolyRef& ref, float* snapped) const;
    void HoldBeforeNewPath(NavMeshAgent& agent);
    void WatchLinks(NavMeshAgent& agent);
    bool HoldAtLink(NavMeshAgent& agent, const float* corner, dtPolyRef link);
    bool NearLinkEnd(const NavMeshAgent& agent, const float* position) const;
    void PlaceObject(NavMeshAgent& agent, float dt);
    void HoldBody(NavMeshAgent& agent);

    DetourMeshPtr mesh_;
    dtNavMeshQuery* query_ = nullptr;
    dtCrowd* crowd_ = nullptr;
    dtQueryFilter filter_;
    std::vector<NavMeshAgent*> agents_;
    std::vector<dtPolyRef> pendingLink_;  // per crowd slot: link ahead before the update
    std::vector<Vector3> linkEnds_;       // where links can be started from, by x
    bool cacheResolved_ = false;
    bool noCacheLogged_ = false;
    std::string cacheDir_;
};

}  // namespace dash
