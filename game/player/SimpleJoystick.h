// The on-screen stick. It sits on the knob, a UI image whose parent is the
// stick's base area. A press or drag on the knob puts it under the finger,
// within MovementRange of its rest position on each axis, and publishes the
// offset on two virtual axes ("Horizontal" and "Vertical" by default), each
// -1 .. 1 with right and up positive; the release puts the knob back and
// both axes to 0. Optional modes round the knob to a grid, or keep it in a
// circle and snap it to rings and directions (the axes then keep the values
// of the square offset).
//
// Switching the component off removes its axes; switching it on removes
// whatever is registered under its two names and registers its own, so the
// newest stick owns the axes. MovementRange is measured before the first
// frame: half the height of the base area (a base whose height is not a
// number or too large for an integer keeps the designer's range).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/input/VirtualInput.h"
#include "engine/ui/PointerEvents.h"

namespace dash {

class SimpleJoystick : public Component,
                       public IPointerDownHandler,
                       public IDragHandler,
                       public IPointerUpHandler {
public:
    enum class AxisOption : int32_t { Both = 0, OnlyHorizontal = 1, OnlyVertical = 2 };

    /// Largest offset of the knob on each axis, in the knob's world units
    /// (screen pixels); replaced before the first frame by half the base's height.
    int32_t MovementRange = 100;
    AxisOption axesToUse = AxisOption::Both;
    std::string horizontalAxisName = VirtualInput::kHorizontal;
    std::string verticalAxisName = VirtualInput::kVertical;

    Vector3 m_StartPos{0, 0, 0};  ///< the knob's rest position (world), set before the first frame
    bool m_UseX = false;          ///< the horizontal axis is published (set when enabled)
    bool m_UseY = false;
    std::shared_ptr<VirtualAxis> m_HorizontalVirtualAxis;
    std::shared_ptr<VirtualAxis> m_VerticalVirtualAxis;
    bool m_UseGrid = false;  ///< round the knob's place to a grid
    /// Grid steps per half range (and per 45 degrees in circle mode); <= 0 turns the grid off.
    float m_GridCount = 2;
    bool m_UseCircle = true;  ///< keep the knob within a circle of radius MovementRange

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    /// The knob jumps to the finger: the same as a drag to the press position.
    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    /// Back to rest; both published axes read exactly 0.
    void OnPointerUp(const PointerEventData& e) override;

private:
    void CreateVirtualAxes();
    void InitJoystick();
    /// Publishes the offset of knob position `p` from the rest position.
    void UpdateVirtualAxes(const Vector3& p);
    void DragTo(const Vector2& screenPosition);
};

}  // namespace dash
