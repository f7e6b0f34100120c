// Fixture for chaser tests: the walled yard of WorldTest with a runner (tag
// "Player", a bare object unless a test gives it more), a spawn cloud over
// the yard and a match controller whose isPlaying the tests switch (its own
// start sequence is stopped).
#pragma once

#include "WorldFixture.h"
#include "content/HunterTemplates.h"
#include "engine/anim/Animator.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/chasers/Hunter.h"
#include "game/chasers/HunterAILeg.h"
#include "game/chasers/HunterLeg.h"
#include "game/match/GameController.h"
#include "game/world/SpawnCloud.h"

namespace dash::test {

class ChaserTest : public WorldTest {
protected:
    /// The yard (plus `extra`), a runner at `runnerAt`, a cloud over the yard
    /// and a match controller; one frame runs, so everything has started.
    void LoadChaserYard(Vector3 runnerAt, const std::function<void(Scene&)>& extra = {}) {
        LoadYard(extra);
        runner = CreateGameObject("Player");
        runner->tag = "Player";
        runner->transform().SetPosition(runnerAt);
        GameObject* cloudObject = CreateGameObject("SpawnCloud");
        cloudObject->transform().SetPosition({20, 30, 20});
        cloudObject->transform().SetLocalScale({38, 1, 38});
        cloud = cloudObject->AddComponent<SpawnCloud>();
        cloud->sizeStepWide = 2;
        game = CreateGameObject("GameController")->AddComponent<GameController>();
        Frames(1);
        game->StopAllSequences();  // play starts when a test says so
    }
    /// A chaser from the play scene's template, started (one frame runs).
    GameObject* AddHunter(Vector3 at, Quaternion rotation = kIdentity) {
        GameObject* h = Instantiate(*HunterTemplate(), at, rotation);
        Frames(1);
        return h;
    }
    /// A bare motor: rigid body, capsule, the chasers' animator, audio source
    /// and HunterLeg with its default settings; no agent, no driver.
    HunterLeg* AddMotor(Vector3 at, Quaternion rotation = kIdentity) {
        GameObject* o = CreateGameObject("Motor");
        o->transform().SetPositionAndRotation(at, rotation);
        SceneManager::BeginBatch();
        o->AddComponent<Rigidbody>();
        auto* capsule = o->AddComponent<CapsuleCollider>();
        capsule->center = {0, 0.9f, 0};
        capsule->radius = 0.35f;
        capsule->height = 1.8f;
        o->AddComponent<Animator>()->SetController(ChaserController());
        o->AddComponent<AudioSource>();
        auto* leg = o->AddComponent<HunterLeg>();
        leg->seJump = MakeClip("jump", 0.3f);
        SceneManager::EndBatch();
        return leg;
    }
    /// A chaser body with its motor and driver, and of the other chaser
    /// components only `Extra`; the test sets the target. One frame runs.
    template <class... Extra>
    HunterAILeg* AddDriven(Vector3 at, Quaternion rotation = kIdentity) {
        SceneManager::BeginBatch();
        GameObject* o = CreateGameObject("Driven");
        o->tag = "Hunter";
        o->transform().SetPositionAndRotation(at, rotation);
        BuildChaserBody(*o);
        o->AddComponent<HunterLeg>()->m_GroundCheckDistance = 0.45f;
        auto* driver = o->AddComponent<HunterAILeg>();
        (o->AddComponent<Extra>(), ...);
        SceneManager::EndBatch();
        Frames(1);
        return driver;
    }
    GameObject* AddMarker(Vector3 at) {
        GameObject* m = CreateGameObject("Marker");
        m->transform().SetPosition(at);
        return m;
    }
    void Play(bool on) { game->isPlaying = on; }

    GameObject* runner = nullptr;
    SpawnCloud* cloud = nullptr;
    GameController* game = nullptr;
};

}  // namespace dash::test
