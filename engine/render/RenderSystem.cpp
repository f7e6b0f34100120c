/*
 * Turns the enabled renderers, cameras, sun and particle systems into one RenderFrame per step and
 * hands it to the backend. BuildFrame() copies the lighting, gathers the items to draw, and then
 * adds the shadow pass before the cameras' passes, which ask whether one was made. Passes refer to
 * batches, and batches to instances, by index, because the vectors grow while the frame is built.
 * The static shadow key and the mesh bounds are kept between frames.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <tuple>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace dash {

// One mesh to draw, gathered anew each step. The keys serve for sorting and comparing; mesh and
// material point into the renderer, so renderers must not change between gathering and batching.
struct RenderSystem::Item {
    const Material* materialKey;
    const Mesh* meshKey;
    const MeshRef* mesh;  // owned by a renderer, which outlives the step
    const MaterialRef* material;
    Matrix4 model;
    Vector3 centre;
    float radius;
    int layerBit;  // the object's layer as a culling-mask bit
    bool castShadows;
    bool isStatic;
};

namespace {

/// The six planes of a view-projection's view volume, facing inwards.
struct Frustum {
    std::array<Vector4, 6> planes;

    explicit Frustum(const Matrix4& m) {
        // glm stores columns, so row i takes element i of each. A point is inside while -w <= x <=
        // w, which gives the planes r3 + r0 and r3 - r0; y and z work alike.
        auto row = [&](int i) { return Vector4(m[0][i], m[1][i], m[2][i], m[3][i]); };
        const Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
        // Unit normals make a plane's value at a point a distance in world units, which Touches()
        // compares with a radius; the floor prevents a division by zero.
        for (Vector4& p : planes) p /= std::max(glm::length(Vector3(p)), 1e-12f);
    }
    // Rejects a sphere only when it lies wholly behind one plane. One near a corner may pass
    // though outside, which merely costs a draw.
    bool Touches(const Vector3& centre, float radius) const {
        for (const Vector4& p : planes)
            if (glm::dot(Vector3(p), centre) + p.w < -radius) return false;
        return true;
    }
};

Color Times(const Color& c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

}  // namespace

RenderSystem::RenderSystem() : backend_(std::make_unique<NullBackend>()) {}

RenderSystem::~RenderSystem() = default;

void RenderSystem::SetBackend(std::unique_ptr<RenderBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<NullBackend>();
    staticShadowValid_ = false;  // a new backend has no static shadow map yet
}

void RenderSystem::Render() {
    if (paused_) {
        overlay_.Clear();
        return;
    }
    BuildFrame(frame_);
    stats_.drawCalls = backend_->Draw(frame_);
    stats_.passes = static_cast<int>(frame_.passes.size());
    stats_.instances = static_cast<int>(frame_.instances.size());
    overlay_.Clear();
    frame_.overlay = nullptr;
}

const Bounds& RenderSystem::BoundsOf(const MeshRef& mesh) {
    // Keyed by address, checked by the weak reference: a mesh made where a
    // freed one lived gets its own bounds.
    auto& [owner, bounds] = bounds_[mesh.get()];
    // An entry just made holds an empty reference, which counts as expired, so a first use is
    // measured here too.
    if (owner.expired() || owner.lock() != mesh) {
        owner = mesh;
        bounds = MeshBounds(*mesh);
    }
    return bounds;
}

void RenderSystem::GatherItems() {
    items_.clear();
    if (bounds_.size() > 4096) bounds_.clear();  // meshes made and dropped over a long run
    auto add = [&](const MeshRef& mesh, const MaterialRef& material, const Matrix4& model,
                   int layerBit, bool castShadows, bool isStatic) {
        if (!mesh || !material || mesh->indices.empty()) return;
        const Bounds& b = BoundsOf(mesh);
        // The longest column is the largest axis scale, so the sphere holds the mesh under uneven
        // scaling too: extents (1, 2, 2) have length 3, and scales 1, 2 and 3 give radius 9.
        float scale = std::max({glm::length(Vector3(model[0])), glm::length(Vector3(model[1])),
                                glm::length(Vector3(model[2]))});
        items_.push_back({material.get(), mesh.get(), &mesh, &material, model,
                          Vector3(model * Vector4(b.center, 1)), glm::length(b.extents) * scale,
                          layerBit, castShadows, isStatic});
    };
    for (MeshRenderer* r : MeshRenderer::enabledRenderers()) {
        if (!r->isActiveAndEnabled()) continue;
        const Matrix4 world = r->transform().localToWorldMatrix();
        const int layerBit = Camera::LayerBit(r->gameObject().layer);
        if (!r->hasParts_) {
            add(r->mesh, r->material, world, layerBit, r->castShadows, r->isStatic);
            continue;
        }
        auto* figure = static_cast<SkinnedMeshRenderer*>(r);
        for (const SkinnedMeshRenderer::Part& part : figure->parts) {
            if (part.bone < 0 || part.bone >= static_cast<int>(figure->bones.size())) continue;
            // Read right to left: the part is placed on its bone, the bone on the object, the
            // object in the world. A figure counts as moving even if its renderer is marked
            // static, as its bones may change each frame.
            add(part.mesh, part.material ? part.material : r->material,
                world * figure->bones[part.bone] * part.offset, layerBit, r->castShadows, false);
        }
    }
    // The order of the addresses means nothing; equal pairs must end up side by side, as
    // AddBatches() joins only neighbours.
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        return a.materialKey != b.materialKey ? a.materialKey < b.materialKey
                                              : a.meshKey < b.meshKey;
    });
}

// Adds a batch for each run of visible items with the same material and mesh; returns the first
// batch's index and the number added. A culled item does not end a run: three equal boxes with the
// middle one out of view make one batch of two instances.
std::pair<uint32_t, uint32_t> RenderSystem::AddBatches(RenderFrame& frame,
                                                       const Matrix4& viewProjection,
                                                       int cullingMask, Casters which) {
    const Frustum frustum(viewProjection);
    const auto first = static_cast<uint32_t>(frame.batches.size());
    const Item* open = nullptr;
    for (const Item& item : items_) {
        if (!(item.layerBit & cullingMask)) continue;
        if (which != Casters::All) {
            if (!item.castShadows || (*item.material)->unlit) continue;
            if (item.isStatic != (which == Casters::Static)) continue;
        }
        if (!frustum.Touches(item.centre, item.radius)) continue;
        if (!open || open->materialKey != item.materialKey || open->meshKey != item.meshKey) {
            frame.batches.push_back(
                {*item.mesh, *item.material, static_cast<uint32_t>(frame.instances.size()), 0});
            open = &item;
        }
        frame.instances.push_back(item.model);
        ++frame.batches.back().instanceCount;
    }
    return {first, static_cast<uint32_t>(frame.batches.size()) - first};
}

void RenderSystem::AddParticles(RenderFrame& frame, RenderPass& pass, const Matrix4& viewProjection,
                                int cullingMask) {
    const Frustum frustum(viewProjection);
    pass.firstParticleBatch = static_cast<uint32_t>(frame.particleBatches.size());
    // Blended particles first, then the glowing ones over them.
    for (bool additive : {false, true}) {
        // One batch takes the particles of all systems with this blending, so a pass gets at most
        // two.
        ParticleBatch batch{additive, static_cast<uint32_t>(frame.particles.size()), 0};
        for (ParticleSystem* system : ParticleSystem::enabledSystems()) {
            if (system->additive != additive || !system->isActiveAndEnabled()) continue;
            if (!(Camera::LayerBit(system->gameObject().layer) & cullingMask)) continue;
            for (const ParticleSystem::Particle& p : system->particles()) {
                float size = system->SizeOf(p);
                if (!frustum.Touches(p.position, size)) continue;
                frame.particles.push_back({Vector4(p.position, size), system->ColorOf(p)});
                ++batch.count;
            }
        }
        if (batch.count) frame.particleBatches.push_back(batch);
    }
    pass.particleBatchCount =
        static_cast<uint32_t>(frame.particleBatches.size()) - pass.firstParticleBatch;
}

// Needs a sun and frame.lighting.direction already set; BuildFrame() sees to both.
void RenderSystem::AddShadowPass(RenderFrame& frame, const Camera& focusCamera) {
    const Light& sun = *Light::sun();
    const Vector3 dir = frame.lighting.direction;
    // With the default shadowDistance of 70 the reach is 35 to each side of a point 21 units ahead
    // of the camera.
    const float reach = std::max(sun.shadowDistance, 1.0f) * 0.5f;
    const Vector3 focus =
        focusCamera.transform().position() + focusCamera.transform().forward() * (reach * 0.6f);
    // lookAt() needs an up vector that is not parallel to the view, so a sun almost straight
    // overhead takes another one.
    const Vector3 up = std::abs(dir.y) > 0.99f ? vec3::forward : vec3::up;
    // The light's view from the world origin. The box moves in steps of an
    // eighth of its size (whole texels, so shadow edges do not crawl) and is
    // that much larger: the static casters' map is redrawn only at a step.
    const Matrix4 view = glm::lookAt(Vector3(0), dir, up);
    const float texel = 2 * reach / kShadowMapSize;
    const float step = std::max(1.0f, std::round(reach / 4 / texel)) * texel;
    // The floor below puts the centre up to one step short of the focus; the extra step keeps the
    // full reach covered. Reach 35 gives a step of about 8.75 and a half size of about 43.75.
    const float half = reach + step;
    Vector3 f = Vector3(view * Vector4(focus, 1));
    f.x = std::floor(f.x / step) * step;
    f.y = std::floor(f.y / step) * step;
    constexpr float kDepthRange = 300;  // tall buildings well outside the box still cast into it
    // The depth range moves in steps too (of 50 units along the light).
    const float depthCentre = std::round(-f.z / 50) * 50;
    // The view looks down -z, so the depth along the light is -f.z. A depth of 120 rounds to 100
    // and gives a range from -200 to 400; an orthographic near plane may be negative.
    const Matrix4 projection = glm::ortho(f.x - half, f.x + half, f.y - half, f.y + half,
                                          depthCentre - kDepthRange, depthCentre + kDepthRange);
    RenderPass pass;
    pass.kind = PassKind::Shadow;
    pass.width = pass.height = kShadowMapSize;
    pass.view = view;
    pass.projection = projection;
    pass.drawSky = false;
    frame.lighting.shadows = true;
    frame.lighting.shadowViewProjection = projection * view;
    // The shadows the main view shows: cast by what it draws.
    const int mask = focusCamera.cullingMask;
    size_t statics = 0;
    for (const Item& item : items_) statics += item.isStatic;
    // The count catches static items that come or go without being enabled or disabled, such as
    // one given its mesh late. Static items must keep their place and mesh, since neither is part
    // of the key.
    const StaticShadowKey key{
        dir, {f.x, f.y, depthCentre}, half, MeshRenderer::staticVersion(), statics, mask};
    pass.redrawStatic = !staticShadowValid_ || !(key == staticShadow_);
    if (pass.redrawStatic) {
        std::tie(pass.firstStaticBatch, pass.staticBatchCount) =
            AddBatches(frame, projection * view, mask, Casters::Static);
        staticShadow_ = key;
        staticShadowValid_ = true;
    }
    std::tie(pass.firstBatch, pass.batchCount) =
        AddBatches(frame, projection * view, mask, Casters::Moving);
    frame.passes.push_back(pass);
}

void RenderSystem::AddScenePass(RenderFrame& frame, const Camera& camera, bool overlayHere) {
    RenderPass pass;
    pass.kind = PassKind::Scene;
    pass.target = camera.targetTexture;
    if (pass.target) {
        pass.width = pass.target->width;
        pass.height = pass.target->height;
    } else {
        // The rect is in fractions of the screen: x 0.5 and width 0.5 on a screen 1280 wide give
        // 640 and 640.
        pass.x = static_cast<int>(std::lround(camera.rect.x * frame.screenWidth));
        pass.y = static_cast<int>(std::lround(camera.rect.y * frame.screenHeight));
        pass.width = static_cast<int>(std::lround(camera.rect.width * frame.screenWidth));
        pass.height = static_cast<int>(std::lround(camera.rect.height * frame.screenHeight));
    }
    pass.view = camera.worldToCameraMatrix();
    pass.projection = camera.projectionMatrix();
    pass.cameraPosition = camera.transform().position();
    pass.drawSky = camera.clearFlags == CameraClearFlags::Skybox;
    pass.background = camera.backgroundColor;
    pass.receiveShadows = camera.drawShadows && frame.lighting.shadows;
    pass.drawOverlay = overlayHere;
    const Matrix4 viewProjection = pass.projection * pass.view;
    std::tie(pass.firstBatch, pass.batchCount) =
        AddBatches(frame, viewProjection, camera.cullingMask, Casters::All);
    AddParticles(frame, pass, viewProjection, camera.cullingMask);
    frame.passes.push_back(pass);
}

void RenderSystem::BuildFrame(RenderFrame& frame) {
    frame.Clear();
    frame.screenWidth = Screen::width();
    frame.screenHeight = Screen::height();
    frame.overlay = &overlay_;
    frame.overlayRuns = static_cast<uint32_t>(overlay_.runs().size());

    Lighting& light = frame.lighting;
    // Starts from the defaults, so a shadows flag set in the last frame does not carry over into
    // one without a shadow pass.
    light = Lighting{};
    const Environment defaults;
    const Environment& env = Environment::current() ? *Environment::current() : defaults;
    light.skyTop = env.skyTop;
    light.skyHorizon = env.skyHorizon;
    light.ground = env.ground;
    light.ambientSky = env.ambientSky;
    light.ambientGround = env.ambientGround;
    light.fogColor = env.fogColor;
    light.fogStart = env.fogStart;
    // Keeps at least one unit between the two: start 60 and end 50 give 60 to 61.
    light.fogEnd = std::max(env.fogEnd, env.fogStart + 1);
    Light* sun = Light::sun();
    if (sun) {
        light.direction = Normalized(sun->transform().forward());
        light.color = Times(sun->color, sun->intensity);
        light.shadowStrength = std::clamp(sun->shadowStrength, 0.0f, 1.0f);
    } else {
        light.direction = Normalized(light.direction);
        light.color = {0, 0, 0, 1};  // no sun: ambient light only
    }

    GatherItems();

    cameras_ = Camera::allCameras();
    std::stable_sort(cameras_.begin(), cameras_.end(), [](const Camera* a, const Camera* b) {
        // Render targets first: the screen may show them in the same frame.
        if (bool(a->targetTexture) != bool(b->targetTexture)) return bool(a->targetTexture);
        return a->depth < b->depth;
    });
    Camera* screenCamera = nullptr;
    // The last one wins: the screen camera with the greatest depth, so the overlay comes after the
    // other screen passes.
    for (Camera* c : cameras_)
        if (!c->targetTexture) screenCamera = c;
    Camera* focus = Camera::main() ? Camera::main() : screenCamera;
    if (sun && sun->shadows && focus) AddShadowPass(frame, *focus);
    ++frameNumber_;
    for (Camera* c : cameras_) {
        const int interval = std::max(c->renderInterval, 1);
        // Target cameras with an interval of 3 get a pass when frameNumber_ is a multiple of 3;
        // screen cameras ignore the interval.
        if (c->targetTexture && interval > 1 && frameNumber_ % interval != 0) continue;
        AddScenePass(frame, *c, c == screenCamera);
    }
    if (!screenCamera) {
        // Nothing looks at the scene: the screen is cleared and the overlay drawn.
        RenderPass pass;
        pass.width = frame.screenWidth;
        pass.height = frame.screenHeight;
        pass.drawSky = false;
        pass.background = {0.1f, 0.1f, 0.12f, 1};
        pass.drawOverlay = true;
        frame.passes.push_back(pass);
    }
}

}  // namespace dash
