/*
 * Fills and empties the lists that make up a frame and works out the draw calls it costs, which
 * the null backend reports as its result.
 */
#include "engine/render/RenderFrame.h"

namespace dash {

void Overlay::AddQuad(const ScreenRect& r, const Color& color, const TextureRef& texture,
                      const Vector4& uv) {
    if (r.width <= 0 || r.height <= 0 || color.a <= 0) return;
    // Joins only with the last run, so quads keep the order they were added in: textures A, A, B,
    // A make three runs.
    if (runs_.empty() || runs_.back().texture != texture)
        runs_.push_back({texture, static_cast<uint32_t>(vertices_.size()), 0});
    // Two triangles, counter-clockwise on the screen.
    const Vector2 lo{r.x, r.y}, hi{r.x + r.width, r.y + r.height};
    // Screen y grows upwards but picture v downwards, so the lower edge takes uv.w, the bottom.
    const OverlayVertex bl{{lo.x, lo.y}, {uv.x, uv.w}, color};
    const OverlayVertex br{{hi.x, lo.y}, {uv.z, uv.w}, color};
    const OverlayVertex tr{{hi.x, hi.y}, {uv.z, uv.y}, color};
    const OverlayVertex tl{{lo.x, hi.y}, {uv.x, uv.y}, color};
    vertices_.insert(vertices_.end(), {bl, br, tr, bl, tr, tl});
    runs_.back().vertexCount += 6;
}

void Overlay::Clear() {
    vertices_.clear();
    runs_.clear();
}

void RenderFrame::Clear() {
    passes.clear();
    batches.clear();
    instances.clear();
    particles.clear();
    particleBatches.clear();
    overlay = nullptr;
    overlayRuns = 0;
}

int CountDrawCalls(const RenderFrame& frame) {
    int calls = 0;
    for (const RenderPass& pass : frame.passes) {
        // A screen pass with 10 batches, 1 particle batch, the sky and 3 overlay runs costs 20 + 1
        // + 1 + 3 = 25.
        calls += static_cast<int>(pass.batchCount * (HasDepthPrepass(pass) ? 2 : 1) +
                                  pass.particleBatchCount);
        if (pass.kind == PassKind::Scene && pass.drawSky) ++calls;
        if (pass.redrawStatic) calls += static_cast<int>(pass.staticBatchCount);
        if (pass.drawOverlay) calls += static_cast<int>(frame.overlayRuns);
    }
    return calls;
}

}  // namespace dash
