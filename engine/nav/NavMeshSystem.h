// The navigation service: builds or loads the navmesh when scenes load and moves
// the NavMeshAgents each frame.
//
// After the scene loads of a frame, OnScenesLoaded gathers the static, non-trigger
// colliders of the loaded scenes, hashes them with the build settings and loads the
// cached mesh of that key, or builds it (and writes the cache). Tests and tools can
// hand triangles to Build() directly. AfterUpdate runs the crowd and places the agents.
//
//   Engine::Get().System<NavMeshSystem>().SetCacheDirectory("/tmp/dash-cache");
#pragma once

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/nav/NavMesh.h"

namespace dash {

class NavWorld;

class NavMeshSystem : public EngineSystem {
public:
    NavMeshSystem();
    ~NavMeshSystem() override;

    /// Where cache files go. Empty: $DASH_CACHE_DIR, else the application's cache
    /// folder (Application::cachePath()). Checked at the next build or
    /// PrepareCacheDirectory(); when no directory can be written, meshes are built in
    /// memory only (logged once).
    void SetCacheDirectory(const std::string& path);
    /// Picks the cache directory now: creates it when missing and writes (then removes)
    /// a probe file to check that it takes files. Kept until SetCacheDirectory; empty
    /// when none is writable.
    const std::string& PrepareCacheDirectory();
    /// The directory the last PrepareCacheDirectory() or build picked, without touching
    /// the disk; empty before that, or when none was writable.
    const std::string& cacheDirectory() const;

    const NavMeshBuildSettings& settings() const;
    /// Applies to the next build.
    void SetSettings(const NavMeshBuildSettings& settings);

    /// Builds the mesh of `input`, or loads it from the cache file `<cacheName>.navmesh`
    /// when that holds the same key. Agents are placed again on the new mesh.
    /// An input without walkable triangles leaves no mesh.
    void Build(const NavMeshInput& input, const std::string& cacheName = "navmesh");
    /// Drops the mesh (agents stay registered, off the mesh).
    void Clear();

    void OnScenesLoaded() override;
    void AfterUpdate(float dt) override;

    NavWorld& world() { return *world_; }

private:
    std::unique_ptr<NavWorld> world_;
};

}  // namespace dash
