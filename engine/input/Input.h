// Keys and pointer, read by game code; fed by the platform loop or tests.
//
// Feed events with PressKey/ReleaseKey (or SetKey); they take effect in the
// next frame's input step, so GetKeyDown is true for exactly one frame per
// press and GetKey for every frame the key is held.
#pragma once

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
    Count
};

class Input {
public:
    static bool GetKey(Key k);
    static bool GetKeyDown(Key k);
    static bool GetKeyUp(Key k);

    /// Queues a key event for the next frame.
    static void SetKey(Key k, bool down);
    static void PressKey(Key k) { SetKey(k, true); }
    static void ReleaseKey(Key k) { SetKey(k, false); }

    // Pointer (mouse or first touch), in screen pixels, origin bottom left.
    static Vector2 mousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static void SetMousePosition(const Vector2& p);
    static void SetMouseButton(int button, bool down);
};

/// The input step of the frame: applies the queued events.
class InputSystem : public EngineSystem {
public:
    /// A new engine's input starts with no key held and no event queued.
    InputSystem();
    int Priority() const override { return -100; }
    void BeginFrame() override;
};

}  // namespace dash
