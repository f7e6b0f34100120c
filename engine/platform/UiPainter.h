// Draws the user interface over the scene: every active rectangle of each
// loaded scene's interface (roots with a RectTransform), parents first, so
// that children and later siblings lie on top, as the pointer routing sees
// them. Images are coloured or textured rectangles, sliders bars filled to
// their value, labels the font's glyphs (with a shadow), drop-down lists
// their choice. Runs in the frame's rendering step, before the renderer.
#pragma once

#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Font.h"

namespace dash {

class GameObject;
class Overlay;

class UiPainter : public EngineSystem {
public:
    /// Before the renderer (100) in the rendering step.
    int Priority() const override { return 90; }
    void Render() override;
    /// Draws every interface into `overlay` with `font` (tests call it directly).
    void Paint(Overlay& overlay, Font& font);

private:
    void PaintTree(GameObject& object, Overlay& overlay, Font& font);
    std::vector<GlyphQuad> glyphs_;
};

}  // namespace dash
