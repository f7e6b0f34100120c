// Building blocks for the scenes' user interface: rectangles anchored in
// their parent, labels, panels and buttons. Positions are pixels on the
// 1280 x 720 reference screen; anchors keep them at their edge on others.
#pragma once

#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace dash::ui {

/// The screen-filling root of a scene's interface.
GameObject* AddCanvas(Scene& scene, const char* name);
/// A child of `parent` anchored at the point `anchor` (fractions of the
/// parent), its centre `at` pixels from there, `size` pixels large.
GameObject* AddRect(Scene& scene, GameObject* parent, const char* name, Vector2 anchor, Vector2 at,
                    Vector2 size);
/// A child that fills its parent.
GameObject* AddFill(Scene& scene, GameObject* parent, const char* name);
Text* AddLabel(Scene& scene, GameObject* parent, const char* name, const char* text, Vector2 anchor,
               Vector2 at, Vector2 size, int fontSize = 28);
/// A plain panel with a background (it takes the pointer, so what lies
/// under it does not).
GameObject* AddPanel(Scene& scene, GameObject* parent, const char* name, Vector2 size, Color color);
/// A toggle of `group` with its caption as a child label named `labelName`
/// and a checkmark that shows while it is on.
Toggle* AddToggle(Scene& scene, GameObject* parent, const char* name, const char* labelName,
                  const char* caption, ToggleGroup* group, Vector2 anchor, Vector2 at,
                  Vector2 size);
/// A button with its caption as a child label named `labelName`.
Button* AddButton(Scene& scene, GameObject* parent, const char* name, const char* labelName,
                  const char* caption, Vector2 anchor, Vector2 at, Vector2 size);

}  // namespace dash::ui
