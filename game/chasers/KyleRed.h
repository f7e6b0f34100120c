// The red variant: one chaser in five, drawn when it starts, takes the red
// material on its body and walks at 4 units per second.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

namespace dash {

class KyleRed : public Component {
public:
    static constexpr float kRedSpeed = 4;

    MaterialRef materialRed;
    Handle<MeshRenderer> kyleRenderer;  ///< the body that takes the red material

    void Start() override;
    bool isRed() const { return red_; }

private:
    void BecomeRed();
    bool red_ = false;
};

}  // namespace dash
