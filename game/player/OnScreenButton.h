// An on-screen button that holds a named virtual button ("Jump" by default)
// down while a finger presses it. It sits on a UI image; it registers its
// button when enabled and removes it when disabled.
#pragma once

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/input/VirtualInput.h"
#include "engine/ui/PointerEvents.h"

namespace dash {

class OnScreenButton : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    std::string buttonName = VirtualInput::kJump;

    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEventData&) override;
    void OnPointerUp(const PointerEventData&) override;

private:
    std::shared_ptr<VirtualButton> button_;
};

}  // namespace dash
