#include "engine/core/Scene.h"

#include <algorithm>
#include <cassert>
#include <map>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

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
    for (size_t i = 0; i < roots_.size(); ++i)
        if (!VisitTree(*roots_[i], fn, includeInactive)) return false;
    return true;
}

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
    if (!root->transform().parent()) {
        RemoveRoot(root);
        target.AddRoot(root);
    }
}

void Scene::DestroyAll() {
    // Roots in reverse creation order; each takes its children with it.
    while (!roots_.empty()) SceneManager::DestroyNow(roots_.back());
    objects_.clear();
}

// ---- SceneManager state -------------------------------------------------------

struct SceneManager::State {
    std::map<std::string, SceneBuilder, std::less<>> builders;
    std::vector<std::unique_ptr<Scene>> scenes;  // loaded, in load order
    std::unique_ptr<Scene> survivors = std::make_unique<Scene>(kSurvivorsSceneName);
    Scene* active = nullptr;

    struct LoadRequest {
        std::string name;
        LoadSceneMode mode;
    };
    std::vector<LoadRequest> loads;
    bool loading = false;

    int batchDepth = 0;
    std::vector<Handle<Component>> awakeQueue;

    // Components in execution order, and those created since the last merge.
    std::vector<Component*> ordered;
    std::vector<Component*> pending;
    bool orderedHasHoles = false;
    uint64_t nextSerial = 1;

    std::vector<Handle<GameObject>> destroys;
    std::vector<std::pair<int, std::function<void(const Scene&)>>> unloadHandlers;
    int nextHandlerId = 1;
};

namespace {
std::unique_ptr<SceneManager::State>* gStateSlot() {
    static std::unique_ptr<SceneManager::State> slot;
    return &slot;
}
bool OrderLess(const Component* a, const Component* b);
}  // namespace

SceneManager::State& SceneManager::state() {
    auto& slot = *gStateSlot();
    if (!slot) slot = std::make_unique<State>();
    return *slot;
}

void SceneManager::Reset() {
    // A new engine starts clean, scene builders included.
    Shutdown();
    *gStateSlot() = std::make_unique<State>();
}

void SceneManager::Shutdown() {
    auto& slot = *gStateSlot();
    if (!slot) return;
    State& s = *slot;
    s.loads.clear();
    while (!s.scenes.empty()) {
        s.scenes.back()->DestroyAll();
        s.scenes.pop_back();
    }
    s.survivors->DestroyAll();
    s.active = nullptr;
    s.ordered.clear();
    s.pending.clear();
}

void SceneManager::RegisterBuilder(const std::string& name, SceneBuilder builder) {
    state().builders[name] = std::move(builder);
}

bool SceneManager::HasBuilder(std::string_view name) {
    return state().builders.find(name) != state().builders.end();
}

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    State& s = state();
    if (!HasBuilder(name)) {
        Log::Info("Scene '{}' couldn't be loaded because it has not been added to the build", name);
        return;
    }
    s.loads.push_back({name, mode});
}

Scene* SceneManager::GetActiveScene() {
    return state().active;
}

std::vector<Scene*> SceneManager::loadedScenes() {
    std::vector<Scene*> out;
    for (auto& sc : state().scenes) out.push_back(sc.get());
    return out;
}

Scene* SceneManager::GetSceneByName(std::string_view name) {
    for (auto& sc : state().scenes)
        if (sc->name() == name) return sc.get();
    return nullptr;
}

Scene& SceneManager::survivorsScene() {
    return *state().survivors;
}

int SceneManager::SubscribeSceneUnloaded(std::function<void(const Scene&)> handler) {
    State& s = state();
    s.unloadHandlers.emplace_back(s.nextHandlerId, std::move(handler));
    return s.nextHandlerId++;
}

void SceneManager::UnsubscribeSceneUnloaded(int id) {
    std::erase_if(state().unloadHandlers, [id](auto& h) { return h.first == id; });
}

void SceneManager::BeginBatch() {
    ++state().batchDepth;
}

void SceneManager::EndBatch() {
    State& s = state();
    assert(s.batchDepth > 0 && "EndBatch without BeginBatch");
    if (--s.batchDepth > 0) return;
    // Awake in execution order, each followed by its OnEnable.
    while (!s.awakeQueue.empty()) {
        std::vector<Handle<Component>> queue = std::move(s.awakeQueue);
        s.awakeQueue.clear();
        // Gone components sort last; the rest by class order, creation order kept.
        std::stable_sort(queue.begin(), queue.end(), [](auto& a, auto& b) {
            if (!a.Get() || !b.Get()) return a.Get() != nullptr && b.Get() == nullptr;
            return OrderLess(a.Get(), b.Get());
        });
        for (auto& h : queue) {
            Component* c = h.Get();
            if (c && !c->awoken_ && !c->destroyed_ && c->gameObject().activeInHierarchy())
                RunAwake(c);
        }
    }
}

bool SceneManager::building() {
    return state().batchDepth > 0;
}

bool SceneManager::ProcessLoads() {
    State& s = state();
    if (s.loading) return false;  // a load asked for while building joins the running step
    bool any = false;
    s.loading = true;
    while (!s.loads.empty()) {
        State::LoadRequest req = s.loads.front();
        s.loads.erase(s.loads.begin());
        if (req.mode == LoadSceneMode::Single) {
            // Unload every loaded scene, newest first.
            while (!s.scenes.empty()) {
                std::unique_ptr<Scene> old = std::move(s.scenes.back());
                s.scenes.pop_back();
                if (Engine::Exists()) Engine::Get().NotifyUnloading(*old);
                old->DestroyAll();
                s.active = nullptr;
                auto handlers = s.unloadHandlers;  // a handler may unsubscribe itself
                for (auto& [id, fn] : handlers) fn(*old);
            }
        }
        auto builder = s.builders.find(req.name);
        s.scenes.push_back(std::make_unique<Scene>(req.name));
        Scene* scene = s.scenes.back().get();
        if (req.mode == LoadSceneMode::Single || !s.active) s.active = scene;
        BeginBatch();
        builder->second(*scene);
        EndBatch();
        any = true;
    }
    s.loading = false;
    if (any && Engine::Exists()) Engine::Get().NotifyScenesLoaded();
    return any;
}

// ---- Component registry and the frame's calls ---------------------------------

namespace {
bool OrderLess(const Component* a, const Component* b) {
    int oa = a->ExecutionOrder(), ob = b->ExecutionOrder();
    if (oa != ob) return oa < ob;
    return false;  // stable sorts keep creation order within a class order
}
}  // namespace

void SceneManager::Register(Component* c) {
    State& s = state();
    c->serial_ = s.nextSerial++;
    c->slot_ = -2 - static_cast<int64_t>(s.pending.size());
    s.pending.push_back(c);
}

void SceneManager::Unregister(Component* c) {
    // O(1): each component knows its slot; the holes are compacted at the next merge.
    State& s = state();
    if (c->slot_ >= 0) {
        s.ordered[static_cast<size_t>(c->slot_)] = nullptr;
        s.orderedHasHoles = true;
    } else if (c->slot_ <= -2) {
        s.pending[static_cast<size_t>(-2 - c->slot_)] = nullptr;
    }
    c->slot_ = -1;
}

void SceneManager::MergePending() {
    State& s = state();
    bool any = false;
    for (Component* c : s.pending) any |= c != nullptr;
    if (!any && !s.orderedHasHoles) {
        s.pending.clear();
        return;
    }
    std::erase(s.ordered, nullptr);
    std::erase(s.pending, nullptr);
    s.orderedHasHoles = false;
    // Stable on both sides: within a class order, older components first.
    auto byOrder = [](const Component* a, const Component* b) {
        return a->ExecutionOrder() < b->ExecutionOrder();
    };
    std::stable_sort(s.pending.begin(), s.pending.end(), byOrder);
    std::vector<Component*> merged;
    merged.reserve(s.ordered.size() + s.pending.size());
    std::merge(s.ordered.begin(), s.ordered.end(), s.pending.begin(), s.pending.end(),
               std::back_inserter(merged), byOrder);
    s.ordered = std::move(merged);
    s.pending.clear();
    for (size_t i = 0; i < s.ordered.size(); ++i) s.ordered[i]->slot_ = static_cast<int64_t>(i);
}

void SceneManager::QueueAwake(Component* c) {
    state().awakeQueue.emplace_back(c);
}

void SceneManager::RunAwake(Component* c) {
    c->awoken_ = true;
    c->Awake();
    if (c->enabled_ && !c->destroyed_ && c->gameObject().activeInHierarchy()) c->OnEnable();
}

void SceneManager::RunStarts() {
    State& s = state();
    // Starts may create components; those start in this same step.
    do {
        MergePending();
        for (size_t i = 0; i < s.ordered.size(); ++i) {
            Component* c = s.ordered[i];
            if (c && !c->started_ && c->awoken_ && c->isActiveAndEnabled()) {
                c->started_ = true;
                c->Start();
            }
        }
    } while (!s.pending.empty());
}

#define DASH_FOR_EACH_LIVE(call)                                      \
    do {                                                              \
        auto& list = state().ordered;                                 \
        for (size_t i = 0; i < list.size(); ++i) {                    \
            Component* c = list[i];                                   \
            if (c && c->started_ && c->isActiveAndEnabled()) c->call; \
        }                                                             \
    } while (0)

void SceneManager::RunFixedUpdate() {
    DASH_FOR_EACH_LIVE(FixedUpdate());
}
void SceneManager::RunUpdate() {
    DASH_FOR_EACH_LIVE(Update());
}
void SceneManager::RunLateUpdate() {
    DASH_FOR_EACH_LIVE(LateUpdate());
}
#undef DASH_FOR_EACH_LIVE

void SceneManager::ResumeSequences(bool endOfFrame) {
    auto& list = state().ordered;
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (c && c->hasSequences() && !c->destroyed_) c->ResumeSequences(endOfFrame);
    }
    // Sequences of components created this frame (not merged yet).
    auto& pending = state().pending;
    for (size_t i = 0; i < pending.size(); ++i) {
        Component* c = pending[i];
        if (c && c->hasSequences() && !c->destroyed_) c->ResumeSequences(endOfFrame);
    }
}

void SceneManager::OnActivated(GameObject& obj) {
    for (size_t i = 0; i < obj.components_.size(); ++i) {
        Component* c = obj.components_[i].get();
        if (c->destroyed_) continue;
        if (!c->awoken_) {
            if (building())
                QueueAwake(c);
            else
                RunAwake(c);
        } else if (c->enabled_) {
            c->OnEnable();
        }
    }
}

void SceneManager::OnDeactivated(GameObject& obj) {
    for (size_t i = 0; i < obj.components_.size(); ++i) {
        Component* c = obj.components_[i].get();
        c->StopAllSequences();
        if (c->awoken_ && c->enabled_ && !c->destroyed_) c->OnDisable();
    }
}

// ---- Destruction ----------------------------------------------------------------

void SceneManager::DestroyComponentNow(Component* c) {
    if (c->destroyed_) return;
    bool wasLive = c->awoken_ && c->enabled_ && c->gameObject().activeInHierarchy();
    c->StopAllSequences();
    if (wasLive) c->OnDisable();
    c->destroyed_ = true;
    if (c->awoken_) c->OnDestroy();
    c->StopAllSequences();  // OnDestroy may not start new ones, but be sure
    Unregister(c);
}

void SceneManager::DestroyNow(GameObject* obj) {
    // Children first go with their parent; depth first, components in order.
    while (!obj->transform().children().empty())
        DestroyNow(&obj->transform().children().back()->gameObject());
    // By index: OnDisable/OnDestroy may add components.
    for (size_t i = 0; i < obj->components_.size(); ++i)
        DestroyComponentNow(obj->components_[i].get());
    Scene* scene = obj->scene();
    if (Transform* parent = obj->transform().parent()) {
        std::erase(parent->children_, &obj->transform());
        obj->transform().parent_ = nullptr;
    } else if (scene) {
        scene->RemoveRoot(obj);
    }
    if (scene) {
        auto& objs = scene->objects_;
        auto it = std::find_if(objs.begin(), objs.end(), [&](auto& p) { return p.get() == obj; });
        if (it != objs.end()) objs.erase(it);  // frees the object and its components
    }
}

void SceneManager::ProcessDestroys() {
    State& s = state();
    if (s.destroys.empty()) return;
    double now = Time::timeAsDouble();
    std::vector<Handle<GameObject>> due;
    std::erase_if(s.destroys, [&](Handle<GameObject>& h) {
        GameObject* o = h.Get();
        if (!o) return true;
        if (o->destroyAt_ <= now + 1e-7) {
            due.push_back(h);
            return true;
        }
        return false;
    });
    for (auto& h : due)
        if (GameObject* o = h.Get()) DestroyNow(o);
}

// ---- Free functions ---------------------------------------------------------------

void ForEachObject(const std::function<bool(GameObject&)>& fn, bool includeInactive) {
    SceneManager::State& s = SceneManager::state();
    for (auto& scene : s.scenes)
        if (!scene->ForEachInHierarchy(fn, includeInactive)) return;
    s.survivors->ForEachInHierarchy(fn, includeInactive);
}

namespace {
template <class Pred>
GameObject* FindFirstFlat(Pred pred) {
    auto& s = *gStateSlot();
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
        return false;
    });
    return out;
}

GameObject* CreateGameObject(std::string name, Transform* parent) {
    Scene* scene = parent ? parent->gameObject().scene() : SceneManager::GetActiveScene();
    if (!scene) scene = &SceneManager::survivorsScene();
    return scene->CreateObject(std::move(name), parent);
}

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
    if (!obj) return;
    double at = Time::timeAsDouble() + std::max(0.0f, delay);
    if (obj->destroyAt_ >= 0 && obj->destroyAt_ <= at) return;  // an earlier destroy stands
    obj->destroyAt_ = at;
    SceneManager::state().destroys.emplace_back(obj);
}

void Destroy(Component* component) {
    if (!component || component->destroyed_) return;
    // Components go at once from the frame's calls, and from memory with their object.
    SceneManager::DestroyComponentNow(component);
}

void DontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    GameObject* root = &obj->transform().root()->gameObject();
    Scene* from = root->scene();
    Scene& to = SceneManager::survivorsScene();
    if (from && from != &to) from->MoveTree(root, to);
}

}  // namespace dash
