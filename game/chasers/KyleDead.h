// A chaser's knock-down, when the powered-up runner strikes it: the "Death"
// animation, its collider turned into a trigger (so it neither blocks nor
// catches nor can be struck again), a spark with its sound half a unit above
// it, removal 1 s later (the spark 3 s later) and a replacement brought in by
// the spawner at a random waypoint. The downed chaser keeps running its
// brain, driver and motor, and keeps its tag, until it is removed.
#pragma once

#include "engine/audio/Audio.h"
#include "engine/core/Scene.h"

namespace dash {

class Animator;

class KyleDead : public Component {
public:
    static constexpr float kRemoveDelay = 1;
    static constexpr float kSparkLifetime = 3;

    TemplateRef sparkPrefab;
    ClipRef seSpark;

    void Start() override;
    void DoDeath();
    /// "DoDeath" reaches DoDeath by name (the power-up sends it to what it strikes).
    bool HandleMessage(std::string_view message, const MessageArg& arg) override;

    bool isDown() const { return down_; }

private:
    Animator* anim = nullptr;
    bool down_ = false;
};

}  // namespace dash
