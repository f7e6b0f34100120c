// The older chaser motor (see ChaserMotor). It finds its companions before
// the first frame, plays no sound at take-off, starts with a ground ray of
// 0.1, and takes over the animation's root motion: on the ground the body's
// horizontal velocity is the animation's displacement of the frame times
// m_MoveSpeedMultiplier, over the frame time.
#pragma once

#include "game/chasers/ChaserMotor.h"

namespace dash {

class KyleLeg : public ChaserMotor {
public:
    float m_MoveSpeedMultiplier = 1;  ///< scale of the root-motion speed on the ground

    KyleLeg() { m_GroundCheckDistance = 0.1f; }

    void Start() override;
    void OnAnimatorMove() override;
};

}  // namespace dash
