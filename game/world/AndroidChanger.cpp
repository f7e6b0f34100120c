/*
 * Deactivates the listed targets, then overwrites the material of the renderers found under the
 * fence root; handles that resolve to nothing are skipped.
 */
#include "game/world/AndroidChanger.h"

namespace dash {

void AndroidChanger::Start() {
    for (auto& target : disableTargets)
        if (GameObject* o = target.Get()) o->SetActive(false);
    if (GameObject* root = fenceRoot.Get()) {
        std::vector<MeshRenderer*> renderers;
        root->GetComponentsInChildren(renderers);
        for (MeshRenderer* r : renderers) r->material = fenceMaterialAndroid;
    }
}

}  // namespace dash
