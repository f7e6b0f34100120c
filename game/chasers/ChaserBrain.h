// What the chasers' brains share (Hunter, and the older Kyle in
// game/chasers/legacy): one invisible marker per chaser, handed to the
// navigation driver HunterAILeg as its target.
//
// Each frame, while the match runs: the marker goes on the runner when it is
// closer than the notice radius; otherwise it stays on a wander point within
// 40 of the chaser, chosen again when the target had been withheld, on
// arrival (closer than 10) and, where the brain asks for it, when the agent
// has no path. While the match does not run the target is withheld, so the
// chaser stands. The marker is destroyed with the chaser.
#pragma once

#include "engine/core/GameObject.h"

namespace dash {

class HunterAILeg;
class SpawnCloud;

class ChaserBrain : public Component {
public:
    static constexpr float kWanderRadius = 40;   ///< wander points are drawn this close
    static constexpr float kArrivalRadius = 10;  ///< a marker strictly closer is reached

    void Update() override;
    void OnDestroy() override;

    /// The chaser's own marker (empty before the first frame).
    GameObject* marker() const { return target.Get(); }

protected:
    struct Rules {
        float noticeRadius = 40;          ///< hunt the runner when strictly closer
        bool newPointWithoutPath = true;  ///< an agent without a path asks for a new point
    };
    explicit ChaserBrain(Rules rules) : rules_(rules) {}

    /// Finds the driver, the runner and the spawn cloud.
    void FindLinks();
    /// Makes the marker, named `markerName`, under `folder` (a root when null).
    void MakeMarker(const char* markerName, Transform* folder);
    void SetTargetToNear();
    virtual bool MatchRunning() const = 0;

    HunterAILeg* aiLeg = nullptr;
    Handle<GameObject> objPlayer;
    Handle<GameObject> target;
    Handle<SpawnCloud> spawnCloud;

private:
    void CheckAgent();
    void SetTargetToPlayer();

    Rules rules_;
};

}  // namespace dash
