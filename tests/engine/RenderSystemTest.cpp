// The renderer's frame, built headless with the null backend: batches per
// mesh and material, what each pass sees, figures' parts, the pass order and
// the cameras' projection of the world onto the screen.
#include <gmock/gmock.h>

#include <glm/gtc/matrix_transform.hpp>

#include "TestScene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"

namespace dash {
namespace {

// Tests place objects through the helpers, then call Frame(), which builds a frame without running
// the engine. All of them share the one `frame` member, so a reference from an earlier call shows
// the contents of the latest one.
class RenderSystemTest : public test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // The projection tests count on this size: its centre is (640, 360), and widths scale by
        // 1280 / 720.
        Screen::SetSize(1280, 720);
        red = std::make_shared<Material>("Red", Color{1, 0, 0, 1});
        blue = std::make_shared<Material>("Blue", Color{0, 0, 1, 1});
    }

    /// A camera at `at` looking along +z.
    Camera* AddCamera(const char* name, Vector3 at, const char* tag = "MainCamera") {
        GameObject* o = CreateGameObject(name);
        // Only a camera with the tag "MainCamera" is found by Camera::main(). Second cameras pass
        // "Untagged" so that they do not compete for that role.
        o->tag = tag;
        o->transform().SetPosition(at);
        return o->AddComponent<Camera>();
    }
    // Boxes all take their mesh from UnitBoxMesh(), so those with the same material can fall into
    // one batch. `material` may be null, which gives a renderer that the frame skips.
    MeshRenderer* AddBox(Vector3 at, const MaterialRef& material) {
        GameObject* o = CreateGameObject("Box");
        o->transform().SetPosition(at);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = UnitBoxMesh();
        r->material = material;
        return r;
    }
    RenderSystem& Renderer() { return engine.System<RenderSystem>(); }
    // Rebuilds the shared `frame` and returns a reference to it. Read or copy what is needed from
    // one result before calling again.
    const RenderFrame& Frame() {
        Renderer().BuildFrame(frame);
        return frame;
    }
    /// The scene pass of the screen (the last one).
    const RenderPass& ScreenPass(const RenderFrame& f) { return f.passes.back(); }
    /// Instances of `material` in a pass.
    int Instances(const RenderFrame& f, const RenderPass& pass, const MaterialRef& material) {
        int n = 0;
        // Walks the pass's ordinary batches only. Static casters of a shadow pass lie in a run of
        // their own, given by firstStaticBatch and staticBatchCount, and are not counted here.
        for (uint32_t b = pass.firstBatch; b < pass.firstBatch + pass.batchCount; ++b)
            if (f.batches[b].material == material) n += f.batches[b].instanceCount;
        return n;
    }

    /// Builds the frame and counts the instances of `material` on the screen.
    int ScreenInstances(const MaterialRef& material) {
        // The frame is rebuilt on each call, so a change made just before is already in the count.
        const RenderFrame& f = Frame();
        return Instances(f, ScreenPass(f), material);
    }

    MaterialRef red, blue;
    // Refilled by every Frame() call; some tests read it directly after one.
    RenderFrame frame;
};

TEST_F(RenderSystemTest, RenderersSharingMeshAndMaterialAreOneBatch) {
    AddCamera("Camera", {0, 0, -20});
    // A grid of 10 by 6 boxes: i = 37 lands at x = 7 - 5 = 2 and y = 3 - 3 = 0 and, being odd, is
    // red. Each colour gets 30.
    for (int i = 0; i < 60; ++i)
        AddBox({float(i % 10) - 5, float(i / 10) - 3, 0}, i % 2 ? red : blue);
    const RenderFrame& f = Frame();
    const RenderPass& pass = ScreenPass(f);
    ASSERT_EQ(pass.batchCount, 2u);
    EXPECT_EQ(Instances(f, pass, red), 30);
    EXPECT_EQ(Instances(f, pass, blue), 30);
    // Two batches, each drawn for depth and then for colour, and the sky; no
    // sun, so no shadow pass.
    EXPECT_EQ(f.passes.size(), 1u);
    EXPECT_EQ(CountDrawCalls(f), 5);
}

TEST_F(RenderSystemTest, EachInstanceKeepsItsObjectsPlacement) {
    AddCamera("Camera", {0, 0, -20});
    MeshRenderer* box = AddBox({1, 2, 3}, red);
    box->transform().SetLocalScale({2, 4, 6});
    const RenderFrame& f = Frame();
    // One box gives one instance, although it is drawn once for depth and once for colour.
    ASSERT_EQ(f.instances.size(), 1u);
    // Compared without a tolerance: the frame has to carry the very matrix the transform gives,
    // scale included.
    EXPECT_EQ(f.instances[0], box->transform().localToWorldMatrix());
}

TEST_F(RenderSystemTest, OnlyWhatLiesInTheViewIsDrawn) {
    AddCamera("Camera", {0, 0, 0});
    AddBox({0, 0, 10}, red);     // ahead
    AddBox({0, 0, -10}, blue);   // behind
    AddBox({0, 0, 5000}, blue);  // past the far plane
    const RenderFrame& f = Frame();
    EXPECT_EQ(Instances(f, ScreenPass(f), red), 1);
    // Both boxes out of view are blue, so this one zero covers the one behind and the one too far
    // away.
    EXPECT_EQ(Instances(f, ScreenPass(f), blue), 0);
}

TEST_F(RenderSystemTest, SwitchedOffRenderersAndInactiveObjectsAreNotDrawn) {
    AddCamera("Camera", {0, 0, -10});
    MeshRenderer* off = AddBox({0, 0, 0}, red);
    MeshRenderer* hidden = AddBox({1, 0, 0}, red);
    AddBox({-1, 0, 0}, red);
    // Two separate switches are tried: the renderer's own, and the active state of its object.
    // Both take effect in the next built frame, with no engine frame between.
    off->SetEnabled(false);
    hidden->gameObject().SetActive(false);
    EXPECT_EQ(ScreenInstances(red), 1);
    off->SetEnabled(true);
    hidden->gameObject().SetActive(true);
    EXPECT_EQ(ScreenInstances(red), 3);
    Destroy(&off->gameObject());
    // Destruction is carried out at the end of an engine frame, so one has to run before the count
    // falls from 3 to 2.
    Frames(1);
    EXPECT_EQ(ScreenInstances(red), 2);
}

TEST_F(RenderSystemTest, ARendererWithoutMeshOrMaterialIsSkipped) {
    AddCamera("Camera", {0, 0, -10});
    // One box lacks the material, the other the mesh; either gap alone keeps a renderer out of the
    // instance list.
    AddBox({0, 0, 0}, nullptr);
    AddBox({0, 0, 0}, red)->mesh = nullptr;
    EXPECT_TRUE(Frame().instances.empty());
}

TEST_F(RenderSystemTest, FigurePartsFollowTheirBonesAndTakeTheFiguresMaterial) {
    AddCamera("Camera", {0, 1, -10});
    GameObject* o = CreateGameObject("Figure");
    o->transform().SetPosition({2, 0, 0});
    auto* figure = o->AddComponent<SkinnedMeshRenderer>();
    figure->material = red;
    // The bones are placed relative to the figure: one unit above its origin, and two.
    figure->bones = {glm::translate(Matrix4(1), Vector3(0, 1, 0)),
                     glm::translate(Matrix4(1), Vector3(0, 2, 0))};
    // A part names its mesh, the index of its bone, its placement on that bone and its own
    // material. A null material means the figure's.
    figure->parts = {{BoxMesh(), 0, Matrix4(1), nullptr},
                     {BoxMesh(), 1, glm::scale(Matrix4(1), Vector3(0.5f)), blue},
                     {BoxMesh(), 7, Matrix4(1), nullptr}};  // no such bone: not drawn
    const RenderFrame& f = Frame();
    EXPECT_EQ(Instances(f, ScreenPass(f), red), 1);
    EXPECT_EQ(Instances(f, ScreenPass(f), blue), 1);
    std::vector<Vector3> centres;
    // glm stores matrices by column, so m[3] holds the translation.
    for (const Matrix4& m : f.instances) centres.push_back(Vector3(m[3]));
    // Figure and bone add up: (2, 0, 0) and (0, 1, 0) give (2, 1, 0). Scaling the second part by a
    // half leaves its centre where the bone is. The order is left open, since the parts fall into
    // batches by material.
    EXPECT_THAT(centres, ::testing::UnorderedElementsAre(Vector3(2, 1, 0), Vector3(2, 2, 0)));
    // Swapping the figure's material recolours the parts that have none of their own.
    figure->material = blue;
    // The second part was blue from the start, and now the first one follows the figure.
    EXPECT_EQ(ScreenInstances(blue), 2);
}

TEST_F(RenderSystemTest, TheSunsShadowPassComesFirstAndHoldsOnlyCasters) {
    AddCamera("Camera", {0, 5, -20});
    GameObject* sun = CreateGameObject("Sun");
    sun->transform().SetRotation(Euler(60, 0, 0));
    sun->AddComponent<Light>();
    AddBox({0, 0, 0}, red);
    // Switching off castShadows takes the box out of the shadow pass only; the screen pass still
    // draws it.
    AddBox({2, 0, 0}, blue)->castShadows = false;
    const RenderFrame& f = Frame();
    ASSERT_EQ(f.passes.size(), 2u);
    EXPECT_EQ(f.passes[0].kind, PassKind::Shadow);
    EXPECT_TRUE(f.lighting.shadows);
    EXPECT_EQ(Instances(f, f.passes[0], red), 1);
    EXPECT_EQ(Instances(f, f.passes[0], blue), 0);
    EXPECT_EQ(Instances(f, f.passes[1], blue), 1);
    EXPECT_TRUE(f.passes[1].receiveShadows);

    sun->GetComponent<Light>()->shadows = false;
    EXPECT_EQ(Frame().passes.size(), 1u);
    // `frame` was refilled by the call just above, so this reads the frame built without shadows.
    EXPECT_FALSE(frame.lighting.shadows);
}

TEST_F(RenderSystemTest, StaticCastersAreRedrawnIntoTheShadowMapOnlyWhenItMustChange) {
    Camera* camera = AddCamera("Camera", {3, 5, -20});  // inside a step of the box, not on its edge
    CreateGameObject("Sun")->AddComponent<Light>()->transform().SetRotation(Euler(60, 0, 0));
    MeshRenderer* wall = AddBox({0, 0, 0}, red);
    wall->isStatic = true;
    AddBox({3, 0, 0}, red)->isStatic = true;
    AddBox({0, 0, 2}, blue);  // moves: drawn every frame
    // Returns the pass by value, because the next call rebuilds `frame`. The batch indices in such
    // a copy fit only the frame it was taken from, so they are looked up before the next call.
    auto shadow = [&] { return Frame().passes.front(); };
    RenderPass first = shadow();
    ASSERT_EQ(first.kind, PassKind::Shadow);
    EXPECT_TRUE(first.redrawStatic);
    // The two static boxes share mesh and material, hence one batch holding two instances.
    EXPECT_EQ(first.staticBatchCount, 1u);
    EXPECT_EQ(frame.batches[first.firstStaticBatch].instanceCount, 2u);
    // The moving box stays in the ordinary batches, apart from the static ones, so it can be drawn
    // each frame while the static casters are left alone.
    EXPECT_EQ(first.batchCount, 1u);
    EXPECT_EQ(frame.batches[first.firstBatch].material, blue);
    EXPECT_FALSE(shadow().redrawStatic);           // nothing changed
    camera->transform().Translate({0.05f, 0, 0});  // a small move stays in the box's step
    EXPECT_FALSE(shadow().redrawStatic);
    camera->transform().Translate({30, 0, 0});  // a long one moves the box
    EXPECT_TRUE(shadow().redrawStatic);
    // The redraw is asked for once: the following frame finds the static casters up to date again.
    EXPECT_FALSE(shadow().redrawStatic);
    wall->gameObject().SetActive(false);  // the city changed
    RenderPass changed = shadow();
    EXPECT_TRUE(changed.redrawStatic);
    // The wall has left the static batch, so only the other static box remains.
    EXPECT_EQ(frame.batches[changed.firstStaticBatch].instanceCount, 1u);
    // A new backend has no map of its own yet.
    Renderer().SetBackend(nullptr);
    // Neither the casters nor the camera changed here; replacing the backend is enough to force
    // the redraw.
    EXPECT_TRUE(shadow().redrawStatic);
}

TEST_F(RenderSystemTest, RenderTargetsComeBeforeTheScreenWhichDrawsTheOverlay) {
    Camera* screen = AddCamera("Main", {0, 0, -10});
    Camera* radar = AddCamera("Radar", {0, 100, 0}, "Untagged");
    radar->targetTexture = MakeRenderTarget("Radar", 128, 64);
    radar->depth = 5;  // a higher depth, still first: the screen may show its picture
    const RenderFrame& f = Frame();
    ASSERT_EQ(f.passes.size(), 2u);
    EXPECT_EQ(f.passes[0].target, radar->targetTexture);
    // A pass to a render target takes the size of that target, while the screen's pass takes the
    // one set in SetUp.
    EXPECT_EQ(f.passes[0].width, 128);
    EXPECT_EQ(f.passes[0].height, 64);
    EXPECT_FALSE(f.passes[0].drawOverlay);
    EXPECT_EQ(f.passes[1].target, nullptr);
    EXPECT_TRUE(f.passes[1].drawOverlay);
    EXPECT_EQ(f.passes[1].width, 1280);
    // The radar has no main camera tag, so its greater depth does not make it the main one.
    EXPECT_EQ(Camera::main(), screen);
}

TEST_F(RenderSystemTest, ATargetCameraDrawsOnlyEveryFewFramesWhenAskedTo) {
    AddCamera("Main", {0, 0, -10});
    Camera* radar = AddCamera("Radar", {0, 100, 0}, "Untagged");
    radar->targetTexture = MakeRenderTarget("Radar", 64, 64);
    radar->renderInterval = 3;
    int drawn = 0;
    // A frame with two passes is one in which the radar was drawn, and each adds 1. Nine frames at
    // an interval of 3 give 3, whichever frame of each three is chosen.
    for (int i = 0; i < 9; ++i) drawn += Frame().passes.size() == 2;
    EXPECT_EQ(drawn, 3);
    AddCamera("Split", {0, 0, -10}, "Untagged")->renderInterval = 3;  // the screen's: always
    // The two cameras of the screen give two passes in each frame. The radar's may come on top in
    // some of them, so the check is for at least two.
    for (int i = 0; i < 3; ++i) EXPECT_GE(Frame().passes.size(), 2u);
}

TEST_F(RenderSystemTest, EachCameraDrawsOnlyTheLayersOfItsCullingMask) {
    constexpr int kRadarLayer = 8;
    Camera* screen = AddCamera("Main", {0, 0, -10});
    Camera* radar = AddCamera("Radar", {0, 0, -10}, "Untagged");
    radar->targetTexture = MakeRenderTarget("Radar", 64, 64);
    AddBox({0, 0, 0}, red);
    // The layer belongs to the object, not to the renderer, and is matched against each camera's
    // mask.
    AddBox({1, 0, 0}, blue)->gameObject().layer = kRadarLayer;
    GameObject* sparks = CreateGameObject("Sparks");
    sparks->layer = kRadarLayer;
    sparks->AddComponent<ParticleSystem>()->burst = 4;
    // Building a frame does not advance the scene. This engine frame lets the particle system emit
    // its burst of 4 before anything is counted.
    Frames(1);
    // Adds up the pass's own run of particle batches. It looks them up in `frame`, so the pass
    // must come from the latest Frame() call.
    auto particles = [&](const RenderPass& pass) {
        uint32_t n = 0;
        for (uint32_t b = 0; b < pass.particleBatchCount; ++b)
            n += frame.particleBatches[pass.firstParticleBatch + b].count;
        return n;
    };

    // By default every camera draws every layer.
    const RenderFrame& all = Frame();
    ASSERT_EQ(all.passes.size(), 2u);
    for (const RenderPass& pass : all.passes) {
        EXPECT_EQ(Instances(all, pass, red), 1);
        EXPECT_EQ(Instances(all, pass, blue), 1);
        EXPECT_EQ(particles(pass), 4u);
    }

    // The screen leaves the radar's layer out; the radar draws only that one.
    screen->cullingMask = Camera::kEverythingMask & ~Camera::LayerBit(kRadarLayer);
    radar->cullingMask = Camera::LayerBit(kRadarLayer);
    // `all` refers to the same frame and shows the new contents from here on. The radar is
    // passes[0], because render targets come before the screen.
    const RenderFrame& split = Frame();
    const RenderPass& onRadar = split.passes[0];
    const RenderPass& onScreen = split.passes[1];
    EXPECT_EQ(Instances(split, onScreen, red), 1);
    EXPECT_EQ(Instances(split, onScreen, blue), 0);
    EXPECT_EQ(particles(onScreen), 0u);
    EXPECT_EQ(Instances(split, onRadar, red), 0);
    EXPECT_EQ(Instances(split, onRadar, blue), 1);
    EXPECT_EQ(particles(onRadar), 4u);

    // The sun's shadows are cast by what the main camera draws.
    CreateGameObject("Sun")->AddComponent<Light>()->transform().SetRotation(Euler(60, 0, 0));
    // The radar still draws the blue box, yet the box casts no shadow, because the main camera's
    // mask leaves its layer out.
    const RenderFrame& lit = Frame();
    ASSERT_EQ(lit.passes.front().kind, PassKind::Shadow);
    EXPECT_EQ(Instances(lit, lit.passes.front(), red), 1);
    EXPECT_EQ(Instances(lit, lit.passes.front(), blue), 0);
}

TEST_F(RenderSystemTest, WithoutACameraTheScreenIsClearedAndTheOverlayStillDrawn) {
    AddBox({0, 0, 0}, red);
    Renderer().overlay().AddQuad({10, 10, 100, 20}, {1, 1, 1, 1});
    const RenderFrame& f = Frame();
    ASSERT_EQ(f.passes.size(), 1u);
    EXPECT_TRUE(f.passes[0].drawOverlay);
    EXPECT_EQ(f.passes[0].batchCount, 0u);
    // A single call also shows that the sky is left out along with the box when there is no
    // camera.
    EXPECT_EQ(CountDrawCalls(f), 1);  // the overlay's one run
}

TEST_F(RenderSystemTest, TheNullBackendReportsTheDrawCallsAndTheOverlayEmptiesAfterEachFrame) {
    AddCamera("Camera", {0, 0, -10});
    AddBox({0, 0, 0}, red);
    Renderer().overlay().AddQuad({0, 0, 10, 10}, {1, 1, 1, 1});
    // A whole engine frame is needed here: Frame() only builds, while this also hands the frame to
    // the backend, which fills the stats, and empties the overlay.
    Frames(1);
    EXPECT_EQ(Renderer().stats().drawCalls, 4);  // the box twice, the sky, the overlay
    EXPECT_TRUE(Renderer().overlay().runs().empty());
}

TEST_F(RenderSystemTest, OverlayRunsChangeOnlyWithTheTexture) {
    Overlay overlay;
    TextureRef font = MakeTexture("Font", 8, 8);
    overlay.AddQuad({0, 0, 10, 10}, {1, 1, 1, 1});
    overlay.AddQuad({0, 0, 10, 10}, {1, 0, 0, 1});
    overlay.AddQuad({0, 0, 10, 10}, {1, 1, 1, 1}, font);
    overlay.AddQuad({0, 0, 10, 10}, {1, 1, 1, 1}, font);
    // Back to no texture: this starts a third run instead of joining the first, which keeps the
    // quads in the order they were added.
    overlay.AddQuad({0, 0, 10, 10}, {1, 1, 1, 1});
    overlay.AddQuad({0, 0, 0, 10}, {1, 1, 1, 1}, font);   // empty: dropped
    overlay.AddQuad({0, 0, 10, 10}, {1, 1, 1, 0}, font);  // invisible: dropped
    // Two quads, two quads and one make three runs. Each quad takes 6 vertices, so the first run
    // has 12 and all five quads have 30.
    ASSERT_EQ(overlay.runs().size(), 3u);
    EXPECT_EQ(overlay.runs()[0].vertexCount, 12u);
    EXPECT_EQ(overlay.runs()[1].texture, font);
    EXPECT_EQ(overlay.vertices().size(), 30u);
}

TEST_F(RenderSystemTest, OnlyLiveParticlesInViewAreDrawnGlowingOnesLast) {
    AddCamera("Camera", {0, 0, -10});
    GameObject* o = CreateGameObject("Spark");
    auto* glow = o->AddComponent<ParticleSystem>();
    // `additive` keeps its default here. The spark is made first but has to come out after the
    // smoke, and the counts 12 and 5 tell the two apart.
    glow->burst = 12;
    GameObject* p = CreateGameObject("Smoke");
    auto* smoke = p->AddComponent<ParticleSystem>();
    smoke->burst = 5;
    smoke->additive = false;
    Frames(1);
    const RenderFrame& f = Frame();
    const RenderPass& pass = ScreenPass(f);
    ASSERT_EQ(pass.particleBatchCount, 2u);
    EXPECT_FALSE(f.particleBatches[pass.firstParticleBatch].additive);
    EXPECT_EQ(f.particleBatches[pass.firstParticleBatch].count, 5u);
    EXPECT_EQ(f.particleBatches[pass.firstParticleBatch + 1].count, 12u);
}

// One row of the projection table: a world point and the side of the screen's centre on which it
// must appear. The name labels a failed check.
struct ScreenCase {
    const char* name;
    Vector3 world;
    int side;  ///< -1 left/below the centre, 0 at it, +1 right/above
    // The same signs for the vertical: screen y grows upwards, so a point above the centre gives
    // +1.
    int height;
};

TEST_F(RenderSystemTest, CameraProjectsRightUpAndAheadOntoTheScreen) {
    Camera* camera = AddCamera("Camera", {0, 0, 0});
    const ScreenCase cases[] = {
        {"ahead", {0, 0, 10}, 0, 0},   {"right", {3, 0, 10}, 1, 0},
        {"left", {-3, 0, 10}, -1, 0},  {"above", {0, 3, 10}, 0, 1},
        {"below", {0, -3, 10}, 0, -1}, {"upper right", {2, 2, 10}, 1, 1},
    };
    for (const ScreenCase& c : cases) {
        Vector3 s = camera->WorldToScreenPoint(c.world);
        // Half a pixel around the centre counts as 0, which absorbs rounding. The point {3, 0, 10}
        // lies right of 640 and level with 360, so it gives 1 and 0.
        auto sign = [](float v) { return std::abs(v) < 0.5f ? 0 : (v > 0 ? 1 : -1); };
        EXPECT_EQ(sign(s.x - 640), c.side) << c.name;
        EXPECT_EQ(sign(s.y - 360), c.height) << c.name;
        // z is the depth along the view direction, not the straight distance: {3, 0, 10} is about
        // 10.44 away but still gives 10.
        EXPECT_NEAR(s.z, 10, 1e-3f) << c.name;
    }
    // Turned to face +x (yaw 90), the world's +x is straight ahead.
    camera->transform().SetRotation(Euler(0, 90, 0));
    Vector3 s = camera->WorldToScreenPoint({10, 0, 0});
    EXPECT_NEAR(s.x, 640, 0.5f);
    EXPECT_NEAR(s.y, 360, 0.5f);
    EXPECT_NEAR(s.z, 10, 1e-3f);
    // The sign of z is what tells a point behind the camera from one ahead.
    EXPECT_LT(camera->WorldToScreenPoint({-10, 0, 0}).z, 0);  // behind
}

TEST_F(RenderSystemTest, AnOrthographicCameraShowsSizesWhateverTheDistance) {
    Camera* camera = AddCamera("Camera", {0, 0, 0});
    camera->orthographic = true;
    // The size is half the height of the view, so y = 20 projects to the top edge at 720.
    camera->orthographicSize = 20;  // 40 units from the bottom edge to the top
    for (float ahead : {10.0f, 100.0f}) {
        EXPECT_NEAR(camera->WorldToScreenPoint({0, 20, ahead}).y, 720, 0.5f) << ahead;
        // Half the width is 20 * 1280 / 720, about 35.6 units, so this point falls on the left
        // edge.
        EXPECT_NEAR(camera->WorldToScreenPoint({-20 * 1280.0f / 720, 0, ahead}).x, 0, 0.5f)
            << ahead;
        EXPECT_NEAR(camera->WorldToScreenPoint({0, 0, ahead}).z, ahead, 1e-3f);
    }
    // What lies off the sides of its box is not drawn, whatever the distance.
    AddBox({0, 0, 50}, red);
    // At about 53.3 units to the right this box lies well outside the half width of 35.6.
    AddBox({30 * 1280.0f / 720, 0, 50}, blue);
    EXPECT_EQ(ScreenInstances(red), 1);
    EXPECT_EQ(ScreenInstances(blue), 0);
}

TEST_F(RenderSystemTest, MainCameraIsTheEnabledOneTaggedMainCamera) {
    Camera* other = AddCamera("Other", {0, 0, 0}, "Untagged");
    // An untagged camera is not taken as a substitute, even when it is the only one.
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* main = AddCamera("Main", {0, 0, 0});
    EXPECT_EQ(Camera::main(), main);
    main->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // Switching a camera off removes it from this list as well, not only from the search for the
    // main one.
    EXPECT_EQ(Camera::allCameras().size(), 1u);
    EXPECT_EQ(Camera::allCameras()[0], other);
}

}  // namespace
}  // namespace dash
