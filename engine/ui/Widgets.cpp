#include "engine/ui/Widgets.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"

namespace dash {

namespace {

constexpr int kUiLayer = 5;

/// What a click on a part of an open list does.
class DropdownChoice : public Component, public IPointerClickHandler {
public:
    Handle<Dropdown> owner;
    int index = -1;  ///< the entry; -1 for the catcher behind the list
    void OnPointerClick(const PointerEventData&) override {
        Dropdown* list = owner.Get();
        if (!list) return;
        list->Hide();
        if (index >= 0) list->SetValue(index);
    }
};

/// A rectangle of the interface under `parent`, placed in screen pixels.
GameObject* ScreenRectObject(const char* name, Transform& parent, const ScreenRect& r) {
    GameObject* o = CreateGameObject(name, &parent);
    o->layer = kUiLayer;
    auto* rt = o->AddComponent<RectTransform>();
    rt->sizeDelta = {r.width, r.height};
    // The parent is the interface's root: its anchors' reference is the screen's corner.
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetAnchoredPosition({0, 0});
    const ScreenRect at = rt->screenRect();
    rt->SetAnchoredPosition({r.x - at.x, r.y - at.y});
    return o;
}

}  // namespace

void Slider::SetValue(float v) {
    value_ = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
}

float Slider::normalizedValue() const {
    float range = maxValue - minValue;
    return range == 0 ? 0 : (value_ - minValue) / range;
}

void Button::Click() {
    if (!interactable || !isActiveAndEnabled()) return;
    auto handlers = onClick;  // a handler may change the list
    for (auto& h : handlers)
        if (h) h();
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    if (on && group) group->NotifyToggleOn(*this);
    auto handlers = onValueChanged;
    for (auto& h : handlers)
        if (h) h(on);
}

void Toggle::Click() {
    if (!isActiveAndEnabled()) return;
    // An "on" toggle of a group that must keep one on stays on.
    if (!group || !isOn_ || group->allowSwitchOff) SetIsOn(!isOn_);
    auto handlers = onClick;  // a handler may change the list
    for (auto& h : handlers)
        if (h) h();
}

std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (auto& h : toggles_)
        if (Toggle* t = h.Get()) out.push_back(t);
    return out;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    for (Toggle* t : toggles())
        if (t->isOn()) on.push_back(t);
    return on;
}

void ToggleGroup::NotifyToggleOn(Toggle& t) {
    for (Toggle* other : toggles())
        if (other != &t) other->SetIsOn(false);
}

void Dropdown::OnPointerClick(const PointerEventData&) {
    if (expanded())
        Hide();
    else
        Show();
}

void Dropdown::Show() {
    Hide();
    auto* own = gameObject().GetComponent<RectTransform>();
    if (options.empty() || !own || !isActiveAndEnabled()) return;
    // Last under the root: drawn over everything and first to take the pointer.
    Transform& root = *transform().root();
    const ScreenRect box = own->screenRect();
    GameObject* list = ScreenRectObject("DropdownList", root, {0, 0, 0, 0});
    list->GetComponent<RectTransform>()->SetAnchors({0, 0}, {1, 1});
    list_ = list;
    GameObject* catcher = ScreenRectObject(
        "Blocker", list->transform(),
        {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
    catcher->AddComponent<Image>()->color = {0, 0, 0, 0.01f};
    auto* close = catcher->AddComponent<DropdownChoice>();
    close->owner = this;
    for (int i = 0; i < static_cast<int>(options.size()); ++i) {
        const ScreenRect r{box.x, box.y - box.height * (i + 1), box.width, box.height};
        GameObject* entry = ScreenRectObject("Item", list->transform(), r);
        entry->AddComponent<Image>()->color =
            i == value_ ? Color{0.95f, 0.55f, 0.15f, 1} : Color{1, 1, 1, 0.92f};
        auto* pick = entry->AddComponent<DropdownChoice>();
        pick->owner = this;
        pick->index = i;
        GameObject* caption = ScreenRectObject("ItemLabel", entry->transform(), r);
        auto* text = caption->AddComponent<Text>();
        text->text = options[i];
        text->fontSize = std::max(12, static_cast<int>(box.height * 0.5f));
        text->alignment = TextAnchor::MiddleLeft;
        text->color = {0.1f, 0.1f, 0.1f, 1};
        text->shadow = false;
    }
}

void Dropdown::Hide() {
    if (GameObject* list = list_.Get()) Destroy(list);
    list_.Reset();
}

void Dropdown::SetValue(int index) {
    int last = std::max(static_cast<int>(options.size()) - 1, 0);
    index = std::clamp(index, 0, last);
    if (index == value_) return;
    value_ = index;
    auto handlers = onValueChanged;  // a handler may change the list
    for (auto& h : handlers)
        if (h) h(index);
}

}  // namespace dash
