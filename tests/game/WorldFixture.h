// Fixture for placement tests: physics and navigation on a small walled
// yard (ground, a block, a roof), with a navmesh cache of its own.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/Physics.h"

namespace dash::test {

inline GameObject* AddStaticBox(Scene& s, const char* name, Vector3 center, Vector3 size,
                                const char* tag = "Untagged") {
    GameObject* o = s.CreateObject(name);
    o->tag = tag;
    o->transform().SetPosition(center);
    o->transform().SetLocalScale(size);
    o->AddComponent<BoxCollider>();
    return o;
}

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::Clear();
        cacheDir = std::filesystem::temp_directory_path() /
                   ("dash-world-test-" + std::to_string(::getpid()));
        engine.System<PhysicsSystem>();
        engine.System<NavMeshSystem>().SetCacheDirectory(cacheDir.string());
    }
    void TearDown() override { std::filesystem::remove_all(cacheDir); }

    /// Ground 40 x 40 centred on (20, 0, 20) (top at 0), tagged "Ground", and
    /// whatever `extra` adds; the navmesh is built when the scene loads.
    void LoadYard(const std::function<void(Scene&)>& extra = {}) {
        SceneManager::RegisterBuilder("Yard", [extra](Scene& s) {
            AddStaticBox(s, "Ground", {20, -0.5f, 20}, {40, 1, 40}, "Ground");
            if (extra) extra(s);
        });
        SceneManager::LoadScene("Yard");
        engine.ProcessLoads();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.RunFrame(1.0 / 60);
    }

    Engine engine;
    std::filesystem::path cacheDir;
};

}  // namespace dash::test
