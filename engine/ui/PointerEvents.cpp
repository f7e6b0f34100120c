/*
 * Collects pointer reports in a queue and delivers them in order at the start of a frame. A press
 * raycasts for the object under it and remembers which components will take the drag, release and
 * click; later events of that pointer go to them, wherever it has moved. The queue and the
 * per-pointer state share one global, which constructing a UiSystem resets. ClickNamed bypasses
 * all this and clicks a widget directly.
 */
#include "engine/ui/PointerEvents.h"

#include <array>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace dash {

namespace {

enum class Kind { Down, Move, Up };
struct Event {
    Kind kind;
    Vector2 position;
    int pointerId;
};

struct Pointer {
    bool pressed = false;
    Vector2 last{0, 0};
    Vector2 pressPosition{0, 0};
    // Chosen at the press and held until the release. They are handles because a component may go
    // away between events.
    Handle<Component> dragHandler, upHandler, clickHandler;
};

struct State {
    std::vector<Event> queue;
    std::array<Pointer, UiInput::kMaxPointers> pointers;
};
State gUi;

void Queue(Kind kind, const Vector2& p, int id) {
    // Deliver indexes the pointer array with this id unchecked, so ids outside 0 to kMaxPointers -
    // 1 are dropped here.
    if (id < 0 || id >= UiInput::kMaxPointers) return;
    // Must come before the push: if this call constructs the UiSystem, its constructor replaces
    // gUi and would discard an event already queued.
    if (Engine::Exists()) Engine::Get().System<UiSystem>();
    gUi.queue.push_back({kind, p, id});
}

bool IsTarget(const GameObject& o) {
    if (auto* image = o.GetComponent<Image>(); image && image->enabled() && image->raycastTarget)
        return true;
    auto* text = o.GetComponent<Text>();
    return text && text->enabled() && text->raycastTarget;
}

/// The first live handler of kind I on `o` or its parents.
template <class I>
Component* FindHandler(GameObject* o) {
    // Climbing to the parents lets a label inside a button pass its press to the button. Disabled
    // handlers are skipped and the search goes on upwards. A null `o` gives null.
    for (Transform* t = o ? &o->transform() : nullptr; t; t = t->parent())
        for (auto& c : t->gameObject().components())
            if (dynamic_cast<I*>(c.get()) && c->isActiveAndEnabled()) return c.get();
    return nullptr;
}

void Deliver(const Event& e) {
    Pointer& ptr = gUi.pointers[e.pointerId];
    // The delta is taken before `last` is updated: from (10, 10) to (14, 9) it is (4, -1). Moves
    // without a press also update `last`, though no handler hears of them.
    PointerEventData data{e.pointerId, e.position, ptr.pressPosition, e.position - ptr.last};
    ptr.last = e.position;
    switch (e.kind) {
        case Kind::Down: {
            GameObject* hit = UiInput::Raycast(e.position);
            ptr.pressed = true;
            ptr.pressPosition = data.pressPosition = e.position;
            data.delta = {0, 0};
            ptr.dragHandler = FindHandler<IDragHandler>(hit);
            ptr.upHandler = FindHandler<IPointerUpHandler>(hit);
            ptr.clickHandler = FindHandler<IPointerClickHandler>(hit);
            if (Component* down = FindHandler<IPointerDownHandler>(hit))
                dynamic_cast<IPointerDownHandler*>(down)->OnPointerDown(data);
            break;
        }
        case Kind::Move:
            if (!ptr.pressed) break;
            if (Component* drag = ptr.dragHandler.Get(); drag && drag->isActiveAndEnabled())
                dynamic_cast<IDragHandler*>(drag)->OnDrag(data);
            break;
        case Kind::Up: {
            if (!ptr.pressed) break;
            ptr.pressed = false;
            if (Component* up = ptr.upHandler.Get(); up && up->isActiveAndEnabled())
                dynamic_cast<IPointerUpHandler*>(up)->OnPointerUp(data);
            // Read after OnPointerUp has run, so a click handler disabled by that callback gets no
            // click.
            Component* click = ptr.clickHandler.Get();
            if (click && click->isActiveAndEnabled() &&
                FindHandler<IPointerClickHandler>(UiInput::Raycast(e.position)) == click)
                dynamic_cast<IPointerClickHandler*>(click)->OnPointerClick(data);
            ptr.dragHandler.Reset();
            ptr.upHandler.Reset();
            ptr.clickHandler.Reset();
            break;
        }
    }
}

}  // namespace

void UiInput::PointerDown(const Vector2& p, int id) {
    Queue(Kind::Down, p, id);
}
void UiInput::PointerMove(const Vector2& p, int id) {
    Queue(Kind::Move, p, id);
}
void UiInput::PointerUp(const Vector2& p, int id) {
    Queue(Kind::Up, p, id);
}

GameObject* UiInput::Raycast(const Vector2& p) {
    GameObject* top = nullptr;
    ForEachObject([&](GameObject& o) {
        if (auto* rect = o.GetComponent<RectTransform>(); rect && rect->Contains(p) && IsTarget(o))
            top = &o;
        return true;
    });
    return top;
}

bool UiInput::ClickNamed(std::string_view name) {
    Component* target = nullptr;
    ForEachObject([&](GameObject& o) {
        if (o.name != name || !o.activeInHierarchy()) return true;
        for (auto& c : o.components())
            if ((dynamic_cast<Button*>(c.get()) || dynamic_cast<Toggle*>(c.get())) &&
                c->isActiveAndEnabled()) {
                // Only recorded here and clicked after the walk, so a click that changes the scene
                // does not disturb the iteration. Objects with the right name but no usable widget
                // are passed over.
                target = c.get();
                return false;
            }
        return true;
    });
    if (auto* button = dynamic_cast<Button*>(target)) {
        button->Click();
        return true;
    }
    if (auto* toggle = dynamic_cast<Toggle*>(target)) {
        toggle->Click();
        return true;
    }
    return false;
}

UiSystem::UiSystem() {
    gUi = State{};
}

void UiSystem::BeginFrame() {
    if (gUi.queue.empty()) return;
    // Moved out: a handler may report new pointers; they wait for the next frame.
    std::vector<Event> events = std::move(gUi.queue);
    gUi.queue.clear();
    for (const Event& e : events) Deliver(e);
}

}  // namespace dash
