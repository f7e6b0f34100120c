#include "engine/core/Lifecycle.h"

#include <algorithm>
#include <cassert>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace dash {

namespace {
/// Execution order, then creation order.
bool OrderLess(const LifecycleEntry& a, const LifecycleEntry& b) {
    if (a.order != b.order) return a.order < b.order;
    return a.serial < b.serial;
}
}  // namespace

Lifecycle::Lifecycle() {
    static_assert(kListCount == LifecycleEntry::kLists, "a slot per list in each entry");
    assert(!current_ && "one Lifecycle at a time");
    current_ = this;
}

Lifecycle::~Lifecycle() {
    current_ = nullptr;
}

Lifecycle& Lifecycle::Get() {
    assert(current_ && "no Engine exists");
    return *current_;
}

// ---- Lists ------------------------------------------------------------------------

void Lifecycle::Add(List list, Component& c) {
    c.entry_.slots[list] = static_cast<int32_t>(lists_[list].size());
    lists_[list].push_back(&c);
}

void Lifecycle::Remove(List list, Component& c) {
    int32_t& slot = c.entry_.slots[list];
    if (slot < 0) return;
    lists_[list][static_cast<size_t>(slot)] = nullptr;
    holes_[list] = true;
    slot = -1;
}

void Lifecycle::Unregister(Component& c) {
    for (int list = 0; list < kListCount; ++list) Remove(static_cast<List>(list), c);
}

void Lifecycle::Renumber(List list) {
    Items& items = lists_[list];
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i]) items[i]->entry_.slots[list] = static_cast<int32_t>(i);
}

void Lifecycle::Compact(List list) {
    if (!holes_[list]) return;
    std::erase(lists_[list], nullptr);
    holes_[list] = false;
    Renumber(list);
}

void Lifecycle::MergeInto(List list, Items& incoming) {
    auto less = [](const Component* a, const Component* b) {
        return OrderLess(a->entry_, b->entry_);
    };
    std::sort(incoming.begin(), incoming.end(), less);
    Compact(list);
    Items& items = lists_[list];
    if (items.empty() || less(items.back(), incoming.front())) {
        // The usual case: everything new sorts last.
        for (Component* c : incoming) Add(list, *c);
        return;
    }
    Items merged;
    merged.reserve(items.size() + incoming.size());
    std::merge(items.begin(), items.end(), incoming.begin(), incoming.end(),
               std::back_inserter(merged), less);
    items = std::move(merged);
    Renumber(list);
}

void Lifecycle::MergeNewcomers() {
    Items& newcomers = lists_[kNewcomers];
    std::erase(newcomers, nullptr);
    holes_[kNewcomers] = false;
    for (Component* c : newcomers) c->entry_.slots[kNewcomers] = -1;
    if (!newcomers.empty()) MergeInto(kStartQueue, newcomers);
    newcomers.clear();
    mergedBelow_ = nextSerial_;
}

void Lifecycle::MergeJustStarted() {
    Items& started = lists_[kJustStarted];
    std::erase(started, nullptr);
    holes_[kJustStarted] = false;
    const List hookLists[] = {kFixedUpdateList, kUpdateList, kLateUpdateList};
    const uint8_t hookBits[] = {kFixedUpdateHook, kUpdateHook, kLateUpdateHook};
    for (Component* c : started) c->entry_.slots[kJustStarted] = -1;
    Items incoming;
    for (int h = 0; h < 3; ++h) {
        incoming.clear();
        for (Component* c : started)
            if (c->entry_.hooks & hookBits[h]) incoming.push_back(c);
        if (incoming.empty())
            Compact(hookLists[h]);
        else
            MergeInto(hookLists[h], incoming);
    }
    started.clear();
}

// ---- Registration, waking, activation ---------------------------------------------

void Lifecycle::Attach(GameObject& owner, Component& c, uint8_t hooks) {
    c.gameObject_ = &owner;
    c.entry_.serial = nextSerial_++;
    c.entry_.order = c.ExecutionOrder();
    c.entry_.hooks = hooks;
    Add(kNewcomers, c);
    if (building())
        awakeQueue_.emplace_back(&c);
    else if (owner.activeInHierarchy())
        RunAwake(c);
}

void Lifecycle::RunAwake(Component& c) {
    c.awoken_ = true;
    c.Awake();
    if (c.enabled_ && !c.destroyed_ && c.gameObject().activeInHierarchy()) c.SendOnEnable();
}

void Lifecycle::BeginBatch() {
    ++batchDepth_;
}

void Lifecycle::EndBatch() {
    assert(batchDepth_ > 0 && "EndBatch without BeginBatch");
    if (--batchDepth_ > 0) return;
    // Awake in execution order, each followed by its OnEnable.
    while (!awakeQueue_.empty()) {
        std::vector<Handle<Component>> queue = std::move(awakeQueue_);
        awakeQueue_.clear();
        // Gone components sort last; the rest by class order, queue order kept.
        std::stable_sort(queue.begin(), queue.end(), [](auto& a, auto& b) {
            if (!a.Get() || !b.Get()) return a.Get() != nullptr && b.Get() == nullptr;
            return a->entry_.order < b->entry_.order;
        });
        for (auto& h : queue) {
            Component* c = h.Get();
            if (c && !c->awoken_ && !c->destroyed_ && c->gameObject().activeInHierarchy())
                RunAwake(*c);
        }
    }
}

void Lifecycle::OnActivated(GameObject& obj) {
    // Those there when it was switched on: a component added by one of their
    // Awakes or OnEnables was woken (or queued) by Attach and must not be enabled twice.
    // One of them may switch the object off again: the rest then stay as they are
    // (asleep, or without OnEnable) until it comes back on.
    const auto& components = obj.components();
    const size_t count = components.size();
    for (size_t i = 0; i < count && obj.activeInHierarchy(); ++i) {
        Component* c = components[i].get();
        if (c->destroyed_) continue;
        if (!c->awoken_) {
            if (building())
                awakeQueue_.emplace_back(c);
            else
                RunAwake(*c);
        } else if (c->enabled_) {
            c->SendOnEnable();
        }
    }
}

void Lifecycle::OnDeactivated(GameObject& obj) {
    // One OnDisable may switch the object back on: the rest then stay enabled.
    const auto& components = obj.components();
    for (size_t i = 0; i < components.size() && !obj.activeInHierarchy(); ++i) {
        Component* c = components[i].get();
        c->StopAllSequences();
        if (!c->destroyed_) c->SendOnDisable();
    }
}

// ---- Start and the hooks ------------------------------------------------------------

void Lifecycle::RunStarts() {
    // Starts may create components; those start in this same step.
    Items& queue = lists_[kStartQueue];
    do {
        MergeNewcomers();
        for (size_t i = 0; i < queue.size(); ++i) {
            Component* c = queue[i];
            if (c && c->awoken_ && c->isActiveAndEnabled()) {
                c->started_ = true;
                Remove(kStartQueue, *c);
                Add(kJustStarted, *c);
                c->Start();
            }
        }
    } while (!lists_[kNewcomers].empty());
    Compact(kStartQueue);
    MergeJustStarted();
    // Components that were newcomers now sort by their class order.
    Compact(kSequenceList);
    Items& holders = lists_[kSequenceList];
    auto byKey = [this](const Component* a, const Component* b) { return KeyOf(*a) < KeyOf(*b); };
    if (!std::is_sorted(holders.begin(), holders.end(), byKey)) {
        std::sort(holders.begin(), holders.end(), byKey);
        Renumber(kSequenceList);
    }
}

void Lifecycle::WalkHook(List list, void (Component::*hook)()) {
    // By index: a hook may destroy components (holes) but never adds any.
    const Items& items = lists_[list];
    for (size_t i = 0; i < items.size(); ++i) {
        Component* c = items[i];
        if (c && c->isActiveAndEnabled()) (c->*hook)();
    }
}

void Lifecycle::RunFixedUpdate() {
    WalkHook(kFixedUpdateList, &Component::FixedUpdate);
}
void Lifecycle::RunUpdate() {
    WalkHook(kUpdateList, &Component::Update);
}
void Lifecycle::RunLateUpdate() {
    WalkHook(kLateUpdateList, &Component::LateUpdate);
}

// ---- Sequences ------------------------------------------------------------------------

bool Lifecycle::SequenceKey::operator<(const SequenceKey& o) const {
    if (late != o.late) return !late;
    if (!late && order != o.order) return order < o.order;
    return serial < o.serial;
}

Lifecycle::SequenceKey Lifecycle::KeyOf(const Component& c) const {
    return {c.entry_.serial >= mergedBelow_, c.entry_.order, c.entry_.serial};
}

void Lifecycle::SequenceStarted(Component& c) {
    if (c.entry_.slots[kSequenceList] >= 0) return;
    Items& items = lists_[kSequenceList];
    const SequenceKey key = KeyOf(c);
    // Before the first holder that sorts after it (holes are passed over).
    size_t at = items.size();
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] && key < KeyOf(*items[i])) {
            at = i;
            break;
        }
    if (walkingSequences_) {
        // Visited in this walk exactly when it sorts after the one resuming.
        if (resuming_ < key)
            at = std::max(at, sequenceCursor_ + 1);
        else
            at = std::min(at, sequenceCursor_);
    }
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), &c);
    if (walkingSequences_ && at <= sequenceCursor_) ++sequenceCursor_;
    Renumber(kSequenceList);
}

void Lifecycle::ResumeSequences(bool endOfFrame) {
    Items& items = lists_[kSequenceList];
    walkingSequences_ = true;
    for (sequenceCursor_ = 0; sequenceCursor_ < items.size(); ++sequenceCursor_) {
        Component* c = items[sequenceCursor_];
        if (!c || !c->hasSequences() || c->destroyed_) continue;
        resuming_ = KeyOf(*c);
        c->ResumeSequences(endOfFrame);
    }
    walkingSequences_ = false;
    // Those whose sequences all ended leave the walk until they start another.
    for (Component* c : items)
        if (c && !c->hasSequences()) Remove(kSequenceList, *c);
    Compact(kSequenceList);
}

// ---- Destruction ------------------------------------------------------------------------

void Lifecycle::Destroy(GameObject& obj, float delay) {
    double at = Time::timeAsDouble() + std::max(0.0f, delay);
    if (obj.destroyAt_ >= 0 && obj.destroyAt_ <= at) return;  // an earlier destroy stands
    obj.destroyAt_ = at;
    destroys_.emplace_back(&obj);
}

void Lifecycle::DestroyComponentNow(Component& c) {
    if (c.destroyed_) return;
    c.StopAllSequences();
    c.SendOnDisable();
    c.destroyed_ = true;
    if (c.awoken_) c.OnDestroy();
    c.StopAllSequences();  // OnDestroy may not start new ones, but be sure
    Unregister(c);
}

void Lifecycle::DestroyNow(GameObject& obj) {
    // Children first go with their parent; depth first, components in order.
    while (!obj.transform().children().empty())
        DestroyNow(obj.transform().children().back()->gameObject());
    // By index: OnDisable/OnDestroy may add components.
    const auto& components = obj.components();
    for (size_t i = 0; i < components.size(); ++i) DestroyComponentNow(*components[i]);
    if (Scene* scene = obj.scene()) scene->Release(obj);  // frees the object
}

void Lifecycle::ProcessDestroys() {
    if (destroys_.empty()) return;
    double now = Time::timeAsDouble();
    std::vector<Handle<GameObject>> due;
    std::erase_if(destroys_, [&](Handle<GameObject>& h) {
        GameObject* o = h.Get();
        if (!o) return true;
        if (o->destroyAt_ <= now + 1e-7) {
            due.push_back(h);
            return true;
        }
        return false;
    });
    for (auto& h : due)
        if (GameObject* o = h.Get()) DestroyNow(*o);
}

}  // namespace dash
