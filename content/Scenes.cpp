// Registers every scene builder and makes the engine systems the scenes need.
#include "content/Scenes.h"

#include "content/cities/CityScene.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/Physics.h"
#include "engine/ui/PointerEvents.h"

namespace dash {

void RegisterScenes() {
    // The services the scenes' components need, before anything loads:
    // the navmesh is built when the first scene with a city arrives.
    Engine& engine = Engine::Get();
    engine.System<InputSystem>();
    engine.System<UiSystem>();
    engine.System<PhysicsSystem>();
    engine.System<NavMeshSystem>();
    engine.System<AnimatorSystem>();
    SceneManager::RegisterBuilder("Field", BuildFieldScene);
    SceneManager::RegisterBuilder("Main", BuildMainScene);
    SceneManager::RegisterBuilder("Loading", [](Scene& s) { BuildLoadingScene(s); });
    RegisterCityScenes();
}

}  // namespace dash
