/*
 * Turns anchors, pivot and sizeDelta into a Transform position, and reads the rectangle back from
 * that Transform. Sizes are computed on demand up the parent chain, but the position changes only
 * on placement, which also stores the reference point used to read anchoredPosition back. After a
 * parent resizes, Layout must therefore run again.
 */
#include "engine/ui/RectTransform.h"

namespace dash {

namespace {
const RectTransform* ParentRect(const Transform& t) {
    return t.parent() ? t.parent()->gameObject().GetComponent<RectTransform>() : nullptr;
}
}  // namespace

Vector2 RectTransform::ParentSize() const {
    // Recurses until a parent has no RectTransform; the screen size ends the chain.
    if (const RectTransform* parent = ParentRect(transform())) return parent->size();
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

Vector2 RectTransform::ReferencePoint() const {
    Vector2 parentSize = ParentSize();
    // A root's parent space is the screen itself (origin at its lower left);
    // a child's is centred on the parent's pivot.
    Vector2 parentMin{0, 0};
    if (const RectTransform* parent = ParentRect(transform()))
        parentMin = -parent->pivot * parentSize;
    Vector2 lo = parentMin + anchorMin_ * parentSize;
    Vector2 hi = parentMin + anchorMax_ * parentSize;
    // With anchors apart, the pivot picks the point between them: lo.x 0, hi.x 800 and pivot.x
    // 0.25 give 200.
    return lo + (hi - lo) * pivot;
}

Vector2 RectTransform::size() const {
    // With anchors apart, a negative sizeDelta is an inset: 800 * (1 - 0) - 20 = 780.
    return ParentSize() * (anchorMax_ - anchorMin_) + sizeDelta;
}

Vector2 RectTransform::anchoredPosition() const {
    Vector3 local = transform().localPosition();
    return Vector2(local.x, local.y) - reference_;
}

void RectTransform::SetAnchoredPosition(const Vector2& p) {
    reference_ = ReferencePoint();
    Vector2 at = reference_ + p;
    transform().SetLocalPosition({at.x, at.y, transform().localPosition().z});
}

void RectTransform::SetAnchors(const Vector2& min, const Vector2& max) {
    Vector2 kept = anchoredPosition();
    anchorMin_ = min;
    anchorMax_ = max;
    SetAnchoredPosition(kept);
}

void RectTransform::Layout() {
    // The offset is read against the old reference before the setter replaces it: local x 450 with
    // reference 400 gives 50, and a new reference of 500 moves it to 550.
    SetAnchoredPosition(anchoredPosition());
}

ScreenRect RectTransform::screenRect() const {
    Vector3 at = transform().position();
    Vector3 scale = transform().lossyScale();
    Vector2 s = size() * Vector2(scale.x, scale.y);
    return {at.x - pivot.x * s.x, at.y - pivot.y * s.y, s.x, s.y};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    ScreenRect r = screenRect();
    float z = transform().position().z;
    return {Vector3{r.x, r.y, z}, Vector3{r.x, r.y + r.height, z},
            Vector3{r.x + r.width, r.y + r.height, z}, Vector3{r.x + r.width, r.y, z}};
}

bool RectTransform::Contains(const Vector2& p) const {
    ScreenRect r = screenRect();
    // Edges count as inside; a negative width or height contains nothing.
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

}  // namespace dash
