// Small navmesh fixtures: triangles for ground quads and closed boxes, and an engine
// with a NavMeshSystem writing its cache to a directory of its own.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "TestScene.h"
#include "engine/nav/NavMeshSystem.h"

namespace dash::test {

/// Adds the quad a b c d (in order around it) facing `outward`.
inline void AddQuad(NavMeshInput& in, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 outward) {
    if (glm::dot(glm::cross(b - a, c - a), outward) < 0) std::swap(b, d);
    int base = static_cast<int>(in.vertices.size());
    in.vertices.insert(in.vertices.end(), {a, b, c, d});
    in.indices.insert(in.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

/// A flat ground quad at height y over [x0, x1] x [z0, z1], facing up.
inline void AddGround(NavMeshInput& in, float x0, float z0, float x1, float z1, float y = 0) {
    AddQuad(in, {x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}, vec3::up);
}

/// A closed box from `lo` to `hi`, every face outward.
inline void AddBox(NavMeshInput& in, Vector3 lo, Vector3 hi) {
    const float x0 = lo.x, y0 = lo.y, z0 = lo.z, x1 = hi.x, y1 = hi.y, z1 = hi.z;
    AddQuad(in, {x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}, {0, 1, 0});
    AddQuad(in, {x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}, {0, -1, 0});
    AddQuad(in, {x0, y0, z0}, {x0, y1, z0}, {x0, y1, z1}, {x0, y0, z1}, {-1, 0, 0});
    AddQuad(in, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}, {1, 0, 0});
    AddQuad(in, {x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}, {0, 0, -1});
    AddQuad(in, {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}, {0, 0, 1});
}

/// An engine with an empty scene and a navmesh cache in a fresh directory.
class NavTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        cacheDir = std::filesystem::path(::testing::TempDir()) /
                   ("dashnav-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(cacheDir);
        nav().SetCacheDirectory(cacheDir.string());
    }
    void TearDown() override { std::filesystem::remove_all(cacheDir); }
    NavMeshSystem& nav() { return engine.System<NavMeshSystem>(); }

    std::filesystem::path cacheDir;
};

}  // namespace dash::test
