/*
 * Assembles the runner from code: BuildRunner tags the object and lets four helpers add the
 * physical body, the visible figure, the motor and the controls. Materials live in function
 * statics, made on first use and shared by all runners. RunnerTemplate wraps the same BuildRunner,
 * so both ways of making a runner give the same result.
 */
#include "content/RunnerTemplate.h"

#include "content/RunnerController.h"
#include "content/figures/HumanFigure.h"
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

// Position and size are local to the parent. No collider is added, so such a part never widens the
// runner's capsule.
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
    // The origin is at the feet, so the centre lies at half the height: 0.9 up, with the capsule
    // reaching from 0 to 1.8.
    capsule->center = {0, kRunnerHeight / 2, 0};
    auto* body = runner.AddComponent<Rigidbody>();
    body->mass = 1;
    body->constraints = Rigidbody::FreezeRotation;
    runner.AddComponent<AudioSource>();
    runner.AddComponent<Animator>()->SetController(RunnerController());
}

void AddLooks(GameObject& runner) {
    static const MaterialRef visor = [] {
        auto m = std::make_shared<Material>("RunnerVisor", Color{0.85f, 0.95f, 1, 1});
        m->emission = {0.5f, 0.6f, 0.7f, 1};
        return m;
    }();
    // Created under the shared name constant because AddControls later finds this child by it.
    GameObject* body = CreateGameObject(kRunnerBodyName, &runner.transform());
    HumanFigure* figure = AddHumanFigure(*body, RunnerNormalMaterial(), visor);
    // Glowing fists, shown during a power-up; the figure keeps them at its hands.
    static const MaterialRef glow = [] {
        auto m = std::make_shared<Material>("PowerHand", Color{1.0f, 0.85f, 0.3f, 1});
        m->emission = {1.0f, 0.7f, 0.2f, 1};
        m->unlit = true;
        return m;
    }();
    for (float side : {-1.0f, 1.0f}) {
        // `side` mirrors the pair: x is -0.38 for the left fist and 0.38 for the right.
        GameObject* hand = AddBox(runner, side < 0 ? "PowerHandLeft" : "PowerHandRight",
                                  {side * 0.38f, 0.85f, 0.05f}, {0.2f, 0.2f, 0.2f}, glow);
        // Replaces the box mesh with a rounded one but keeps the 0.2 scale that AddBox set.
        hand->GetComponent<MeshRenderer>()->mesh = CapsuleMesh(0.5f, 1, 8);
        hand->GetComponent<MeshRenderer>()->castShadows = false;
        // The names differ by side, so the common tag is what lets both fists be found together.
        hand->tag = "PowerHand";
        hand->SetActive(false);
        figure->AttachToHand(*hand, side < 0 ? HumanFigure::Hand::Left : HumanFigure::Hand::Right);
    }
}

void AddMotor(GameObject& runner) {
    // The two materials differ only in their first value, 0 against 1. All runners share them, so
    // editing one for a single runner would change the others too.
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
    powerUp->clipPowerUp = sounds::CrystalPickUp();
    // These are the same material objects AddLooks starts from, so putting the normal one back
    // after a power-up restores the original look exactly.
    powerUp->matNornal = RunnerNormalMaterial();
    powerUp->matPowerUp = RunnerPowerUpMaterial();
    // Needs the child made by AddLooks; without it `playerRenderer` is simply not assigned.
    if (Transform* body = runner.transform().Find(kRunnerBodyName))
        powerUp->playerRenderer = body->gameObject().GetComponent<MeshRenderer>();
    runner.AddComponent<PlayerStatistics>();
}

}  // namespace

// Returns one shared object: to change a single runner's look, give its renderer another material
// and leave this one's colour alone.
MaterialRef RunnerNormalMaterial() {
    static const MaterialRef m =
        std::make_shared<Material>(Material{"RunnerNormal", {0.2f, 0.45f, 0.85f, 1}});
    return m;
}

MaterialRef RunnerPowerUpMaterial() {
    // Gold with a glow of its own: seen from far off, and unlike a red chaser.
    static const MaterialRef m = [] {
        auto made = std::make_shared<Material>("RunnerPowerUp", Color{1.0f, 0.78f, 0.25f, 1});
        made->emission = {0.45f, 0.3f, 0.05f, 1};
        return made;
    }();
    return m;
}

// AddLooks has to run before AddControls, which looks up the body child. Call this once per
// object, since a second call would add another body and another pair of fists.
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
