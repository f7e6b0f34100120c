// Prepares a scene for the device: switches some objects off and gives the
// fences their device material. Acts once, before its first frame.
#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

namespace dash {

class AndroidChanger : public Component {
public:
    std::vector<Handle<GameObject>> disableTargets;
    MaterialRef fenceMaterialAndroid;
    Handle<GameObject> fenceRoot;

    void Start() override;
};

}  // namespace dash
