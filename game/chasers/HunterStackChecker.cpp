/*
 * Samples the position at intervals, adds up the slow ones, and acts through the driver's jump
 * request or its agent. The measures escalate with stayTime.
 */
#include "game/chasers/HunterStackChecker.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/chasers/HunterAILeg.h"

namespace dash {

void HunterStackChecker::Start() {
    aiLeg = gameObject().GetComponent<HunterAILeg>();
    previousPosition = transform().position();
    stayTime = 0;
    // Replaces a threshold set on the public field before the first frame.
    movingDistanceThreshold = 3;
    elappsedTime = 0;
    intervalTime = 1;
}

void HunterStackChecker::Update() {
    elappsedTime += Time::deltaTime();
    if (elappsedTime > intervalTime) {
        elappsedTime = 0;
        CheckStayInSamePosition();
    }
}

void HunterStackChecker::CheckStayInSamePosition() {
    const Vector3 here = transform().position();
    movingDistance = glm::distance(previousPosition, here);
    // Moved on at each check, so steady creeping still counts as slow: 2 units per check make 12
    // after six checks, yet stayTime reaches 6.
    previousPosition = here;
    if (movingDistance >= movingDistanceThreshold) {
        stayTime = 0;
        return;
    }
    stayTime += intervalTime;
    if (!aiLeg) return;
    NavMeshAgent* agent = aiLeg->agent();
    const bool live = agent && agent->isActiveAndEnabled();
    if (stayTime > 2 && live && agent->isOnOffMeshLink()) aiLeg->jump = true;
    // stayTime is not reset by a measure, so the draw is repeated at each check until the chaser
    // covers 3 units.
    if (stayTime > 5 && live && agent->isOnNavMesh()) {
        if (Random::Range(0, 2) == 1)
            agent->SetEnabled(false);
        else
            aiLeg->jump = true;
    }
}

}  // namespace dash
