// Footstep and landing sounds of a walking figure.
//
// The figure's walk and run clips call PlaySoundFootStep by name at each foot
// contact (animation events). On the runner (the object tagged "Player",
// with its motor) the component also plays the landing sound itself, once,
// in the first frame the motor is on the ground again after being airborne.
#pragma once

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"

namespace dash {

class PlayerCharacter;

class FootSound : public Component {
public:
    ClipRef clipFootstep;
    ClipRef clipFootLanding;
    /// The motor's onGround seen in the previous frame; true before the first,
    /// so a runner that starts on the ground makes no landing sound.
    bool previousOnGoundStatus = true;

    /// Plays one footstep, on the ground or not.
    void PlaySoundFootStep();

    void Start() override;
    void Update() override;
    bool HandleMessage(std::string_view message, const MessageArg& arg) override;

private:
    Handle<AudioSource> audio_;
    Handle<PlayerCharacter> character_;
};

}  // namespace dash
