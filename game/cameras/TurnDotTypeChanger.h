// Lets a drop-down list pick the chase camera's turning rule. The list's
// entries follow SimpleAutoCam::TurnDotType: "Standard", "Forward", "Side".
// The scene binds the list's value change to TurnDotTypeChanged.
#pragma once

#include "engine/core/GameObject.h"

namespace dash {

class Dropdown;
class SimpleAutoCam;

class TurnDotTypeChanger : public Component {
public:
    /// Finds the list on this object and the auto camera, and shows its rule.
    void Start() override;
    /// Sets the auto camera's rule to the list's selected entry.
    void TurnDotTypeChanged();

private:
    Handle<Dropdown> m_Dropdown;
    Handle<SimpleAutoCam> m_SimpleAutoCam;
};

}  // namespace dash
