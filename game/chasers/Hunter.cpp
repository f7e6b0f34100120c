/*
 * Gives a chaser its folder, marker and first target, and tells the shared brain whether a match
 * is on.
 */
#include "game/chasers/Hunter.h"

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/match/GameController.h"
#include "game/world/SpawnFolder.h"

namespace dash {

void Hunter::Awake() {
    hunterTargetFolder = FindOrCreateFolder("HunterTargetFolder");
}

void Hunter::Start() {
    FindLinks();
    if (auto* agent = gameObject().GetComponent<NavMeshAgent>())
        agent->avoidancePriority = Random::Range(1, 100);
    MakeMarker("HunterTarget", FolderTransform(hunterTargetFolder));
    SetTargetToNear();
}

// Without a controller this reports no match, so the brain needs no null test of its own.
bool Hunter::MatchRunning() const {
    const GameController* gc = GameController::instance.Get();
    return gc && gc->isPlaying;
}

}  // namespace dash
