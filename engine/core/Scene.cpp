/*
 * Holds scenes and their objects, and carries out the loading, finding, moving and destroying of
 * them. LoadScene only queues a request; ProcessLoads later unloads what must go, adds the new
 * scene and runs its builder inside a Lifecycle batch. All manager state sits in one ManagerState,
 * with the survivors' scene kept apart from the loaded ones so that loads pass it by. An object is
 * owned by its scene's objects_, while roots_ holds plain pointers that must be dropped when the
 * object goes or moves.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <map>

#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"

namespace dash {

// ---- Scene --------------------------------------------------------------------

Scene::~Scene() {
    DestroyAll();
}

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
    auto obj = std::make_unique<GameObject>(std::move(name));
    GameObject* raw = obj.get();
    raw->scene_ = this;
    objects_.push_back(std::move(obj));
    // Every object starts as a root, even when a parent is given; SetParent then puts it in its
    // place in the hierarchy.
    roots_.push_back(raw);
    if (parent) raw->transform().SetParent(parent, false);
    return raw;
}

void Scene::AddRoot(GameObject* obj) {
    roots_.push_back(obj);
}

void Scene::RemoveRoot(GameObject* obj) {
    std::erase(roots_, obj);
}

// An inactive object hides its whole subtree but returns true, so its siblings are still visited.
// False means `fn` asked to stop, and it ends the walk at every level.
static bool VisitTree(GameObject& o, const std::function<bool(GameObject&)>& fn,
                      bool includeInactive) {
    if (!includeInactive && !o.activeInHierarchy()) return true;
    if (!fn(o)) return false;
    // By index: a visitor may add children.
    const auto& children = o.transform().children();
    for (size_t i = 0; i < children.size(); ++i)
        if (!VisitTree(children[i]->gameObject(), fn, includeInactive)) return false;
    return true;
}

bool Scene::ForEachInHierarchy(const std::function<bool(GameObject&)>& fn,
                               bool includeInactive) const {
    // The size is read again each turn, so a visitor may create roots; those added at the end are
    // visited too.
    for (size_t i = 0; i < roots_.size(); ++i)
        if (!VisitTree(*roots_[i], fn, includeInactive)) return false;
    return true;
}

// The tree is listed in full, inactive objects included, before anything moves. Only ownership
// changes hands: the objects stay at their addresses, so pointers to them remain valid.
void Scene::MoveTree(GameObject* root, Scene& target) {
    std::vector<GameObject*> tree;
    VisitTree(
        *root,
        [&](GameObject& o) {
            tree.push_back(&o);
            return true;
        },
        true);
    for (GameObject* o : tree) {
        auto it =
            std::find_if(objects_.begin(), objects_.end(), [&](auto& p) { return p.get() == o; });
        if (it == objects_.end()) continue;
        target.objects_.push_back(std::move(*it));
        objects_.erase(it);
        o->scene_ = &target;
    }
    // Descendants are not in the root lists, so only the top of the tree needs relisting.
    if (!root->transform().parent()) {
        RemoveRoot(root);
        target.AddRoot(root);
    }
}

// The root entry goes first, because erasing the owner frees `obj` and nothing may read it
// afterwards.
void Scene::Release(GameObject& obj) {
    if (!obj.transform().parent()) RemoveRoot(&obj);
    auto it =
        std::find_if(objects_.begin(), objects_.end(), [&](auto& p) { return p.get() == &obj; });
    if (it != objects_.end()) objects_.erase(it);  // frees the object and its components
}

void Scene::DestroyAll() {
    // Roots in reverse creation order; each takes its children with it.
    if (Lifecycle* lifecycle = Lifecycle::Current())
        while (!roots_.empty()) lifecycle->DestroyNow(*roots_.back());
    // The loop above ends only because DestroyNow takes each root off the list. Without a
    // Lifecycle it is skipped, and the objects are simply freed here.
    roots_.clear();
    objects_.clear();
}

// ---- SceneManager ---------------------------------------------------------------

namespace {
struct ManagerState {
    std::map<std::string, SceneBuilder, std::less<>> builders;
    std::vector<std::unique_ptr<Scene>> scenes;  // loaded, in load order
    std::unique_ptr<Scene> survivors = std::make_unique<Scene>(SceneManager::kSurvivorsSceneName);
    // Points into `scenes` without owning; null when no scene is loaded.
    Scene* active = nullptr;

    struct LoadRequest {
        std::string name;
        LoadSceneMode mode;
    };
    std::vector<LoadRequest> loads;
    bool loading = false;

    std::vector<std::pair<int, std::function<void(const Scene&)>>> unloadHandlers;
    int nextHandlerId = 1;
};

// Gives access without creating the state, so Shutdown and the flat finds can tell that there is
// none. State() creates it on first use.
std::unique_ptr<ManagerState>& Slot() {
    static std::unique_ptr<ManagerState> slot;
    return slot;
}

ManagerState& State() {
    auto& slot = Slot();
    if (!slot) slot = std::make_unique<ManagerState>();
    return *slot;
}
}  // namespace

void SceneManager::Reset() {
    // A new engine starts clean, scene builders included.
    Shutdown();
    // Shutdown leaves builders and unload handlers in place; replacing the state is what drops
    // them.
    Slot() = std::make_unique<ManagerState>();
}

// Pending loads are dropped, then scenes go newest first and the survivors last. Unload handlers
// are not called on this path.
void SceneManager::Shutdown() {
    auto& slot = Slot();
    if (!slot) return;
    ManagerState& s = *slot;
    s.loads.clear();
    while (!s.scenes.empty()) {
        s.scenes.back()->DestroyAll();
        s.scenes.pop_back();
    }
    s.survivors->DestroyAll();
    s.active = nullptr;
}

void SceneManager::RegisterBuilder(const std::string& name, SceneBuilder builder) {
    State().builders[name] = std::move(builder);
}

bool SceneManager::HasBuilder(std::string_view name) {
    return State().builders.find(name) != State().builders.end();
}

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    // Checked when asked, which lets ProcessLoads use the builder it looks up without testing for
    // a missing one.
    if (!HasBuilder(name)) {
        Log::Info("Scene '{}' couldn't be loaded because it has not been added to the build", name);
        return;
    }
    State().loads.push_back({name, mode});
}

Scene* SceneManager::GetActiveScene() {
    return State().active;
}

std::vector<Scene*> SceneManager::loadedScenes() {
    std::vector<Scene*> out;
    for (auto& sc : State().scenes) out.push_back(sc.get());
    return out;
}

Scene* SceneManager::GetSceneByName(std::string_view name) {
    for (auto& sc : State().scenes)
        if (sc->name() == name) return sc.get();
    return nullptr;
}

Scene& SceneManager::survivorsScene() {
    return *State().survivors;
}

int SceneManager::SubscribeSceneUnloaded(std::function<void(const Scene&)> handler) {
    ManagerState& s = State();
    s.unloadHandlers.emplace_back(s.nextHandlerId, std::move(handler));
    return s.nextHandlerId++;
}

void SceneManager::UnsubscribeSceneUnloaded(int id) {
    std::erase_if(State().unloadHandlers, [id](auto& h) { return h.first == id; });
}

void SceneManager::BeginBatch() {
    Lifecycle::Get().BeginBatch();
}

void SceneManager::EndBatch() {
    Lifecycle::Get().EndBatch();
}

bool SceneManager::building() {
    return Lifecycle::Get().building();
}

// Requests run in the order asked, including those a builder adds meanwhile. With Single "A" then
// Additive "B" queued, A replaces all loaded scenes and becomes active, then B joins and A stays
// active.
bool SceneManager::ProcessLoads(const std::function<void(Scene&)>& unloading) {
    ManagerState& s = State();
    if (s.loading) return false;  // a load asked for while building joins the running step
    bool any = false;
    s.loading = true;
    while (!s.loads.empty()) {
        // Copied and removed before the build, since a builder that calls LoadScene grows this
        // vector and could invalidate a reference into it.
        ManagerState::LoadRequest req = s.loads.front();
        s.loads.erase(s.loads.begin());
        if (req.mode == LoadSceneMode::Single) {
            // Unload every loaded scene, newest first.
            while (!s.scenes.empty()) {
                // Off the list before its objects go, so finds made during the unload no longer
                // see this scene.
                std::unique_ptr<Scene> old = std::move(s.scenes.back());
                s.scenes.pop_back();
                unloading(*old);
                old->DestroyAll();
                s.active = nullptr;
                auto handlers = s.unloadHandlers;  // a handler may unsubscribe itself
                // The scene has no objects left but still has its name. It is freed at the end of
                // this turn, so a handler must not keep the reference.
                for (auto& [id, fn] : handlers) fn(*old);
            }
        }
        auto builder = s.builders.find(req.name);
        s.scenes.push_back(std::make_unique<Scene>(req.name));
        Scene* scene = s.scenes.back().get();
        // An additive scene becomes active only when there is no active one.
        if (req.mode == LoadSceneMode::Single || !s.active) s.active = scene;
        // The scene is already listed, so finds made by the builder see its objects; their Awake
        // waits for EndBatch.
        BeginBatch();
        builder->second(*scene);
        EndBatch();
        any = true;
    }
    s.loading = false;
    return any;
}

// ---- Free functions ---------------------------------------------------------------

void ForEachObject(const std::function<bool(GameObject&)>& fn, bool includeInactive) {
    ManagerState& s = State();
    // LoadScene only queues, so a visitor may call it without changing the list being walked.
    for (auto& scene : s.scenes)
        if (!scene->ForEachInHierarchy(fn, includeInactive)) return;
    s.survivors->ForEachInHierarchy(fn, includeInactive);
}

namespace {
// Scans in creation order, scene by scene in load order with the survivors last, and skips
// inactive objects. Returns null when nothing matches or no state exists.
template <class Pred>
GameObject* FindFirstFlat(Pred pred) {
    auto& s = Slot();
    if (!s) return nullptr;
    auto scan = [&](Scene& scene) -> GameObject* {
        for (auto& o : scene.objects())
            if (o->activeInHierarchy() && pred(*o)) return o.get();
        return nullptr;
    };
    for (auto& scene : s->scenes)
        if (GameObject* o = scan(*scene)) return o;
    return scan(*s->survivors);
}
}  // namespace

GameObject* Find(std::string_view name) {
    return FindFirstFlat([&](GameObject& o) { return o.name == name; });
}

GameObject* FindWithTag(std::string_view tag) {
    return FindFirstFlat([&](GameObject& o) { return o.tag == tag; });
}

std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    FindFirstFlat([&](GameObject& o) {
        if (o.tag == tag) out.push_back(&o);
        // Never matching keeps the scan going, so every active object gets tested.
        return false;
    });
    return out;
}

GameObject* CreateGameObject(std::string name, Transform* parent) {
    Scene* scene = parent ? parent->gameObject().scene() : SceneManager::GetActiveScene();
    // With no active scene, new objects go to the survivors' scene and so outlast later loads.
    if (!scene) scene = &SceneManager::survivorsScene();
    return scene->CreateObject(std::move(name), parent);
}

// The object is placed and built as a root, then attached with its world placement kept, so
// `build` does not see `parent` above it. The batch holds back Awake until all of this is done.
GameObject* Instantiate(const ObjectTemplate& tmpl, const Vector3& position,
                        const Quaternion& rotation, Transform* parent) {
    SceneManager::BeginBatch();
    GameObject* obj = CreateGameObject(tmpl.name);
    obj->transform().SetPositionAndRotation(position, rotation);
    if (tmpl.build) tmpl.build(*obj);
    if (parent) obj->transform().SetParent(parent, true);
    SceneManager::EndBatch();
    return obj;
}

void Destroy(GameObject* obj, float delay) {
    if (obj) Lifecycle::Get().Destroy(*obj, delay);
}

void Destroy(Component* component) {
    // A second call for the same component does nothing.
    if (!component || component->destroyed()) return;
    // Components go at once from the frame's calls, and from memory with their object.
    Lifecycle::Get().DestroyComponentNow(*component);
}

void DontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    // The whole tree moves, even when `obj` is a child deep inside it. A tree already among the
    // survivors is left alone.
    GameObject* root = &obj->transform().root()->gameObject();
    Scene* from = root->scene();
    Scene& to = SceneManager::survivorsScene();
    if (from && from != &to) from->MoveTree(root, to);
}

}  // namespace dash
