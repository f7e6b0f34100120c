#include "engine/render/MeshRenderer.h"

#include "engine/render/Registry.h"

namespace dash {

namespace {
std::vector<MeshRenderer*> gRenderers;
uint64_t gStaticVersion = 0;
}  // namespace

// Swap-and-pop: the order of renderers does not matter (the renderer sorts
// them into batches), and a city unloads a thousand at once.
void MeshRenderer::OnEnable() {
    if (slot_ < 0 && isStatic) ++gStaticVersion;
    render_detail::Join(gRenderers, this, slot_);
}

void MeshRenderer::OnDisable() {
    if (slot_ < 0 || slot_ >= static_cast<int>(gRenderers.size()) || gRenderers[slot_] != this) {
        slot_ = -1;
        return;
    }
    if (isStatic) ++gStaticVersion;
    MeshRenderer* last = gRenderers.back();
    gRenderers[slot_] = last;
    last->slot_ = slot_;
    gRenderers.pop_back();
    slot_ = -1;
}

MeshRenderer::~MeshRenderer() {
    OnDisable();
}

const std::vector<MeshRenderer*>& MeshRenderer::enabledRenderers() {
    return gRenderers;
}

uint64_t MeshRenderer::staticVersion() {
    return gStaticVersion;
}

}  // namespace dash
