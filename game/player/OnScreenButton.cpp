#include "game/player/OnScreenButton.h"

namespace dash {

void OnScreenButton::OnEnable() {
    button_ = std::make_shared<VirtualButton>(buttonName);
    VirtualInput::RegisterVirtualButton(button_);
}

void OnScreenButton::OnDisable() {
    // Gone with its object: a finger still on it leaves nothing held, and the
    // next enabling starts a fresh, released button.
    VirtualInput::UnRegisterVirtualButton(button_);
}

void OnScreenButton::OnPointerDown(const PointerEventData&) {
    if (button_) button_->Pressed();
}

void OnScreenButton::OnPointerUp(const PointerEventData&) {
    if (button_) button_->Released();
}

}  // namespace dash
