/*
 * Merges registered objects, values set by name and bound keys into axes and buttons that are read
 * by name. The first two live in gVirtual, while keys and the pointer are asked for at each read.
 * Axis values count at once, but presses and releases wait in each button's queue until
 * VirtualInputSystem::BeginFrame turns them into held, down and up states. Creating that system
 * clears gVirtual, so the functions that use the state first call EnsureSystem.
 */
#include "engine/input/VirtualInput.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace dash {

namespace {

struct DeviceAxis {
    std::string name;
    float value = 0;
};

// Registered objects are shared with their owners, while device entries belong to this state alone
// and are made when a name is first set. The lists stay apart, so one name can have an entry in
// both.
struct State {
    std::vector<std::shared_ptr<VirtualAxis>> axes;
    std::vector<std::shared_ptr<VirtualButton>> buttons;
    std::vector<DeviceAxis> deviceAxes;
    std::vector<std::unique_ptr<VirtualButton>> deviceButtons;
};
State gVirtual;

// Has to run before gVirtual is touched: the system's constructor resets the state, so anything
// stored before the system is made would be lost. With no engine it does nothing and the state is
// used as it is.
void EnsureSystem() {
    if (Engine::Exists()) Engine::Get().System<VirtualInputSystem>();
}

template <class T>
auto FindNamed(std::vector<T>& list, std::string_view name) {
    // Works on lists of shared or unique pointers and dereferences each entry, which relies on no
    // null ever being stored; the register functions turn null away.
    return std::find_if(list.begin(), list.end(), [&](const T& e) { return e->name() == name; });
}

VirtualAxis* RegisteredAxis(std::string_view name) {
    auto it = FindNamed(gVirtual.axes, name);
    return it == gVirtual.axes.end() ? nullptr : it->get();
}
VirtualButton* RegisteredButton(std::string_view name) {
    auto it = FindNamed(gVirtual.buttons, name);
    return it == gVirtual.buttons.end() ? nullptr : it->get();
}
VirtualButton* DeviceButton(std::string_view name) {
    auto it = FindNamed(gVirtual.deviceButtons, name);
    return it == gVirtual.deviceButtons.end() ? nullptr : it->get();
}
VirtualButton& DeviceButtonMade(std::string_view name) {
    if (VirtualButton* b = DeviceButton(name)) return *b;
    // Buttons are held by pointer, so a reference returned here stays valid when the list grows.
    gVirtual.deviceButtons.push_back(std::make_unique<VirtualButton>(std::string(name)));
    return *gVirtual.deviceButtons.back();
}

float KeyAxis(std::initializer_list<Key> plus, std::initializer_list<Key> minus) {
    float v = 0;
    // Keys on one side do not add up: Right and D together give 1. One key from each side gives 1
    // - 1 = 0.
    if (std::any_of(plus.begin(), plus.end(), Input::GetKey)) v += 1;
    if (std::any_of(minus.begin(), minus.end(), Input::GetKey)) v -= 1;
    return v;
}

/// What the bound keys (and the pointer) give an axis name.
float BoundAxis(std::string_view name, bool& pointerAxis) {
    pointerAxis = false;
    if (name == VirtualInput::kHorizontal)
        return KeyAxis({Key::Right, Key::D}, {Key::Left, Key::A});
    if (name == VirtualInput::kVertical) return KeyAxis({Key::Up, Key::W}, {Key::Down, Key::S});
    if (name == VirtualInput::kMouseX || name == VirtualInput::kMouseY) {
        pointerAxis = true;
        // A movement of 25 pixels gives 2.5. `pointerAxis` tells GetAxis not to cut that to 1.
        Vector2 d = Input::mouseDelta() * VirtualInput::kPointerAxisPerPixel;
        return name == VirtualInput::kMouseX ? d.x : d.y;
    }
    return 0;
}

enum class Edge { Held, Down, Up };

bool BoundButton(std::string_view name, Edge edge) {
    auto key = [edge](Key k) {
        return edge == Edge::Held   ? Input::GetKey(k)
               : edge == Edge::Down ? Input::GetKeyDown(k)
                                    : Input::GetKeyUp(k);
    };
    auto mouse = [edge](int b) {
        return edge == Edge::Held   ? Input::GetMouseButton(b)
               : edge == Edge::Down ? Input::GetMouseButtonDown(b)
                                    : Input::GetMouseButtonUp(b);
    };
    if (name == VirtualInput::kJump) return key(Key::Space);
    if (name == VirtualInput::kFire2) return key(Key::LeftAlt) || mouse(1);
    return false;
}

bool ReadButton(std::string_view name, Edge edge) {
    EnsureSystem();
    auto read = [edge](const VirtualButton* b) {
        if (!b) return false;
        return edge == Edge::Held   ? b->GetButton()
               : edge == Edge::Down ? b->GetButtonDown()
                                    : b->GetButtonUp();
    };
    // The sources are combined with "or", and edges belong to each source: while Space is held, a
    // scripted press of Jump still reports Down in its frame.
    return read(RegisteredButton(name)) || read(DeviceButton(name)) || BoundButton(name, edge);
}

}  // namespace

void VirtualButton::Pressed() {
    EnsureSystem();
    // Only queued here. BeginFrame runs for registered and device buttons, so a press on a button
    // that is not registered waits until it is.
    pending_.push_back(true);
}

void VirtualButton::Released() {
    EnsureSystem();
    pending_.push_back(false);
}

void VirtualButton::BeginFrame() {
    // Edges last for one frame, so they are cleared even when the queue is empty; `held_` carries
    // over.
    down_ = up_ = false;
    for (bool pressed : pending_) {
        // Only a change of state makes an edge. A released button with press and release queued
        // ends with down_ and up_ both true and held_ false; a second press while held adds no new
        // Down.
        if (pressed && !held_) down_ = true;
        if (!pressed && held_) up_ = true;
        held_ = pressed;
    }
    pending_.clear();
}

bool VirtualInput::IsStandardAxis(std::string_view name) {
    return name == kHorizontal || name == kVertical || name == kMouseX || name == kMouseY;
}

bool VirtualInput::IsStandardButton(std::string_view name) {
    return name == kJump || name == kFire2;
}

bool VirtualInput::AxisExists(std::string_view name) {
    EnsureSystem();
    return RegisteredAxis(name) != nullptr;
}

bool VirtualInput::ButtonExists(std::string_view name) {
    EnsureSystem();
    return RegisteredButton(name) != nullptr;
}

void VirtualInput::RegisterVirtualAxis(std::shared_ptr<VirtualAxis> axis) {
    if (!axis) return;
    EnsureSystem();
    // The name is looked up and logged before the pointer is moved, since `axis` is empty
    // afterwards. Replacing in place keeps one entry per name, which FindNamed relies on by
    // returning the first match.
    auto it = FindNamed(gVirtual.axes, axis->name());
    if (it != gVirtual.axes.end()) {
        Log::Info("VirtualInput: the axis \"{}\" was already registered; the new one replaces it",
                  axis->name());
        *it = std::move(axis);
        return;
    }
    gVirtual.axes.push_back(std::move(axis));
}

void VirtualInput::RegisterVirtualButton(std::shared_ptr<VirtualButton> button) {
    if (!button) return;
    EnsureSystem();
    auto it = FindNamed(gVirtual.buttons, button->name());
    if (it != gVirtual.buttons.end()) {
        Log::Info("VirtualInput: the button \"{}\" was already registered; the new one replaces it",
                  button->name());
        *it = std::move(button);
        return;
    }
    gVirtual.buttons.push_back(std::move(button));
}

void VirtualInput::UnRegisterVirtualAxis(std::string_view name) {
    EnsureSystem();
    auto it = FindNamed(gVirtual.axes, name);
    if (it != gVirtual.axes.end()) gVirtual.axes.erase(it);
}

void VirtualInput::UnRegisterVirtualButton(std::string_view name) {
    EnsureSystem();
    auto it = FindNamed(gVirtual.buttons, name);
    // Once erased, the button no longer adds to reads, and its removal does not itself produce an
    // Up edge.
    if (it != gVirtual.buttons.end()) gVirtual.buttons.erase(it);
}

void VirtualInput::UnRegisterVirtualAxis(const std::shared_ptr<VirtualAxis>& axis) {
    if (!axis) return;
    EnsureSystem();
    // Compares the pointer and not the name, so an axis that was already replaced is not found and
    // its successor stays registered.
    auto it = std::find(gVirtual.axes.begin(), gVirtual.axes.end(), axis);
    if (it != gVirtual.axes.end()) gVirtual.axes.erase(it);
}

void VirtualInput::UnRegisterVirtualButton(const std::shared_ptr<VirtualButton>& button) {
    if (!button) return;
    EnsureSystem();
    auto it = std::find(gVirtual.buttons.begin(), gVirtual.buttons.end(), button);
    if (it != gVirtual.buttons.end()) gVirtual.buttons.erase(it);
}

void VirtualInput::SetAxis(std::string_view name, float value) {
    EnsureSystem();
    for (DeviceAxis& a : gVirtual.deviceAxes)
        if (a.name == name) {
            a.value = value;
            return;
        }
    // Any name is accepted, and the entry remains until the system is made anew; a device lets go
    // of an axis by setting it to 0.
    gVirtual.deviceAxes.push_back({std::string(name), value});
}

void VirtualInput::SetButtonDown(std::string_view name) {
    // Needed before the lookup even though Pressed() makes the same call: were the system first
    // made in there, its constructor would destroy the button while its method runs.
    EnsureSystem();
    DeviceButtonMade(name).Pressed();
}

void VirtualInput::SetButtonUp(std::string_view name) {
    EnsureSystem();
    DeviceButtonMade(name).Released();
}

float VirtualInput::GetAxis(std::string_view name) {
    EnsureSystem();
    // A source that went NaN or infinite (a stick with no range, a broken pad)
    // counts as 0 rather than poisoning the sum and the motor behind it: two
    // opposite infinities would add up to NaN.
    auto add = [](float& sum, float value) {
        if (std::isfinite(value)) sum += value;
    };
    float v = 0;
    if (const VirtualAxis* axis = RegisteredAxis(name)) add(v, axis->GetValue());
    for (const DeviceAxis& a : gVirtual.deviceAxes)
        if (a.name == name) add(v, a.value);
    bool pointerAxis = false;
    v += BoundAxis(name, pointerAxis);
    // The clamp comes after the sum, so opposite sources cancel first: a stick at 0.8 with D held
    // gives 1.8, cut to 1, while a script's -1 with D gives 0.
    return pointerAxis ? v : std::clamp(v, -1.0f, 1.0f);
}

bool VirtualInput::GetButton(std::string_view name) {
    return ReadButton(name, Edge::Held);
}
bool VirtualInput::GetButtonDown(std::string_view name) {
    return ReadButton(name, Edge::Down);
}
bool VirtualInput::GetButtonUp(std::string_view name) {
    return ReadButton(name, Edge::Up);
}

VirtualInputSystem::VirtualInputSystem() {
    // Drops what an earlier engine left behind. Registered objects live on as long as their owners
    // hold them, but have to be registered again to be read.
    gVirtual = State{};
}

void VirtualInputSystem::BeginFrame() {
    for (auto& b : gVirtual.buttons) b->BeginFrame();
    for (auto& b : gVirtual.deviceButtons) b->BeginFrame();
}

}  // namespace dash
