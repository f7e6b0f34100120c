// NavMeshSystem: the glue between scene loads, the navmesh build and the frame.
#include "engine/nav/NavMeshSystem.h"

#include "engine/core/Log.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/Physics.h"

namespace dash {

namespace {

// The static, non-trigger colliders of the loaded scenes as world triangles.
bool CollectSceneGeometry(NavMeshInput& input) {
    input.vertices.clear();
    input.indices.clear();
    Physics::CollectStaticGeometry(input.vertices, input.indices);
    return !input.indices.empty();
}

std::string SceneCacheName() {
    std::string name = "navmesh";
    for (Scene* s : SceneManager::loadedScenes()) name += "-" + s->name();
    return name;
}

}  // namespace

NavWorld* NavWorld::Current() {
    if (!Engine::Exists()) return nullptr;
    NavMeshSystem* system = Engine::Get().FindSystem<NavMeshSystem>();
    return system ? &system->world() : nullptr;
}

NavMeshSystem::NavMeshSystem() : world_(std::make_unique<NavWorld>()) {}
NavMeshSystem::~NavMeshSystem() = default;

void NavMeshSystem::SetCacheDirectory(const std::string& path) {
    world_->SetCacheDirectory(path);
}

const std::string& NavMeshSystem::PrepareCacheDirectory() {
    return world_->PrepareCacheDirectory();
}

const std::string& NavMeshSystem::cacheDirectory() const {
    return world_->cacheDirectory();
}

const NavMeshBuildSettings& NavMeshSystem::settings() const {
    return world_->settings;
}

void NavMeshSystem::SetSettings(const NavMeshBuildSettings& settings) {
    world_->settings = settings;
}

void NavMeshSystem::Build(const NavMeshInput& input, const std::string& cacheName) {
    world_->Build(input, cacheName);
}

void NavMeshSystem::Clear() {
    world_->Clear();
}

void NavMeshSystem::OnScenesLoaded() {
    NavMeshInput input;
    if (!CollectSceneGeometry(input) || input.indices.empty()) {
        // The loaded scenes have nothing to walk on: the old city's mesh must not
        // keep answering.
        if (world_->built()) world_->Clear();
        return;
    }
    if (world_->built() && NavMesh::ComputeKey(input, world_->settings) == world_->key) return;
    world_->Build(input, SceneCacheName());
}

void NavMeshSystem::AfterUpdate(float dt) {
    world_->Step(dt);
}

}  // namespace dash
