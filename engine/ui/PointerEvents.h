// Pointer events of the user interface: press, drag, release and click,
// delivered to the topmost raycast target under the pointer.
//
// The platform (or a test) reports pointers with UiInput::PointerDown/Move/
// Up; the events are delivered in the next frame's input step, before any
// Update. A component receives them by also deriving from a handler:
//
//   class SimpleJoystick : public Component, public IPointerDownHandler,
//                          public IDragHandler, public IPointerUpHandler { ... };
//
// Targets are active objects with a RectTransform and an Image (or a Text)
// whose raycastTarget is on; the one last in hierarchy order is on top. A
// press goes to the first handler on the target or its parents; drags and
// the release go to the object that took the press; a click follows when
// the release lands on the same click handler.
#pragma once

#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace dash {

struct PointerEventData {
    int pointerId = 0;
    Vector2 position{0, 0};       ///< screen pixels, lower-left origin
    Vector2 pressPosition{0, 0};  ///< where the press began
    Vector2 delta{0, 0};          ///< since the previous event of this pointer
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};

class GameObject;

class UiInput {
public:
    static constexpr int kMaxPointers = 10;
    static void PointerDown(const Vector2& position, int pointerId = 0);
    static void PointerMove(const Vector2& position, int pointerId = 0);
    static void PointerUp(const Vector2& position, int pointerId = 0);
    /// The topmost raycast target under a screen point, or nullptr.
    static GameObject* Raycast(const Vector2& position);
    /// Clicks, at once, the button or toggle on the first active object named
    /// `name` that has an active and enabled one (scripted runs: what a tap
    /// on it does, wherever it is on the screen). False when there is none.
    static bool ClickNamed(std::string_view name);
};

/// Delivers the queued pointer events, in the input step after the keys.
class UiSystem : public EngineSystem {
public:
    UiSystem();
    int Priority() const override { return -90; }
    void BeginFrame() override;
};

}  // namespace dash
