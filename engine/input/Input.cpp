/*
 * Reports made between frames wait in a queue, and BeginFrame applies them in order to one shared
 * state that the getters read. Pointer moves skip the queue and keep just the latest position,
 * while cursor lock and visibility change at once. Reads and writes of the state first make sure
 * the current engine has its InputSystem, whose constructor clears whatever was there.
 */
#include "engine/input/Input.h"

#include <array>
#include <vector>

namespace dash {

namespace {

constexpr int kKeys = static_cast<int>(Key::Count);

// Indexed by the value of Key, so a new key needs its name at the same position here as in the
// enum.
constexpr std::array<std::string_view, kKeys> kKeyNames = {
    "Unknown", "Escape", "R",    "Space", "Return",    "W",           "A",
    "S",       "D",      "C",    "V",     "Z",         "X",           "F",
    "Up",      "Down",   "Left", "Right", "LeftShift", "LeftControl", "LeftAlt"};

struct TouchSlot {
    Touch touch;
    bool endNextFrame = false;  // lifted in the frame it came down
};

struct State {
    std::array<bool, kKeys> held{}, down{}, up{};
    std::array<bool, Input::kMouseButtons> buttonHeld{}, buttonDown{}, buttonUp{};
    Vector2 pointer{0, 0};
    Vector2 pointerDelta{0, 0};
    Vector2 pointerQueued{0, 0};
    bool pointerMoved = false;
    // Touches in the order they came down; the first `touchCount` are live.
    std::array<TouchSlot, Input::kMaxTouches> touches{};
    int touchCount = 0;
    CursorLockMode lock = CursorLockMode::None;
    bool cursorVisible = true;

    enum class Kind { Key, Button, TouchDown, TouchMove, TouchUp };
    struct Event {
        Kind kind;
        int code;  // key index, button or finger id
        bool pressed;
        Vector2 position;
    };
    std::vector<Event> queue;
};
State gInput;

// With no engine nothing is made, and gInput is used as it stands.
void EnsureSystem() {
    if (Engine::Exists()) Engine::Get().System<InputSystem>();
}
/// The state, for reading: the current engine's system is made first, so a
/// read never sees what a previous engine left held.
const State& Read() {
    EnsureSystem();
    return gInput;
}
int Index(Key k) {
    return static_cast<int>(k);
}
/// A key value inside the list (Unknown excepted): only those have state.
bool Listed(Key k) {
    return Index(k) > 0 && Index(k) < kKeys;
}
void Queue(State::Kind kind, int code, bool pressed, const Vector2& p = {0, 0}) {
    // Must come before the push: making the system replaces gInput, queue included, and would lose
    // the event.
    EnsureSystem();
    gInput.queue.push_back({kind, code, pressed, p});
}

// Compares with the held state, so a repeated press of a held key raises no second down. The edges
// add up within a frame: press then release leaves down and up true and held false.
void ApplyEdge(bool pressed, bool& held, bool& down, bool& up) {
    if (pressed && !held) down = true;
    if (!pressed && held) up = true;
    held = pressed;
}

TouchSlot* FindTouch(int fingerId) {
    for (int i = 0; i < gInput.touchCount; ++i)
        if (gInput.touches[i].touch.fingerId == fingerId) return &gInput.touches[i];
    return nullptr;
}

/// Drops the touches that ended in the previous frame and makes the rest
/// stationary, before this frame's events move them.
void AgeTouches() {
    int kept = 0;
    for (int i = 0; i < gInput.touchCount; ++i) {
        // A copy, because the survivors are packed towards the front of the same array in their
        // old order; kept never passes i, so no unread slot is overwritten.
        TouchSlot slot = gInput.touches[i];
        if (slot.touch.phase == TouchPhase::Ended) continue;
        // A tap that began and ended within one frame: its end was held back so that Began could
        // be seen, and is shown now.
        if (slot.endNextFrame) {
            slot.touch.phase = TouchPhase::Ended;
            slot.endNextFrame = false;
        } else {
            slot.touch.phase = TouchPhase::Stationary;
        }
        slot.touch.deltaPosition = {0, 0};
        gInput.touches[kept++] = slot;
    }
    gInput.touchCount = kept;
}

void ApplyTouch(const State::Event& e) {
    TouchSlot* slot = FindTouch(e.code);
    switch (e.kind) {
        case State::Kind::TouchDown:
            // A second down for a finger that is still live counts as a move, so a finger id never
            // takes two slots.
            if (slot && slot->touch.phase != TouchPhase::Ended) {
                ApplyTouch({State::Kind::TouchMove, e.code, true, e.position});
                return;
            }
            // A finger that ended earlier in this frame reuses its slot and keeps its place in the
            // order; just a new id takes another one.
            if (!slot) {
                // A finger dropped here has no slot, so its later moves and its lift are ignored
                // too.
                if (gInput.touchCount == Input::kMaxTouches) return;
                slot = &gInput.touches[gInput.touchCount++];
            }
            *slot = TouchSlot{Touch{e.code, e.position, {0, 0}, TouchPhase::Began}};
            return;
        case State::Kind::TouchMove:
        case State::Kind::TouchUp:
            if (!slot || slot->touch.phase == TouchPhase::Ended) return;
            // Added up, since several moves can arrive in one frame: from x 10 to 14 to 20 gives a
            // delta of 10. The lift's own position counts as well.
            slot->touch.deltaPosition += e.position - slot->touch.position;
            slot->touch.position = e.position;
            if (e.kind == State::Kind::TouchUp) {
                if (slot->touch.phase == TouchPhase::Began)
                    slot->endNextFrame = true;
                else
                    slot->touch.phase = TouchPhase::Ended;
            } else if (slot->touch.phase != TouchPhase::Began) {
                // A touch that came down in this frame stays Began even when it moves, so its
                // start is not hidden; the movement still shows in its delta.
                slot->touch.phase = TouchPhase::Moved;
            }
            return;
        default:
            return;
    }
}

}  // namespace

std::string_view KeyName(Key k) {
    return Listed(k) ? kKeyNames[Index(k)] : kKeyNames[0];
}

std::optional<Key> KeyFromName(std::string_view name) {
    // Starts at 1, so the text "Unknown" gives nullopt rather than a key.
    for (int i = 1; i < kKeys; ++i)
        if (kKeyNames[i] == name) return static_cast<Key>(i);
    return std::nullopt;
}

bool Input::GetKey(Key k) {
    // The range check comes first and guards the array index.
    return Listed(k) && Read().held[Index(k)];
}
bool Input::GetKeyDown(Key k) {
    return Listed(k) && Read().down[Index(k)];
}
bool Input::GetKeyUp(Key k) {
    return Listed(k) && Read().up[Index(k)];
}

void Input::SetKey(Key k, bool down) {
    if (!Listed(k)) return;
    Queue(State::Kind::Key, Index(k), down);
}

Vector2 Input::mousePosition() {
    return Read().pointer;
}
Vector2 Input::mouseDelta() {
    return Read().pointerDelta;
}
bool Input::GetMouseButton(int b) {
    return b >= 0 && b < kMouseButtons && Read().buttonHeld[b];
}
bool Input::GetMouseButtonDown(int b) {
    return b >= 0 && b < kMouseButtons && Read().buttonDown[b];
}
bool Input::GetMouseButtonUp(int b) {
    return b >= 0 && b < kMouseButtons && Read().buttonUp[b];
}
void Input::SetMousePosition(const Vector2& p) {
    EnsureSystem();
    // Several moves before a frame collapse into the last one; the pointer that game code reads
    // stays put until BeginFrame.
    gInput.pointerQueued = p;
    gInput.pointerMoved = true;
}
void Input::SetMouseButton(int button, bool down) {
    if (button < 0 || button >= kMouseButtons) return;
    Queue(State::Kind::Button, button, down);
}

int Input::touchCount() {
    return Read().touchCount;
}
Touch Input::GetTouch(int index) {
    const State& s = Read();
    if (index < 0 || index >= s.touchCount) return {};
    return s.touches[index].touch;
}
void Input::TouchDown(int fingerId, const Vector2& p) {
    Queue(State::Kind::TouchDown, fingerId, true, p);
}
void Input::TouchMove(int fingerId, const Vector2& p) {
    Queue(State::Kind::TouchMove, fingerId, true, p);
}
void Input::TouchUp(int fingerId, const Vector2& p) {
    Queue(State::Kind::TouchUp, fingerId, false, p);
}

CursorLockMode Input::cursorLockState() {
    return Read().lock;
}
void Input::SetCursorLockState(CursorLockMode mode) {
    EnsureSystem();
    gInput.lock = mode;
}
bool Input::cursorVisible() {
    return Read().cursorVisible;
}
void Input::SetCursorVisible(bool visible) {
    EnsureSystem();
    gInput.cursorVisible = visible;
}

InputSystem::InputSystem() {
    gInput = State{};
}

void InputSystem::BeginFrame() {
    // Edges last one frame, so they are cleared before the queue can raise new ones; held states
    // carry over.
    gInput.down.fill(false);
    gInput.up.fill(false);
    gInput.buttonDown.fill(false);
    gInput.buttonUp.fill(false);
    gInput.pointerDelta = {0, 0};
    if (gInput.pointerMoved) {
        // Taken before the pointer is overwritten, so it spans the whole way from the previous
        // frame's position. Without a report the delta stays zero.
        gInput.pointerDelta = gInput.pointerQueued - gInput.pointer;
        gInput.pointer = gInput.pointerQueued;
        gInput.pointerMoved = false;
    }
    // Must run before the queue: afterwards, it would turn this frame's new touches from Began to
    // Stationary and drop those just lifted before game code saw them.
    AgeTouches();
    for (const auto& e : gInput.queue) {
        switch (e.kind) {
            case State::Kind::Key:
                ApplyEdge(e.pressed, gInput.held[e.code], gInput.down[e.code], gInput.up[e.code]);
                break;
            case State::Kind::Button:
                ApplyEdge(e.pressed, gInput.buttonHeld[e.code], gInput.buttonDown[e.code],
                          gInput.buttonUp[e.code]);
                break;
            default:
                ApplyTouch(e);
                break;
        }
    }
    gInput.queue.clear();
}

}  // namespace dash
