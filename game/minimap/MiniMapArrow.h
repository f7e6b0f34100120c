// A radar arrow: its mesh is drawn only while the runner is nearer than 45
// world units to the arrow's own position.
#pragma once

#include "engine/core/GameObject.h"

namespace dash {

class MeshRenderer;

class MiniMapArrow : public Component {
public:
    void Start() override;
    void Update() override;

private:
    Handle<GameObject> m_Player;
    Handle<MeshRenderer> m_MeshRenderer;
    float m_CloseThreshold = 45;  // world units
};

}  // namespace dash
