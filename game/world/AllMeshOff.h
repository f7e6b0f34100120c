// Hides geometry that must stay in the scene: before its first frame it
// stops the drawing of every active renderer on its object and below. The
// objects stay active, so their colliders keep blocking and triggering.
#pragma once

#include "engine/core/GameObject.h"

namespace dash {

class AllMeshOff : public Component {
public:
    void Start() override;
};

}  // namespace dash
