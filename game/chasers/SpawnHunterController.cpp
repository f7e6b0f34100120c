/*
 * Places chasers in two ways. InitSpawn creates the level's count directly, with neither effect
 * nor occupancy test. Later arrivals, from the timed loop or a knock-down, pass through BringInAt,
 * which puts a short-lived placeholder at the waypoint and starts a sequence that tests the place,
 * creates the chaser and clears its effect away. The loop started in Start also trims the
 * population, counting chasers by their tag.
 */
#include "game/chasers/SpawnHunterController.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Random.h"
#include "engine/core/SingleInstance.h"
#include "engine/physics/Physics.h"
#include "game/match/GameController.h"
#include "game/match/StoredSettings.h"
#include "game/world/SpawnCloud.h"
#include "game/world/SpawnFolder.h"

namespace dash {

void SpawnHunterController::Awake() {
    PublishNewest(instance, this);
    hunterFolder = FindOrCreateFolder("HunterFolder");
    int level = PlayerPrefs::GetDecimal(kLevelSetting);
    // Level 0 gives 10 chasers, level 3 gives 40.
    maxHunterCount = 10 * level + 10;
}

void SpawnHunterController::Start() {
    player = FindWithTag("Player");
    spawnCloud = FindObjectOfType<SpawnCloud>();
    StartSequence(SpawnAndRemoveHunter());
}

void SpawnHunterController::InitSpawn() {
    SpawnCloud* cloud = spawnCloud.Get();
    if (!hunterPrefab || !cloud || cloud->listWaypoint.empty()) {
        Log::Info("SpawnHunterController: no chaser template or no waypoints; no chaser placed");
        return;
    }
    // The controller's own transform serves as the place for each chaser, so the controller moves
    // along and ends at the last point; the chasers take its rotation.
    for (int i = 0; i < maxHunterCount; ++i) {
        Vector3 p = cloud->GetNewGroundPositionAwayFromPlayer(20);
        transform().SetPosition(p);
        SpawnHunter(transform());
    }
}

GameObject* SpawnHunterController::SpawnHunter(const Transform& place) {
    if (!hunterPrefab) return nullptr;
    return Instantiate(*hunterPrefab, place.position(), place.rotation(),
                       FolderTransform(hunterFolder));
}

Sequence SpawnHunterController::SpawnAndRemoveHunter() {
    for (;;) {
        co_await WaitForSeconds(spawnInterval);
        GameController* gc = GameController::instance.Get();
        // The loop never ends: outside a match it waits another interval, so spawning resumes by
        // itself once a match runs.
        if (!gc || !gc->isPlaying) continue;
        SpawnHunterFromNearestWaypoint();
        // The chaser just asked for appears a frame later and is not counted yet. With a limit of
        // 10 and 10 present nothing is removed and the total becomes 11; the next round removes
        // one and brings one in.
        if (CountHunter() > maxHunterCount) RemoveHunter();
    }
}

void SpawnHunterController::SpawnHunterFromNearestWaypoint() {
    SpawnCloud* cloud = spawnCloud.Get();
    // The runner may have been missing at Start or replaced since, so an empty handle is looked up
    // again.
    if (!player) player = FindWithTag("Player");
    GameObject* runner = player.Get();
    if (!cloud || !runner) return;
    const Vector3 r = runner->transform().position();
    float best = std::numeric_limits<float>::max();
    Vector3 chosen = vec3::zero;
    for (const Vector3& w : cloud->listWaypoint) {
        const float dx = r.x - w.x, dz = r.z - w.z;
        const float d = dx * dx + dz * dz;
        // Squared distances are compared, which spares the root: offsets of 30 and 30 give 1800,
        // above 1600, and pass; 20 and 30 give 1300 and are too near.
        if (d > kNearRadius * kNearRadius && d < best) {
            best = d;
            chosen = w;
        }
    }
    // The cloud never lists the origin: zero means no waypoint lies that far out.
    if (chosen == vec3::zero) return;
    BringInAt(chosen);
}

void SpawnHunterController::SpawnHunterFronRandomWaypoint() {
    SpawnCloud* cloud = spawnCloud.Get();
    if (!cloud || cloud->listWaypoint.empty()) {
        Log::Info("SpawnHunterController: no waypoints; no replacement chaser");
        return;
    }
    const int n = static_cast<int>(cloud->listWaypoint.size());
    // The upper bound is excluded, so the index stays within 0 to n - 1; the empty list has
    // already returned.
    BringInAt(cloud->listWaypoint[Random::Range(0, n)]);
}

void SpawnHunterController::BringInAt(const Vector3& at) {
    GameObject* place = CreateGameObject("SpawnPlace");
    place->transform().SetPosition(at);
    StartSequence(SpawnHunterWithParticle(place));
    // The placeholder is needed only until the sequence resumes a frame later, and the sequence
    // drops the bring-in if it is already gone.
    Destroy(place, kPlaceholderLifetime);
}

Sequence SpawnHunterController::SpawnHunterWithParticle(Handle<GameObject> place) {
    co_await NextFrame();
    GameObject* at = place.Get();
    if (!at || IsAlreadyExist(at->transform().position())) co_return;
    Handle<GameObject> effect;
    if (particlePrefab)
        effect =
            Instantiate(*particlePrefab, at->transform().position() + Vector3(0, 1, 0), kIdentity);
    GameObject* hunter = SpawnHunter(at->transform());
    // As a child of the chaser, the effect follows it while it walks off.
    if (hunter && effect) effect->transform().SetParent(&hunter->transform(), true);
    co_await WaitForSeconds(kParticleLifetime);
    Destroy(effect.Get());
}

bool SpawnHunterController::IsAlreadyExist(const Vector3& place) const {
    // The sphere reaches from 1 to 2 above the place, so level ground at the waypoint does not
    // count as an occupant.
    const bool occupied = Physics::CheckSphere(place + Vector3(0, 1.5f, 0), 0.5f);
    if (occupied) Log::Write("SpawnHunter: already exists");
    return occupied;
}

int SpawnHunterController::CountHunter() const {
    return static_cast<int>(FindGameObjectsWithTag("Hunter").size());
}

void SpawnHunterController::RemoveHunter() {
    GameObject* runner = player.Get();
    if (!runner) return;
    const Vector3 r = runner->transform().position();
    GameObject* farthest = nullptr;
    // The strict comparison from zero means a chaser exactly at the runner's position is not
    // chosen.
    float best = 0;
    for (GameObject* hunter : FindGameObjectsWithTag("Hunter")) {
        const float d = SqrMagnitude(hunter->transform().position() - r);
        if (d > best) {
            best = d;
            farthest = hunter;
        }
    }
    if (farthest) Destroy(farthest);
}

}  // namespace dash
