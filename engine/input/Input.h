// Keys, the pointer (mouse) and touches, read by game code; fed by the
// platform loop, an input script (engine/input/InputScript.h) or tests.
//
//   Input::PressKey(Key::Space);           // the platform reports a key
//   ... next frame ...
//   if (Input::GetKeyDown(Key::Space)) ... // true in exactly this frame
//
// Every report is queued and takes effect in the next frame's input step
// (InputSystem::BeginFrame), so a state read during a frame stays the same
// for the whole frame: GetKeyDown is true in one frame per press, GetKey in
// every frame the key is held, GetKeyUp in the frame of the release. A press
// and a release reported before the same frame count as a press (Down and Up
// in that frame, not held). Named axes and buttons live in VirtualInput.
// Each engine has its own input: the first report or read in a new engine
// starts from nothing held.
#pragma once

#include <optional>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace dash {

enum class Key : int {
    Unknown = 0,
    Escape,
    R,
    Space,
    Return,
    W,
    A,
    S,
    D,
    C,
    V,
    Z,
    X,
    F,
    Up,
    Down,
    Left,
    Right,
    LeftShift,
    LeftControl,
    LeftAlt,
    Count
};

/// The key's name as written in input scripts ("Space", "LeftShift", "C").
std::string_view KeyName(Key k);
/// The key of that exact name; nullopt for names that are not keys.
std::optional<Key> KeyFromName(std::string_view name);

enum class TouchPhase { Began, Moved, Stationary, Ended };

/// One finger on the screen, as seen in the current frame.
struct Touch {
    int fingerId = 0;
    Vector2 position{0, 0};       ///< screen pixels, origin bottom left
    Vector2 deltaPosition{0, 0};  ///< moved since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

enum class CursorLockMode { None, Locked, Confined };

class Input {
public:
    static constexpr int kMouseButtons = 3;  ///< 0 primary, 1 secondary, 2 middle
    static constexpr int kMaxTouches = 10;   ///< further fingers are ignored

    // ---- Keys (a value outside the list, Unknown included, reads as up)
    static bool GetKey(Key k);
    static bool GetKeyDown(Key k);
    static bool GetKeyUp(Key k);
    /// Queues a key event for the next frame (ignored for a value outside the list).
    static void SetKey(Key k, bool down);
    static void PressKey(Key k) { SetKey(k, true); }
    static void ReleaseKey(Key k) { SetKey(k, false); }

    // ---- Pointer (mouse), in screen pixels, origin bottom left
    static Vector2 mousePosition();
    /// How far the pointer moved between the previous frame and this one.
    static Vector2 mouseDelta();
    /// Buttons outside 0..2 read as up.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    /// Queue a pointer move or a button event for the next frame.
    static void SetMousePosition(const Vector2& p);
    static void SetMouseButton(int button, bool down);

    // ---- Touches
    /// Fingers on the screen in this frame, those lifted in it included.
    static int touchCount();
    /// The touch at `index` (0 .. touchCount()-1, in the order the fingers
    /// came down); a default Touch for an index out of range.
    static Touch GetTouch(int index);
    /// Queue a finger's events for the next frame. A finger lifted in the
    /// frame it came down shows Began in that frame and Ended in the next.
    static void TouchDown(int fingerId, const Vector2& p);
    static void TouchMove(int fingerId, const Vector2& p);
    static void TouchUp(int fingerId, const Vector2& p);

    // ---- Pointer lock and visibility (the window applies them)
    static CursorLockMode cursorLockState();
    static void SetCursorLockState(CursorLockMode mode);
    static bool cursorVisible();
    static void SetCursorVisible(bool visible);
};

/// The input step of the frame: applies the queued events to the keys, the
/// pointer and the touches.
class InputSystem : public EngineSystem {
public:
    /// A new engine's input starts with nothing held and nothing queued.
    InputSystem();
    int Priority() const override { return -100; }
    void BeginFrame() override;
};

}  // namespace dash
