/*
 * Keeps the map camera above the runner, turning with it; without a runner the camera stays where
 * it last was.
 */
#include "game/minimap/MiniMapCamera.h"

#include "engine/core/Scene.h"

namespace dash {

void MiniMapCamera::Start() {
    m_Player = FindWithTag("Player");
}

void MiniMapCamera::Update() {
    GameObject* player = m_Player.Get();
    if (!player) return;
    const Transform& runner = player->transform();
    const Vector3 at = runner.position();
    // Looking down, the picture's up is the runner's forward.
    transform().SetPositionAndRotation(at + vec3::up * kHeight,
                                       LookRotation(-vec3::up, runner.forward()));
    // The frame follows in x and z only; its height is fixed, whatever the runner's own.
    if (GameObject* frame = m_RaderFrame.Get())
        frame->transform().SetPosition({at.x, kFrameHeight, at.z});
}

}  // namespace dash
