/*
 * Turns the safe area's edges into screen fractions, sets them as the rectangle's anchors, then
 * lays out everything below it again.
 */
#include "game/ads/QuarnSafeArea.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/ui/RectTransform.h"

namespace dash {

namespace {
/// Places the rectangles below `t` again in their parents' new size, parents first.
void LayoutChildren(Transform& t) {
    // The walk goes on through children without a rectangle, so rectangles deeper down are still
    // reached.
    for (Transform* child : t.children()) {
        if (auto* rt = child->gameObject().GetComponent<RectTransform>()) rt->Layout();
        LayoutChildren(*child);
    }
}
}  // namespace

void QuarnSafeArea::SetSafeArea() {
    auto* rect = gameObject().GetComponent<RectTransform>();
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    if (!rect || w <= 0 || h <= 0) {
        Log::Info("QuarnSafeArea: '{}' has no rectangle on a screen to fit; left as it is", name());
        return;
    }
    const ScreenRect safe = Screen::safeArea();
    // On a 1000 x 2000 screen with a full-width safe area from y 100, 1800 high, the anchors
    // become (0, 0.05) and (1, 0.95).
    rect->SetAnchors({safe.x / w, safe.y / h},
                     {(safe.x + safe.width) / w, (safe.y + safe.height) / h});
    LayoutChildren(transform());
}

}  // namespace dash
