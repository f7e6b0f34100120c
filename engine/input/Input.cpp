#include "engine/input/Input.h"

#include <array>
#include <vector>

namespace dash {

namespace {
constexpr int kKeys = static_cast<int>(Key::Count);
constexpr int kButtons = 3;

struct State {
    std::array<bool, kKeys> held{}, down{}, up{};
    std::array<bool, kButtons> buttonHeld{}, buttonDown{};
    Vector2 pointer{0, 0};
    struct Event {
        int code;  // key index, or -1 - button
        bool pressed;
    };
    std::vector<Event> queue;
};
State gInput;

void EnsureSystem() {
    if (Engine::Exists()) Engine::Get().System<InputSystem>();
}
int Index(Key k) {
    return static_cast<int>(k);
}
}  // namespace

bool Input::GetKey(Key k) {
    return gInput.held[Index(k)];
}
bool Input::GetKeyDown(Key k) {
    return gInput.down[Index(k)];
}
bool Input::GetKeyUp(Key k) {
    return gInput.up[Index(k)];
}

void Input::SetKey(Key k, bool down) {
    EnsureSystem();
    gInput.queue.push_back({Index(k), down});
}

Vector2 Input::mousePosition() {
    return gInput.pointer;
}
bool Input::GetMouseButton(int b) {
    return b >= 0 && b < kButtons && gInput.buttonHeld[b];
}
bool Input::GetMouseButtonDown(int b) {
    return b >= 0 && b < kButtons && gInput.buttonDown[b];
}
void Input::SetMousePosition(const Vector2& p) {
    gInput.pointer = p;
}

void Input::SetMouseButton(int button, bool down) {
    if (button < 0 || button >= kButtons) return;
    EnsureSystem();
    gInput.queue.push_back({-1 - button, down});
}

InputSystem::InputSystem() {
    gInput = State{};
}

void InputSystem::BeginFrame() {
    gInput.down.fill(false);
    gInput.up.fill(false);
    gInput.buttonDown.fill(false);
    for (const auto& e : gInput.queue) {
        if (e.code >= 0) {
            if (e.pressed && !gInput.held[e.code]) gInput.down[e.code] = true;
            if (!e.pressed && gInput.held[e.code]) gInput.up[e.code] = true;
            gInput.held[e.code] = e.pressed;
        } else {
            int b = -1 - e.code;
            if (e.pressed && !gInput.buttonHeld[b]) gInput.buttonDown[b] = true;
            gInput.buttonHeld[b] = e.pressed;
        }
    }
    gInput.queue.clear();
}

}  // namespace dash
