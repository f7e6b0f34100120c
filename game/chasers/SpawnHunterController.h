// Keeps the map populated with chasers.
//
// At the start of a run (InitSpawn, called by the match controller) it places
// the level's count at once, each on a clear waypoint more than 20 units from
// the runner. Every 5 s while the match runs it brings one chaser in at the
// waypoint nearest the runner beyond 40 units horizontally and, when there
// are more than the level's count, removes the chaser farthest from the
// runner. A knock-down asks for a replacement at a random waypoint. Chasers
// brought in during the run appear a frame later with an effect, and only
// where nothing stands ("SpawnHunter: already exists" otherwise).
#pragma once

#include "engine/core/Scene.h"

namespace dash {

class SpawnCloud;

class SpawnHunterController : public Component {
public:
    static inline Handle<SpawnHunterController> instance;

    TemplateRef hunterPrefab;
    TemplateRef particlePrefab;

    static constexpr float kParticleLifetime = 3;
    static constexpr float kPlaceholderLifetime = 1;
    static constexpr float kNearRadius = 40;  ///< bring-ins come from beyond this, horizontally

    int ExecutionOrder() const override { return -10; }
    void Awake() override;
    void Start() override;

    /// Places maxHunterCount chasers at once, each a clear waypoint more than
    /// 20 units from the runner.
    void InitSpawn();
    /// Brings one chaser in at a random waypoint, a frame from now, unless its
    /// place is occupied.
    void SpawnHunterFronRandomWaypoint();

    int maxHunterCountForLevel() const { return maxHunterCount; }
    GameObject* folder() const { return hunterFolder.Get(); }

    // The steps of the periodic exchange, reachable for tests.
    /// Number of scene objects tagged "Hunter".
    int CountHunter() const;
    /// Destroys the chaser farthest from the runner (the first of equals).
    void RemoveHunter();
    /// Brings one chaser in at the nearest waypoint beyond 40 horizontally;
    /// nothing when there is none.
    void SpawnHunterFromNearestWaypoint();
    /// True (with a log line) when a collider overlaps the sphere of 0.5
    /// centred 1.5 above `place`.
    bool IsAlreadyExist(const Vector3& place) const;

private:
    Sequence SpawnAndRemoveHunter();
    Sequence SpawnHunterWithParticle(Handle<GameObject> place);
    GameObject* SpawnHunter(const Transform& place);
    void BringInAt(const Vector3& at);

    int maxHunterCount = 10;
    float spawnInterval = 5;
    Handle<GameObject> player;
    Handle<GameObject> hunterFolder;
    Handle<SpawnCloud> spawnCloud;
};

}  // namespace dash
