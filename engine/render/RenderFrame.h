// One frame as the renderer hands it to a backend: passes (the sun's shadow
// map, then each camera), each a list of batches of instances that share a
// mesh and a material, particles, and the screen overlay (the user
// interface). It holds no library types; the OpenGL backend draws it and the
// null backend only counts it. Vectors keep their capacity between frames.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/core/Screen.h"
#include "engine/render/MeshRenderer.h"

namespace dash {

struct DrawBatch {
    MeshRef mesh;
    MaterialRef material;
    uint32_t firstInstance = 0;  ///< into RenderFrame::instances
    uint32_t instanceCount = 0;
};

struct ParticleInstance {
    Vector4 positionSize{0, 0, 0, 0};  ///< world position, size across
    Color color;
};
struct ParticleBatch {
    bool additive = true;
    uint32_t first = 0, count = 0;  ///< into RenderFrame::particles
};

/// A vertex of the overlay in screen pixels (lower-left origin); uv (0, 0)
/// is the picture's top-left corner.
struct OverlayVertex {
    Vector2 position{0, 0};
    Vector2 uv{0, 0};
    Color color;
};
/// Consecutive triangles that share a texture (null: plain colour).
struct OverlayRun {
    TextureRef texture;
    uint32_t firstVertex = 0, vertexCount = 0;
};

/// Screen-space quads drawn over the scene in the order added. Filled each
/// frame before the renderer's step (the user interface does it) and
/// emptied after drawing.
class Overlay {
public:
    /// A rectangle in screen pixels; uv is (left, top, right, bottom) of the picture.
    void AddQuad(const ScreenRect& rect, const Color& color, const TextureRef& texture = nullptr,
                 const Vector4& uv = {0, 0, 1, 1});
    void Clear();
    const std::vector<OverlayVertex>& vertices() const { return vertices_; }
    const std::vector<OverlayRun>& runs() const { return runs_; }

private:
    std::vector<OverlayVertex> vertices_;
    std::vector<OverlayRun> runs_;
};

enum class PassKind { Shadow, Scene };

struct RenderPass {
    PassKind kind = PassKind::Scene;
    TextureRef target;                        ///< null: the screen
    int x = 0, y = 0, width = 0, height = 0;  ///< viewport in pixels of the target
    Matrix4 view{1.0f};
    Matrix4 projection{1.0f};
    Vector3 cameraPosition{0, 0, 0};
    bool drawSky = true;  ///< else cleared to `background`
    Color background;
    bool receiveShadows = true;
    bool drawOverlay = false;                 ///< the screen's last pass draws the overlay
    uint32_t firstBatch = 0, batchCount = 0;  ///< into RenderFrame::batches
    uint32_t firstParticleBatch = 0, particleBatchCount = 0;
    /// Shadow passes: the casters that never move, drawn into a map of their
    /// own only when `redrawStatic` (the box moved, the city changed); the
    /// batches above (the moving casters) are drawn over a copy of it.
    uint32_t firstStaticBatch = 0, staticBatchCount = 0;
    bool redrawStatic = false;
};

/// The sun and the environment as the shaders use them.
struct Lighting {
    Vector3 direction{0.3f, -0.8f, 0.5f};  ///< the way the light travels (unit)
    Color color{1, 1, 1, 1};               ///< times the intensity
    bool shadows = false;                  ///< a shadow pass was made this frame
    float shadowStrength = 0.75f;
    Matrix4 shadowViewProjection{1.0f};
    Color skyTop, skyHorizon, ground, ambientSky, ambientGround, fogColor;
    float fogStart = 60, fogEnd = 320;
};

struct RenderFrame {
    int screenWidth = Screen::kDefaultWidth;
    int screenHeight = Screen::kDefaultHeight;
    Lighting lighting;
    std::vector<RenderPass> passes;
    std::vector<DrawBatch> batches;
    std::vector<Matrix4> instances;  ///< model matrices
    std::vector<ParticleInstance> particles;
    std::vector<ParticleBatch> particleBatches;
    const Overlay* overlay = nullptr;  ///< valid while the frame is drawn
    uint32_t overlayRuns = 0;          ///< runs of the overlay when the frame was built

    /// Empties the lists, keeping their memory.
    void Clear();
};

/// True for passes whose meshes are drawn twice, depth first: the screen's,
/// where shading each pixel once pays for the second round.
inline bool HasDepthPrepass(const RenderPass& pass) {
    return pass.kind == PassKind::Scene && !pass.target;
}

/// The draw calls a backend makes for `frame`: one per batch (two with a
/// depth prepass; static shadow batches only when redrawn) and particle
/// batch, one for each sky, one per overlay run.
int CountDrawCalls(const RenderFrame& frame);

}  // namespace dash
