/*
 * Gathers the renderers on and below its object once and disables each one found.
 */
#include "game/world/AllMeshOff.h"

#include <vector>

#include "engine/render/MeshRenderer.h"

namespace dash {

void AllMeshOff::Start() {
    std::vector<MeshRenderer*> renderers;
    gameObject().GetComponentsInChildren(renderers);
    for (MeshRenderer* r : renderers) r->SetEnabled(false);
}

}  // namespace dash
