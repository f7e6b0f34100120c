// Virtual input: named axes and buttons that game code reads by name,
// without knowing what feeds them.
//
//   float h = VirtualInput::GetAxis("Horizontal");     // -1 .. 1
//   if (VirtualInput::GetButtonDown("Jump")) ...       // pressed in this frame
//
// Three kinds of source feed a name, and a read adds them up:
//  - registered objects: a VirtualAxis or VirtualButton that a component
//    (the on-screen stick, an on-screen button) makes, registers under its
//    name and removes again. One object per name; a newer one replaces an
//    older one, with a log line.
//  - device values set by name (an input script, a game pad): SetAxis holds
//    its value until changed; SetButtonDown/SetButtonUp press and release.
//  - the keys bound to the standard names:
//      "Horizontal"          Right or D +1, Left or A -1
//      "Vertical"            Up or W +1, Down or S -1
//      "Jump"                Space
//      "Fire2"               LeftAlt, or the secondary mouse button
//      "Mouse X", "Mouse Y"  the pointer's movement this frame, 0.1 per pixel
// GetAxis clamps the sum to -1 .. 1 (the pointer axes are not clamped); a
// source that is NaN or infinite counts as 0.
// A name nothing feeds reads as 0 / not pressed; that is not an error.
//
// Button presses and releases take effect in the next frame's input step
// (after the keys and the pointer events of the user interface), so a press
// made by a UI pointer event counts in the frame it is delivered, and a
// press and release before the same frame still count as one press.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"

namespace dash {

/// A named axis value, set by its owner.
class VirtualAxis {
public:
    explicit VirtualAxis(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    float GetValue() const { return value_; }
    /// Sets the value (kept as given; reads clamp the sum).
    void Update(float value) { value_ = value; }

private:
    std::string name_;
    float value_ = 0;
};

/// A named button, pressed and released by its owner.
class VirtualButton {
public:
    explicit VirtualButton(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    /// Press and release for the next frame's input step.
    void Pressed();
    void Released();
    bool GetButton() const { return held_; }
    bool GetButtonDown() const { return down_; }
    bool GetButtonUp() const { return up_; }

private:
    friend class VirtualInputSystem;
    void BeginFrame();

    std::string name_;
    bool held_ = false, down_ = false, up_ = false;
    std::vector<bool> pending_;  // presses (true) and releases in order
};

class VirtualInput {
public:
    static constexpr const char* kHorizontal = "Horizontal";
    static constexpr const char* kVertical = "Vertical";
    static constexpr const char* kMouseX = "Mouse X";
    static constexpr const char* kMouseY = "Mouse Y";
    static constexpr const char* kJump = "Jump";
    static constexpr const char* kFire2 = "Fire2";
    /// Pointer axes per pixel of movement.
    static constexpr float kPointerAxisPerPixel = 0.1f;

    /// The standard names: fed by keys, accepted by input scripts.
    static bool IsStandardAxis(std::string_view name);
    static bool IsStandardButton(std::string_view name);

    // ---- Registered objects
    static bool AxisExists(std::string_view name);
    static bool ButtonExists(std::string_view name);
    /// Registers `axis` under its name; one registered before under that
    /// name is replaced, with a log line. A null axis is ignored.
    static void RegisterVirtualAxis(std::shared_ptr<VirtualAxis> axis);
    static void RegisterVirtualButton(std::shared_ptr<VirtualButton> button);
    /// Removes whatever is registered under `name` (nothing when none).
    static void UnRegisterVirtualAxis(std::string_view name);
    static void UnRegisterVirtualButton(std::string_view name);
    /// Removes `axis` only if it is the one registered under its name, so an
    /// owner going away never takes a newer owner's axis with it.
    static void UnRegisterVirtualAxis(const std::shared_ptr<VirtualAxis>& axis);
    static void UnRegisterVirtualButton(const std::shared_ptr<VirtualButton>& button);

    // ---- Device values by name
    /// Holds `value` for the axis until changed (the script's and pads' values).
    static void SetAxis(std::string_view name, float value);
    static void SetButtonDown(std::string_view name);
    static void SetButtonUp(std::string_view name);

    // ---- Reading
    static float GetAxis(std::string_view name);
    /// Held in this frame.
    static bool GetButton(std::string_view name);
    /// Pressed in this frame.
    static bool GetButtonDown(std::string_view name);
    /// Released in this frame.
    static bool GetButtonUp(std::string_view name);
};

/// The virtual input's part of the frame's input step: applies the queued
/// button presses and releases. It runs after the keys and the UI pointer
/// events; a new engine's virtual input starts with nothing registered.
class VirtualInputSystem : public EngineSystem {
public:
    VirtualInputSystem();
    int Priority() const override { return -80; }
    void BeginFrame() override;
};

}  // namespace dash
