// The renderer: each frame's rendering step turns the enabled cameras,
// renderers, particle systems, the sun and the environment into a
// RenderFrame and hands it to the backend.
//
// Passes, in order: the sun's shadow map (when the sun casts shadows and a
// main camera exists), the cameras with a target texture, then the cameras
// on the screen (lowest depth first), the overlay over the last of them.
// Each pass draws only what lies in its view and on its camera's layers
// (Camera::cullingMask; the shadow pass takes the main camera's), and
// renderers sharing a mesh and a material become one batch (one draw call
// with many instances).
//
// Headless it runs with the null backend, or not at all: nothing creates it
// unless a window (or a test) asks for it.
#pragma once

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderFrame.h"

namespace dash {

class Camera;

struct RenderStats {
    int drawCalls = 0;  ///< made by the backend in the last frame
    int instances = 0;  ///< mesh instances drawn, over every pass
    int passes = 0;
};

class RenderSystem : public EngineSystem {
public:
    /// Shadow map side in pixels (the backend's).
    static constexpr int kShadowMapSize = 1024;

    RenderSystem();
    ~RenderSystem() override;
    /// After everything that fills the overlay in the same step.
    int Priority() const override { return 100; }
    void Render() override;

    /// Replaces the backend (null: the null backend). The window gives the
    /// OpenGL one and takes it back before its context goes.
    void SetBackend(std::unique_ptr<RenderBackend> backend);
    RenderBackend& backend() { return *backend_; }

    /// What the user interface draws over the scene this frame.
    Overlay& overlay() { return overlay_; }

    /// While paused nothing is built or drawn (frames nobody will see, such
    /// as those before a screenshot); the game runs on unchanged.
    void SetPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }

    /// Builds the frame the next Render would draw (tests read it).
    void BuildFrame(RenderFrame& frame);
    const RenderFrame& lastFrame() const { return frame_; }
    const RenderStats& stats() const { return stats_; }

private:
    struct Item;
    void GatherItems();
    void AddScenePass(RenderFrame& frame, const Camera& camera, bool overlayHere);
    void AddShadowPass(RenderFrame& frame, const Camera& focus);
    /// Which items a list of batches takes.
    enum class Casters { All, Static, Moving };
    /// Appends the batches of the items inside `viewProjection`'s view on the
    /// layers of `cullingMask` (only shadow casters unless `which` is All);
    /// returns the first and the count.
    std::pair<uint32_t, uint32_t> AddBatches(RenderFrame& frame, const Matrix4& viewProjection,
                                             int cullingMask, Casters which);
    void AddParticles(RenderFrame& frame, RenderPass& pass, const Matrix4& viewProjection,
                      int cullingMask);
    const Bounds& BoundsOf(const MeshRef& mesh);

    /// What the cached static shadow map was drawn for.
    struct StaticShadowKey {
        Vector3 direction{0, 0, 0};
        Vector3 centre{0, 0, 0};  // in the light's view, snapped
        float half = 0;
        uint64_t version = ~0ull;
        size_t count = 0;
        int cullingMask = 0;
        bool operator==(const StaticShadowKey&) const = default;
    };

    std::unique_ptr<RenderBackend> backend_;
    StaticShadowKey staticShadow_;
    uint64_t frameNumber_ = 0;  // frames built, for cameras drawing every few frames
    bool paused_ = false;
    bool staticShadowValid_ = false;
    Overlay overlay_;
    RenderFrame frame_;
    RenderStats stats_;
    std::vector<Item> items_;
    std::vector<Camera*> cameras_;
    std::unordered_map<const Mesh*, std::pair<std::weak_ptr<const Mesh>, Bounds>> bounds_;
};

}  // namespace dash
