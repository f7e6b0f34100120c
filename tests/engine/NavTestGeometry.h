// Small navmesh fixtures: an engine with a NavMeshSystem writing its cache to a
// directory of its own. Geometry comes from AddGround/AddBox (engine/nav/NavMesh.h).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "TestScene.h"
#include "engine/nav/NavMeshSystem.h"

namespace dash::test {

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
