// The chaser's brain (see ChaserBrain): hunts the runner within 40, wanders
// otherwise, and picks a new wander point also when its agent has no path.
// Its marker "HunterTarget" hangs under the shared "HunterTargetFolder",
// made by the first chaser; the agent gets an avoidance priority of 1..99.
#pragma once

#include "game/chasers/ChaserBrain.h"

namespace dash {

class Hunter : public ChaserBrain {
public:
    static constexpr float kNoticeRadius = 40;

    Hunter() : ChaserBrain(Rules{kNoticeRadius, true}) {}

    void Awake() override;
    void Start() override;

protected:
    bool MatchRunning() const override;

private:
    Handle<GameObject> hunterTargetFolder;
};

}  // namespace dash
