// Scenes, the scene manager, finds, creation and destruction of objects.
//
// A Scene owns its objects. Scenes are built by code: register a builder per
// name, then LoadScene(name) (carried out at the end of the frame). Finds
// look through every loaded scene, the survivors' scene included, and see
// only active objects unless asked otherwise.
//
// Who owns what: a Scene its objects (in creation order) and its roots (in
// hierarchy order); SceneManager the builders, the loaded scenes, the
// survivors' scene, the pending loads and the unload subscribers. What the
// components go through (Awake batches, Start, the frame's hooks, the
// destroy queue) is the Lifecycle's (Lifecycle.h), owned by the Engine.
//
//   SceneManager::RegisterBuilder("Field", BuildField);
//   SceneManager::LoadScene("Field");
//   GameObject* player = FindWithTag("Player");
//   Destroy(obj, 1.0f);                       // 1 s of game time later
//   Instantiate(*hunterTemplate, p, rot, folder);
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"

namespace dash {

class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    /// A new active object at the origin, a root unless `parent` is given.
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    const std::vector<GameObject*>& rootObjects() const { return roots_; }
    size_t objectCount() const { return objects_.size(); }
    /// Every object in creation order (not hierarchy order).
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    /// Visits objects depth first in hierarchy order; `fn` returns false to stop.
    /// Returns false when stopped.
    bool ForEachInHierarchy(const std::function<bool(GameObject&)>& fn,
                            bool includeInactive = false) const;

private:
    friend class SceneManager;                       // unloads scenes
    friend class Transform;                          // keeps the roots
    friend class Lifecycle;                          // frees destroyed objects
    friend void DontDestroyOnLoad(GameObject* obj);  // moves trees out
    void AddRoot(GameObject* obj);
    void RemoveRoot(GameObject* obj);
    /// Moves `root` and its descendants into `target`.
    void MoveTree(GameObject* root, Scene& target);
    /// Takes a destroyed object out of the roots and frees it.
    void Release(GameObject& obj);
    void DestroyAll();

    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
};

enum class LoadSceneMode { Single, Additive };

using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
public:
    static constexpr const char* kSurvivorsSceneName = "DontDestroyOnLoad";

    /// Builders belong to the current Engine: register them after making it.
    static void RegisterBuilder(const std::string& name, SceneBuilder builder);
    static bool HasBuilder(std::string_view name);
    /// Asks for a load; carried out at the end of the frame, or at once (in
    /// the same step) when asked while a scene is being built. An unknown
    /// name is logged and ignored.
    static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    /// The first scene of the latest single load (where new objects go).
    static Scene* GetActiveScene();
    /// Loaded scenes in load order (the survivors' scene not included).
    static std::vector<Scene*> loadedScenes();
    static Scene* GetSceneByName(std::string_view name);
    static Scene& survivorsScene();

    /// Called with each unloaded scene after its objects are gone.
    static int SubscribeSceneUnloaded(std::function<void(const Scene&)> handler);
    static void UnsubscribeSceneUnloaded(int id);

    /// While building (a scene or a template), Awake waits for the batch end.
    static void BeginBatch();
    static void EndBatch();
    static bool building();

private:
    friend class Engine;  // makes, loads and ends the scenes
    static void Reset();
    static void Shutdown();
    /// Carries out pending loads; `unloading` sees each scene before its
    /// objects go. Returns true when any scene was loaded.
    static bool ProcessLoads(const std::function<void(Scene&)>& unloading);
};

// ---- Finds (active objects of every loaded scene) ------------------------

GameObject* Find(std::string_view name);
GameObject* FindWithTag(std::string_view tag);
std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
/// Visits every object of every loaded scene in hierarchy order.
void ForEachObject(const std::function<bool(GameObject&)>& fn, bool includeInactive = false);

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    T* found = nullptr;
    ForEachObject(
        [&](GameObject& o) {
            found = o.GetComponent<T>();
            return found == nullptr;
        },
        includeInactive);
    return found;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    ForEachObject(
        [&](GameObject& o) {
            o.GetComponents(out);
            return true;
        },
        includeInactive);
    return out;
}

// ---- Creation and destruction ---------------------------------------------

/// A new empty object in the active scene (or under `parent`, in its scene).
GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);

/// A named factory for an object with its components and settings.
struct ObjectTemplate {
    std::string name;
    /// Adds the components and children. The root's placement is already set.
    std::function<void(GameObject&)> build;
};
using TemplateRef = std::shared_ptr<const ObjectTemplate>;

/// Builds a copy of `tmpl` at the given world placement, under `parent` when
/// given (keeping the world placement). Its components wake after the build.
GameObject* Instantiate(const ObjectTemplate& tmpl, const Vector3& position,
                        const Quaternion& rotation, Transform* parent = nullptr);

/// Destroys `obj` and its children at the end of the frame, or `delay`
/// seconds of game time later. A null object is ignored.
void Destroy(GameObject* obj, float delay = 0);
void Destroy(Component* component);
/// Moves the object's root to the survivors' scene, out of reach of loads.
void DontDestroyOnLoad(GameObject* obj);

}  // namespace dash
