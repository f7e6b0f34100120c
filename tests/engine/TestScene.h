// A small fixture for engine tests: an Engine and an empty loaded scene;
// and a comparison of vectors, axis by axis.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace dash::test {

inline void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::Clear();
        SceneManager::RegisterBuilder("Test", [](Scene&) {});
        SceneManager::LoadScene("Test");
        engine.ProcessLoads();
    }
    void Frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) engine.RunFrame(dt);
    }
    Engine engine;
};

}  // namespace dash::test
