// The radar camera: each frame it hangs 100 units above the runner looking
// straight down, turned so that the runner's heading points to the top of
// its picture, and keeps the radar frame under the runner at height -10.
#pragma once

#include "engine/core/GameObject.h"

namespace dash {

class MiniMapCamera : public Component {
public:
    static constexpr float kHeight = 100;       ///< units above the runner
    static constexpr float kFrameHeight = -10;  ///< world height of the radar frame

    Handle<GameObject> m_RaderFrame;  ///< the radar frame, moved under the runner

    void Start() override;
    void Update() override;

private:
    Handle<GameObject> m_Player;
};

}  // namespace dash
