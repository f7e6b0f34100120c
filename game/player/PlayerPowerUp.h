// The runner's one weapon. Touching a crystal (tag "Crystal") removes it,
// scores 1000 and powers the runner up for 10 seconds: the "PowerHand"
// objects show, the body takes the power-up material and the HUD's gauge
// counts the time down. While powered up, the start of a contact with a
// chaser (tag "Hunter") fires "Attack", scores 10000 and knocks the chaser
// down; capture (PlayerCaught) does not happen meanwhile. A new crystal
// restarts the 10 seconds. The countdown runs whether the match is in play
// or not; the score only counts in play.
#pragma once

#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

namespace dash {

class Animator;

class PlayerPowerUp : public Component {
public:
    static constexpr float kPowerUpSeconds = 10;
    static constexpr float kCrystalScore = 1000;
    static constexpr float kKnockDownScore = 10000;
    /// The chaser's knock-down is reached by this message (KyleDead handles it).
    static constexpr const char* kKnockDownMessage = "DoDeath";

    ClipRef clipPowerUp;                  ///< played once at each pick-up
    MaterialRef matNornal;                ///< the body outside a power-up
    MaterialRef matPowerUp;               ///< the body during a power-up
    Handle<MeshRenderer> playerRenderer;  ///< the body whose material is swapped
    float powerUpTime = 0;                ///< seconds left; 0 when not powered up
    bool isPowerUp = false;               ///< read by PlayerCaught
    /// Every "PowerHand" object (hidden ones too), found before the first frame.
    std::vector<Handle<GameObject>> powerHands;

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const Collision& collision) override;

    /// Starts or restarts a power-up of kPowerUpSeconds.
    void EnablePowerUp();
    /// Ends the power-up and shows the normal state (gauge 0).
    void ResetPowerUp();

private:
    void ShowPowerHands(bool on);
    static void SetGauge(float seconds);

    Handle<Animator> anim_;
    Handle<AudioSource> audio_;
};

}  // namespace dash
