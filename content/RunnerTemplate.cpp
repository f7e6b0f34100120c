#include "content/RunnerTemplate.h"

#include "content/RunnerController.h"
#include "content/sounds/SoundBank.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/physics/Physics.h"
#include "game/player/FootSound.h"
#include "game/player/PlayerCaught.h"
#include "game/player/PlayerCharacter.h"
#include "game/player/PlayerPowerUp.h"
#include "game/player/PlayerStatistics.h"
#include "game/player/PlayerUserControl.h"

namespace dash {

namespace {

GameObject* AddBox(GameObject& parent, const char* name, const Vector3& at, const Vector3& size,
                   MaterialRef material) {
    GameObject* o = CreateGameObject(name, &parent.transform());
    o->transform().SetLocalPosition(at);
    o->transform().SetLocalScale(size);
    auto* renderer = o->AddComponent<MeshRenderer>();
    renderer->mesh = UnitBoxMesh();
    renderer->material = std::move(material);
    return o;
}

void AddBody(GameObject& runner) {
    auto* capsule = runner.AddComponent<CapsuleCollider>();
    capsule->radius = kRunnerRadius;
    capsule->height = kRunnerHeight;
    capsule->center = {0, kRunnerHeight / 2, 0};
    auto* body = runner.AddComponent<Rigidbody>();
    body->mass = 1;
    body->constraints = Rigidbody::FreezeRotation;
    runner.AddComponent<AudioSource>();
    runner.AddComponent<Animator>()->SetController(RunnerController());
}

void AddLooks(GameObject& runner) {
    AddBox(runner, kRunnerBodyName, {0, kRunnerHeight / 2, 0}, {0.5f, kRunnerHeight, 0.3f},
           RunnerNormalMaterial());
    static const MaterialRef glow =
        std::make_shared<Material>(Material{"PowerHand", {1.0f, 0.85f, 0.3f, 1}});
    for (float side : {-1.0f, 1.0f}) {
        GameObject* hand = AddBox(runner, side < 0 ? "PowerHandLeft" : "PowerHandRight",
                                  {side * 0.38f, 0.85f, 0.05f}, {0.22f, 0.22f, 0.22f}, glow);
        hand->tag = "PowerHand";
        hand->SetActive(false);
    }
}

void AddMotor(GameObject& runner) {
    static const PhysicsMaterialRef zeroFriction =
        std::make_shared<PhysicsMaterial>(PhysicsMaterial{0, 0});
    static const PhysicsMaterialRef highFriction =
        std::make_shared<PhysicsMaterial>(PhysicsMaterial{1, 0});
    auto* motor = runner.AddComponent<PlayerCharacter>();
    motor->seJump = sounds::Jump();
    motor->groundCheckMask = kRunnerGroundMask;
    motor->advancedSettings.zeroFrictionMaterial = zeroFriction;
    motor->advancedSettings.highFrictionMaterial = highFriction;
    auto* feet = runner.AddComponent<FootSound>();
    feet->clipFootstep = sounds::Footstep();
    feet->clipFootLanding = sounds::Landing();
}

/// The player's input, capture, the power-up and the score rate.
void AddControls(GameObject& runner) {
    runner.AddComponent<PlayerUserControl>();
    runner.AddComponent<PlayerCaught>();
    auto* powerUp = runner.AddComponent<PlayerPowerUp>();
    powerUp->clipPowerUp = MakeClip("se_powerup", 0.6f);
    powerUp->matNornal = RunnerNormalMaterial();
    powerUp->matPowerUp = RunnerPowerUpMaterial();
    if (Transform* body = runner.transform().Find(kRunnerBodyName))
        powerUp->playerRenderer = body->gameObject().GetComponent<MeshRenderer>();
    runner.AddComponent<PlayerStatistics>();
}

}  // namespace

MaterialRef RunnerNormalMaterial() {
    static const MaterialRef m =
        std::make_shared<Material>(Material{"RunnerNormal", {0.2f, 0.45f, 0.85f, 1}});
    return m;
}

MaterialRef RunnerPowerUpMaterial() {
    static const MaterialRef m =
        std::make_shared<Material>(Material{"RunnerPowerUp", {1.0f, 0.35f, 0.2f, 1}});
    return m;
}

void BuildRunner(GameObject& runner) {
    runner.tag = "Player";
    AddBody(runner);
    AddLooks(runner);
    AddMotor(runner);
    AddControls(runner);
}

TemplateRef RunnerTemplate() {
    static const TemplateRef runner =
        std::make_shared<ObjectTemplate>(ObjectTemplate{"Player", BuildRunner});
    return runner;
}

}  // namespace dash
