/*
 * Walks the loaded scenes and then the survivors' scene, turning active user-interface objects
 * into overlay quads. Render fetches the overlay and the default font, Paint picks the root
 * objects, and PaintTree adds an object's image, slider and text before it descends to the
 * children. The overlay therefore receives parents ahead of what hangs below them.
 */
#include "engine/platform/UiPainter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace dash {

namespace {

constexpr Color kShadow{0, 0, 0, 0.55f};
constexpr int kMinFittedSize = 8;

Color Faded(Color c, float alpha) {
    c.a *= alpha;
    return c;
}

}  // namespace

void UiPainter::Render() {
    auto* renderer = Engine::Get().FindSystem<RenderSystem>();
    if (!renderer || renderer->paused()) return;
    Paint(renderer->overlay(), Font::Default());
}

void UiPainter::Paint(Overlay& overlay, Font& font) {
    auto paintScene = [&](Scene& scene) {
        for (GameObject* root : scene.rootObjects())
            if (root->activeInHierarchy() && root->GetComponent<RectTransform>())
                PaintTree(*root, overlay, font);
    };
    for (Scene* scene : SceneManager::loadedScenes()) paintScene(*scene);
    paintScene(SceneManager::survivorsScene());
}

// An inactive object, or one without a RectTransform, ends the walk for its whole subtree. A
// disabled widget is only skipped itself; its children are still painted.
void UiPainter::PaintTree(GameObject& o, Overlay& overlay, Font& font) {
    if (!o.activeInHierarchy()) return;
    auto* rt = o.GetComponent<RectTransform>();
    if (!rt) return;  // only rectangles take part, and what hangs below them
    const ScreenRect r = rt->screenRect();
    const Vector4 white = font.whiteUv();

    if (auto* image = o.GetComponent<Image>(); image && image->enabled()) {
        // The fill cuts both the rectangle and the texture range, so the picture is cropped, not
        // squeezed: 0.25 of a 200 wide image shows its left quarter, 50 wide.
        const float fill = std::clamp(image->fillAmount, 0.0f, 1.0f);
        ScreenRect shown = r;
        shown.width *= fill;
        if (image->texture)
            overlay.AddQuad(shown, image->color, image->texture, {0, 0, fill, 1});
        else
            overlay.AddQuad(shown, image->color, font.atlas(), white);
    }
    if (auto* slider = o.GetComponent<Slider>(); slider && slider->enabled()) {
        overlay.AddQuad(r, slider->backgroundColor, font.atlas(), white);
        ScreenRect filled = r;
        filled.width *= std::clamp(slider->normalizedValue(), 0.0f, 1.0f);
        overlay.AddQuad(filled, slider->fillColor, font.atlas(), white);
    }
    const Text* text = o.GetComponent<Text>();
    std::string_view caption = text && text->enabled() ? std::string_view(text->text) : "";
    int size = text ? text->fontSize : 0;
    TextAnchor anchor = text ? text->alignment : TextAnchor::MiddleCenter;
    bool shadow = text && text->shadow;
    Color color = text ? text->color : Color{};
    // An enabled dropdown with options overrides the Text settings gathered above, and needs no
    // Text at all. The index is clamped, so a value outside the list still shows an option.
    if (auto* list = o.GetComponent<Dropdown>();
        list && list->enabled() && !list->options.empty()) {
        // The choice, left in the box; the list opens over the screen when clicked.
        caption = list->options[std::clamp(list->value(), 0, int(list->options.size()) - 1)];
        // Half the box's height, but at least 12: a height of 40 gives 20, a height of 20 gives
        // 12.
        size = std::max(12, static_cast<int>(r.height * 0.5f));
        anchor = TextAnchor::MiddleLeft;
        color = {0.1f, 0.1f, 0.1f, 1};
        shadow = false;
    }
    if (!caption.empty() && size > 0) {
        float px = static_cast<float>(size);
        // A caption 150 wide at size 30 in a box 100 wide drops to size 20. The size stops at 8,
        // so a very long caption can still stick out.
        if (text && text->shrinkToFit) {
            const float width = font.Measure(caption, px).x;
            if (width > r.width && width > 0)
                px = std::max<float>(kMinFittedSize, std::floor(px * r.width / width));
        }
        glyphs_.clear();
        font.Layout(caption, px, r, anchor, glyphs_);
        // The shadow goes in before the letters, one pixel right and down, and fades with them: a
        // text alpha of 0.5 gives 0.275.
        if (shadow)
            for (const GlyphQuad& g : glyphs_)
                overlay.AddQuad({g.rect.x + 1, g.rect.y - 1, g.rect.width, g.rect.height},
                                Faded(kShadow, color.a), font.atlas(), g.uv);
        for (const GlyphQuad& g : glyphs_) overlay.AddQuad(g.rect, color, font.atlas(), g.uv);
    }
    // The children reuse glyphs_, so this object's letters must be in the overlay before the
    // descent.
    for (Transform* child : o.transform().children()) PaintTree(child->gameObject(), overlay, font);
}

}  // namespace dash
