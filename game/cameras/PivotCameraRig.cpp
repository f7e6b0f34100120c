/*
 * Finds the rig's camera once in Awake, takes that camera's parent as the pivot, and keeps both as
 * handles. The accessors look the handles up at each call, so callers must expect nullptr when
 * nothing was found or the object has since been destroyed.
 */
#include "game/cameras/PivotCameraRig.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"

namespace dash {

namespace {
// Depth first: each child is tested before what lies below it, and its whole branch before its
// next sibling. The starting transform itself is not tested.
GameObject* FindTagged(Transform& t, std::string_view tag) {
    for (Transform* child : t.children()) {
        if (child->gameObject().CompareTag(tag)) return &child->gameObject();
        if (GameObject* below = FindTagged(*child, tag)) return below;
    }
    return nullptr;
}
}  // namespace

GameObject* FindRigCamera(GameObject& rig) {
    if (Camera* camera = rig.GetComponentInChildren<Camera>(true)) return &camera->gameObject();
    if (GameObject* tagged = FindTagged(rig.transform(), "MainCamera")) return tagged;
    Transform& t = rig.transform();
    if (t.childCount() > 0 && t.GetChild(0)->childCount() > 0)
        return &t.GetChild(0)->GetChild(0)->gameObject();
    return nullptr;
}

void PivotCameraRig::Awake() {
    GameObject* cam = FindRigCamera(gameObject());
    Transform* pivot = cam ? cam->transform().parent() : nullptr;
    m_Cam = cam;
    m_Pivot = pivot ? &pivot->gameObject() : nullptr;
    if (!cam)
        Log::Info("PivotCameraRig: '{}' has no camera below it; the rig only follows", name());
}

Transform* PivotCameraRig::Pivot() const {
    GameObject* pivot = m_Pivot.Get();
    return pivot ? &pivot->transform() : nullptr;
}

Transform* PivotCameraRig::Cam() const {
    GameObject* cam = m_Cam.Get();
    return cam ? &cam->transform() : nullptr;
}

}  // namespace dash
