// Fixture for the runner's own components: physics and animation on a flat
// 200 x 200 ground (top at y = 0), and runners built from the real template.
// A driver hands a move to the motor every physics step, as the player input does.
#pragma once

#include <gtest/gtest.h>

#include "content/RunnerTemplate.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "game/player/PlayerCharacter.h"
#include "game/player/PlayerUserControl.h"

namespace dash::test {

class MoveDriver : public Component {
public:
    PlayerCharacter* motor = nullptr;
    Vector3 move{0, 0, 0};
    bool crouch = false;
    bool jump = false;  ///< handed over in the next physics step, then cleared
    Vector3 lookPos{0, 1.6f, 100};
    /// It stands in for the player input, which it switches off.
    void Start() override {
        if (auto* input = gameObject().GetComponent<PlayerUserControl>()) input->SetEnabled(false);
    }
    void FixedUpdate() override {
        motor->Move(move, crouch, jump, lookPos);
        jump = false;
    }
};

class RunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::Clear();
        engine.System<PhysicsSystem>();
        engine.System<AnimatorSystem>();
        SceneManager::RegisterBuilder("Yard", [](Scene& s) {
            GameObject* ground = s.CreateObject("Ground");
            ground->tag = "Ground";
            ground->transform().SetPosition({0, -0.5f, 0});
            ground->transform().SetLocalScale({200, 1, 200});
            ground->AddComponent<BoxCollider>();
        });
        SceneManager::LoadScene("Yard");
        engine.ProcessLoads();
    }
    /// A runner from the template at `at` facing +z, started (one frame run).
    GameObject* AddRunner(const Vector3& at = {0, 0, 0}) {
        GameObject* r = Instantiate(*RunnerTemplate(), at, kIdentity);
        MoveDriver* d = r->AddComponent<MoveDriver>();
        d->motor = r->GetComponent<PlayerCharacter>();
        Frames(1);
        return r;
    }
    static PlayerCharacter& Motor(GameObject* r) { return *r->GetComponent<PlayerCharacter>(); }
    static MoveDriver& Driver(GameObject* r) { return *r->GetComponent<MoveDriver>(); }
    static Animator& Anim(GameObject* r) { return *r->GetComponent<Animator>(); }
    static Rigidbody& Body(GameObject* r) { return *r->GetComponent<Rigidbody>(); }
    void Frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) engine.RunFrame(dt);
    }
    /// Heading in degrees, positive to the right of +z.
    static float Heading(GameObject* r) {
        Vector3 f = r->transform().forward();
        return std::atan2(f.x, f.z) * kRad2Deg;
    }
    static Vector3 Direction(float degreesRightOfForward) {
        float a = degreesRightOfForward * kDeg2Rad;
        return {std::sin(a), 0, std::cos(a)};
    }

    Engine engine;
};

}  // namespace dash::test
