// Fixture for camera tests: physics and input on an empty scene, a runner
// (tag "Player", a rigid body without gravity and a capsule) and camera rigs
// of the play scene's shape: rig -> pivot (1.8 up) -> camera (6 behind).
#pragma once

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/VirtualInput.h"
#include "engine/physics/Physics.h"

namespace dash::test {

class CameraTest : public ::testing::Test {
protected:
    static constexpr float kPivotHeight = 1.8f;
    static constexpr float kCameraDistance = 6;

    void SetUp() override {
        Log::Clear();
        PlayerPrefs::Reset();
        engine.System<InputSystem>();
        engine.System<PhysicsSystem>();
        SceneManager::RegisterBuilder("Cameras", [](Scene&) {});
        SceneManager::LoadScene("Cameras");
        engine.ProcessLoads();
    }
    void TearDown() override {
        PlayerPrefs::Reset();
        Time::SetTimeScale(1);
    }

    /// The runner at `position` facing `yaw` degrees, moving at `velocity`.
    GameObject* AddRunner(Vector3 position = {0, 0, 0}, float yaw = 0,
                          Vector3 velocity = {0, 0, 0}) {
        GameObject* runner = CreateGameObject("Player");
        runner->tag = "Player";
        runner->transform().SetPositionAndRotation(position, Euler(0, yaw, 0));
        runner->AddComponent<CapsuleCollider>()->center = {0, 0.9f, 0};
        auto* body = runner->AddComponent<Rigidbody>();
        body->useGravity = false;
        body->SetVelocity(velocity);
        return runner;
    }
    /// A rig at `position` facing `yaw`, with its pivot and camera, and `Rig` on it.
    template <class Rig>
    Rig* AddRig(Vector3 position = {0, 0, 0}, float yaw = 0) {
        GameObject* rig = CreateGameObject("Rig");
        rig->transform().SetPositionAndRotation(position, Euler(0, yaw, 0));
        GameObject* pivot = CreateGameObject("Pivot", &rig->transform());
        pivot->transform().SetLocalPosition({0, kPivotHeight, 0});
        GameObject* camera = CreateGameObject("Camera", &pivot->transform());
        camera->tag = "MainCamera";
        camera->transform().SetLocalPosition({0, 0, -kCameraDistance});
        return rig->AddComponent<Rig>();
    }
    void Frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) engine.RunFrame(dt);
    }

    Engine engine;
};

/// The yaw of `t` in degrees, -180..180.
inline float Yaw(const Transform& t) {
    float y = t.eulerAngles().y;
    return y > 180 ? y - 360 : y;
}
/// The local pitch of `t` in degrees, -180..180 (positive looks down).
inline float LocalPitch(const Transform& t) {
    float x = t.localEulerAngles().x;
    return x > 180 ? x - 360 : x;
}

}  // namespace dash::test
