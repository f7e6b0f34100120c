/*
 * Switches a mesh on or off in each frame by the runner's distance; if the runner or the mesh is
 * missing, nothing changes.
 */
#include "game/minimap/MiniMapArrow.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshRenderer.h"

namespace dash {

void MiniMapArrow::Start() {
    m_Player = FindWithTag("Player");
    m_MeshRenderer = gameObject().GetComponent<MeshRenderer>();
    if (!m_MeshRenderer) Log::Info("MiniMapArrow: '{}' has no mesh to show", name());
}

void MiniMapArrow::Update() {
    GameObject* player = m_Player.Get();
    MeshRenderer* mesh = m_MeshRenderer.Get();
    if (!player || !mesh) return;
    float distance = glm::distance(player->transform().position(), transform().position());
    // The distance includes height, and the limit is strict: 44.9 shows the mesh, 45 hides it.
    mesh->SetEnabled(distance < m_CloseThreshold);
}

}  // namespace dash
