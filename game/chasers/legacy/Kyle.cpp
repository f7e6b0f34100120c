/*
 * Prepares the older brain's links, marker and first target in that order; a controller not found
 * at start counts as no match running.
 */
#include "game/chasers/legacy/Kyle.h"

#include "engine/core/Scene.h"
#include "game/match/GameController.h"

namespace dash {

void Kyle::Start() {
    FindLinks();
    if (GameObject* gc = Find("GameController"))
        gameController = gc->GetComponent<GameController>();
    MakeMarker("KyleTarget", nullptr);
    SetTargetToNear();
}

bool Kyle::MatchRunning() const {
    const GameController* gc = gameController.Get();
    return gc && gc->isPlaying;
}

}  // namespace dash
