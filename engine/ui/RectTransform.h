// Rectangles of the user interface, placed by anchors in their parent's
// rectangle (the screen for a root), in screen pixels with the origin at the
// lower left. The object's Transform holds the pivot's place: moving the
// Transform moves the rectangle, and anchoredPosition reads it back.
//
//   auto* rt = knob->AddComponent<RectTransform>();
//   rt->SetAnchors({0, 0}, {0, 0});        // lower-left corner of the parent
//   rt->sizeDelta = {200, 200};
//   rt->SetAnchoredPosition({150, 150});   // pivot 150 px right of and above it
#pragma once

#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"

namespace dash {

class RectTransform : public Component {
public:
    Vector2 pivot{0.5f, 0.5f};    ///< the pivot as a fraction of the own size
    Vector2 sizeDelta{100, 100};  ///< size beyond the anchors' span, in pixels

    void Awake() override { Layout(); }

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    /// Moves the anchors (fractions of the parent's size), keeping anchoredPosition.
    void SetAnchors(const Vector2& min, const Vector2& max);
    /// The pivot relative to the anchors' reference point, in pixels.
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(const Vector2& p);

    /// The own size: the parent's size times the anchors' span, plus sizeDelta.
    Vector2 size() const;
    /// The rectangle on the screen (pixels, lower-left origin).
    ScreenRect screenRect() const;
    /// The corners in world space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetWorldCorners() const;
    bool Contains(const Vector2& screenPoint) const;

    /// Places the Transform from the anchors again (after a change of the
    /// parent's size or the screen's), keeping anchoredPosition.
    void Layout();

private:
    /// The parent's rectangle size, and where its anchors' reference point lies
    /// in the parent's local space.
    Vector2 ParentSize() const;
    Vector2 ReferencePoint() const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 reference_{0, 0};  // the reference point at the last placement
};

}  // namespace dash
