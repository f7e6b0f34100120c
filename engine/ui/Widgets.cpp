#include "engine/ui/Widgets.h"

#include <algorithm>

namespace dash {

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
