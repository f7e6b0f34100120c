// The older chaser brain (see ChaserBrain). It drives the current driver
// HunterAILeg, hunts the runner only within 20, keeps its wander point while
// the agent has no path, reads the match controller from the object named
// "GameController", and leaves the agent's avoidance priority as it is. Its
// marker "KyleTarget" is a root of the scene.
#pragma once

#include "game/chasers/ChaserBrain.h"

namespace dash {

class GameController;

class Kyle : public ChaserBrain {
public:
    static constexpr float kNoticeRadius = 20;

    Kyle() : ChaserBrain(Rules{kNoticeRadius, false}) {}

    void Start() override;

protected:
    bool MatchRunning() const override;

private:
    Handle<GameController> gameController;
};

}  // namespace dash
