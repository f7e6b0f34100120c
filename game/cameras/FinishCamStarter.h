// Key F switches the finish camera: on when it is off, else off with the
// auto, free-look and look-at cameras of the scene switched on.
#pragma once

#include "engine/core/GameObject.h"

namespace dash {

class FinishCamStarter : public Component {
public:
    void Update() override;
};

}  // namespace dash
