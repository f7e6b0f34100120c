#include "game/player/SimpleJoystick.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

namespace dash {

namespace {

/// Rounds halves to the even neighbour (the default floating-point mode).
float RoundEven(float v) {
    return std::nearbyint(v);
}

/// A pointer offset along one axis: truncated toward zero to whole units and
/// held within -range .. range (clamped first, so a far pointer cannot overflow).
float AxisOffset(float pointer, float rest, int32_t range) {
    float r = static_cast<float>(range);
    return std::trunc(std::clamp(pointer - rest, -r, r));
}

}  // namespace

void SimpleJoystick::OnEnable() {
    VirtualInput::UnRegisterVirtualAxis(horizontalAxisName);
    VirtualInput::UnRegisterVirtualAxis(verticalAxisName);
    CreateVirtualAxes();
}

void SimpleJoystick::CreateVirtualAxes() {
    m_UseX = axesToUse == AxisOption::Both || axesToUse == AxisOption::OnlyHorizontal;
    m_UseY = axesToUse == AxisOption::Both || axesToUse == AxisOption::OnlyVertical;
    if (m_UseX) {
        m_HorizontalVirtualAxis = std::make_shared<VirtualAxis>(horizontalAxisName);
        VirtualInput::RegisterVirtualAxis(m_HorizontalVirtualAxis);
    }
    if (m_UseY) {
        m_VerticalVirtualAxis = std::make_shared<VirtualAxis>(verticalAxisName);
        VirtualInput::RegisterVirtualAxis(m_VerticalVirtualAxis);
    }
}

void SimpleJoystick::Start() {
    m_StartPos = transform().position();
    InitJoystick();
}

void SimpleJoystick::InitJoystick() {
    Transform* parent = transform().parent();
    const RectTransform* base =
        parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
    if (!base) {
        Log::Info("SimpleJoystick: the knob has no base area; its range stays {}", MovementRange);
        return;
    }
    auto corners = base->GetWorldCorners();  // bottom-left, top-left, top-right, bottom-right
    const float half = (corners[1].y - corners[0].y) * 0.5f;
    // A height that is not a number or beyond an int32_t has no integer range.
    if (!(std::abs(half) < static_cast<float>(std::numeric_limits<int32_t>::max()))) {
        Log::Info("SimpleJoystick: the base area's height {} gives no range; its range stays {}",
                  corners[1].y - corners[0].y, MovementRange);
        return;
    }
    MovementRange = static_cast<int32_t>(half);
}

void SimpleJoystick::OnDisable() {
    // Only the own axes go: a newer stick that took the names keeps them.
    if (m_UseX) VirtualInput::UnRegisterVirtualAxis(m_HorizontalVirtualAxis);
    if (m_UseY) VirtualInput::UnRegisterVirtualAxis(m_VerticalVirtualAxis);
}

void SimpleJoystick::UpdateVirtualAxes(const Vector3& p) {
    // A base with no height gives no range: publish rest rather than infinities.
    const float range = static_cast<float>(MovementRange);
    auto value = [range](float offset) { return range > 0 ? offset / range : 0.0f; };
    if (m_UseX && m_HorizontalVirtualAxis)
        m_HorizontalVirtualAxis->Update(value(p.x - m_StartPos.x));
    if (m_UseY && m_VerticalVirtualAxis) m_VerticalVirtualAxis->Update(value(p.y - m_StartPos.y));
}

void SimpleJoystick::OnPointerDown(const PointerEventData& e) {
    DragTo(e.position);
}

void SimpleJoystick::OnDrag(const PointerEventData& e) {
    DragTo(e.position);
}

void SimpleJoystick::DragTo(const Vector2& q) {
    // The rest position is known from the first frame on; a press in the
    // frame the stick appears would measure from the origin.
    if (!started() || MovementRange <= 0) return;
    Vector3 n{0, 0, 0};
    if (m_UseX) n.x = AxisOffset(q.x, m_StartPos.x, MovementRange);
    if (m_UseY) n.y = AxisOffset(q.y, m_StartPos.y, MovementRange);
    const bool grid = m_UseGrid && m_GridCount > 0;

    if (grid && !m_UseCircle) {
        const float g = static_cast<float>(MovementRange) / m_GridCount;
        n.x = std::trunc(g * RoundEven(n.x / g));
        n.y = std::trunc(g * RoundEven(n.y / g));
    }
    transform().SetPosition(m_StartPos + n);
    UpdateVirtualAxes(transform().position());

    if (!m_UseCircle) return;
    const float r = static_cast<float>(MovementRange);
    if (SqrMagnitude(n) > r * r) n = Normalized(n) * r;
    if (grid) {
        const float ringStep = r / m_GridCount;
        const float angleStep = 45.0f / m_GridCount;
        const float length = Magnitude(n);
        const float rings = RoundEven(length / ringStep);
        float angle = 0;
        if (length >= 1e-15f) angle = std::acos(std::clamp(n.x / length, -1.0f, 1.0f)) * kRad2Deg;
        if (n.y < 0) angle = -angle;
        const float snapped = angleStep * RoundEven(angle / angleStep) * kDeg2Rad;
        n = {rings * ringStep * std::cos(snapped), rings * ringStep * std::sin(snapped), 0};
    }
    // The knob is drawn in the circle; the axes keep the square offset above.
    transform().SetPosition(m_StartPos + n);
}

void SimpleJoystick::OnPointerUp(const PointerEventData&) {
    transform().SetPosition(m_StartPos);
    UpdateVirtualAxes(m_StartPos);
}

}  // namespace dash
