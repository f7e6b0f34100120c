// The chaser's motor (see ChaserMotor for what it does each frame). Its
// companions are found at creation; it plays seJump at each take-off.
#pragma once

#include "engine/audio/Audio.h"
#include "game/chasers/ChaserMotor.h"

namespace dash {

class HunterLeg : public ChaserMotor {
public:
    ClipRef seJump;  ///< played at take-off

    void Awake() override;
    void Start() override;

protected:
    void OnTakeOff() override;

private:
    AudioSource* audioSource = nullptr;
};

}  // namespace dash
