/*
 * Chooses where a chaser heads by moving its marker and handing it to the navigation driver.
 * Chasing comes before wandering, and a wander point is kept until there is a reason to replace
 * it. The derived brain has to call FindLinks and MakeMarker first: without the driver Update does
 * nothing, and without a marker no target is set.
 */
#include "game/chasers/ChaserBrain.h"

#include "engine/core/Scene.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/chasers/HunterAILeg.h"
#include "game/world/SpawnCloud.h"

namespace dash {

void ChaserBrain::FindLinks() {
    if (GameObject* cloud = Find("SpawnCloud")) spawnCloud = cloud->GetComponent<SpawnCloud>();
    aiLeg = gameObject().GetComponent<HunterAILeg>();
    objPlayer = FindWithTag("Player");
}

void ChaserBrain::MakeMarker(const char* markerName, Transform* folder) {
    target = CreateGameObject(markerName, folder);
}

void ChaserBrain::Update() {
    if (!aiLeg) return;
    if (MatchRunning())
        CheckAgent();
    else
        aiLeg->target.Reset();
}

void ChaserBrain::OnDestroy() {
    // The marker is a separate object under whatever folder MakeMarker was given, so it has to be
    // removed explicitly.
    Destroy(target.Get());
}

void ChaserBrain::CheckAgent() {
    if (!objPlayer) objPlayer = FindWithTag("Player");
    const Vector3 here = transform().position();
    // When the runner slips out of the radius, the marker stays where it was last seen, so the
    // chaser normally still heads there before it wanders.
    if (GameObject* runner = objPlayer.Get();
        runner && glm::distance(here, runner->transform().position()) < rules_.noticeRadius) {
        SetTargetToPlayer();
        return;
    }
    GameObject* marker = target.Get();
    // The null test on the marker has to come before the distance, which dereferences it.
    if (!aiLeg->target || !marker ||
        glm::distance(marker->transform().position(), here) < kArrivalRadius) {
        SetTargetToNear();
        return;
    }
    if (!rules_.newPointWithoutPath) return;
    // An agent switched off (in flight) has no path to report: the pick made once it is
    // on again, with no path, is the one that counts. A path being planned is not "none".
    const NavMeshAgent* agent = aiLeg->agent();
    if (agent && agent->isActiveAndEnabled() && !agent->hasPath() && !agent->pathPending())
        SetTargetToNear();
}

void ChaserBrain::SetTargetToNear() {
    GameObject* marker = target.Get();
    if (!marker || !aiLeg) return;
    SpawnCloud* cloud = spawnCloud.Get();
    // Without a spawn cloud the marker lands on the chaser itself; that counts as arrived, so the
    // point is picked again in the next frame.
    marker->transform().SetPosition(
        cloud ? cloud->GetNewGroundPositionAroundObject(gameObject(), kWanderRadius)
              : transform().position());
    aiLeg->target = marker;
}

void ChaserBrain::SetTargetToPlayer() {
    GameObject* marker = target.Get();
    GameObject* runner = objPlayer.Get();
    if (!marker || !runner) return;
    marker->transform().SetPosition(runner->transform().position());
    aiLeg->target = marker;
}

}  // namespace dash
