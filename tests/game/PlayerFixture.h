// Fixture for the runner's components: a small physics yard (a road tagged
// "Road" and a lawn tagged "Ground", both with their tops at y = 0, and an
// untagged building whose roof is at y = 4), a match controller the test puts
// in play, a HUD with the power-up gauge, and runners: a bare body with the
// components a test asks for, or the real template.
// Frames are one physics step (0.02 s) long unless a test says otherwise.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "content/RunnerTemplate.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Widgets.h"
#include "game/match/CanvasController.h"
#include "game/match/GameController.h"

namespace dash::test {

inline GameObject* AddBox(const char* name, Vector3 center, Vector3 size,
                          const char* tag = "Untagged") {
    GameObject* o = CreateGameObject(name);
    o->tag = tag;
    o->transform().SetPosition(center);
    o->transform().SetLocalScale(size);
    o->AddComponent<BoxCollider>();
    return o;
}

/// Sets its body's horizontal velocity every physics step: keeps a contact
/// with whatever stands in the way.
class Pusher : public Component {
public:
    Vector3 velocity{0, 0, 0};
    void FixedUpdate() override {
        if (auto* body = gameObject().GetComponent<Rigidbody>()) {
            Vector3 v = body->velocity();
            body->SetVelocity({velocity.x, v.y, velocity.z});
        }
    }
};

class PlayerTest : public ::testing::Test {
public:
    static constexpr double kStep = 0.02;
    static constexpr float kRoofTop = 4;
    static constexpr Vector3 kRoofCentre{20, kRoofTop, 0};  ///< a point on the roof
    static constexpr Vector3 kLawnCentre{-20, 0, 0};        ///< a point on the lawn

protected:
    void SetUp() override {
        Log::Clear();
        engine.System<PhysicsSystem>();
        engine.System<AnimatorSystem>();
        SceneManager::RegisterBuilder("Yard", [](Scene&) {
            AddBox("Road", {0, -0.5f, 0}, {30, 1, 30}, "Road");
            AddBox("Lawn", {-25, -0.5f, 0}, {20, 1, 30}, "Ground");
            AddBox("Roof", {20, kRoofTop / 2, 0}, {8, kRoofTop, 8});
            GameObject* controller = CreateGameObject("GameController");
            controller->AddComponent<GameController>();
            GameObject* canvas = CreateGameObject("Canvas");
            auto* hud = canvas->AddComponent<CanvasController>();
            GameObject* gauge = CreateGameObject("SliderLife", &canvas->transform());
            auto* slider = gauge->AddComponent<Slider>();
            slider->maxValue = 10;
            hud->sliderLife = slider;
        });
        SceneManager::LoadScene("Yard");
        engine.ProcessLoads();
    }

    /// A runner (tag "Player") with its feet at `at`: capsule, body of mass 1
    /// with rotation frozen, audio source; `add` adds the components under test.
    GameObject* MakeRunner(Vector3 at, const std::function<void(GameObject&)>& add = {}) {
        SceneManager::BeginBatch();
        GameObject* r = CreateGameObject("Player");
        r->tag = "Player";
        r->transform().SetPosition(at);
        auto* capsule = r->AddComponent<CapsuleCollider>();
        capsule->radius = 0.3f;
        capsule->height = 1.8f;
        capsule->center = {0, 0.9f, 0};
        auto* body = r->AddComponent<Rigidbody>();
        body->constraints = Rigidbody::FreezeRotation;
        r->AddComponent<AudioSource>();
        if (add) add(*r);
        SceneManager::EndBatch();
        return r;
    }

    /// A runner from the real template, feet at `at`, facing +z.
    GameObject* MakeTemplateRunner(Vector3 at) {
        return Instantiate(*RunnerTemplate(), at, kIdentity);
    }
    /// The camera tagged "MainCamera" at `at` with Euler angles `euler` (degrees).
    GameObject* MakeCamera(Vector3 at, Vector3 euler) {
        GameObject* cam = CreateGameObject("MainCamera");
        cam->tag = "MainCamera";
        cam->transform().SetPosition(at);
        cam->transform().SetEulerAngles(euler);
        return cam;
    }

    void Frames(int n, double dt = kStep) {
        for (int i = 0; i < n; ++i) engine.RunFrame(dt);
    }
    GameController& game() { return *GameController::instance.Get(); }
    /// Runs the first frame (every Start) and puts the match in play.
    void StartPlaying() {
        Frames(1);
        game().isPlaying = true;
    }
    float Gauge() { return CanvasController::instance->sliderLife->value(); }

    Engine engine;
};

}  // namespace dash::test
