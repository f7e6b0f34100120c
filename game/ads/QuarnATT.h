// The tracking-consent gate: holds back every ad request until the app's
// tracking-consent step is over. On Android there is nothing to ask: one
// frame after its scene starts the gate logs so and opens for the rest of
// the app run (QuarnAdInit::isATTChecked). Sits on the object "QuarnATT".
#pragma once

#include "engine/core/GameObject.h"

namespace dash {

class QuarnATT : public Component {
public:
    void Start() override;

private:
    Sequence Gate();
};

}  // namespace dash
