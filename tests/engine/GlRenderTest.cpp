// The OpenGL backend on a real context, under a virtual X server, with
// OpenGL 3.3 core and with OpenGL ES 3.0: what reaches the screen's pixels.
// Each case builds a tiny scene, draws one frame and reads the picture back.
#include <gtest/gtest.h>

#include "TestScene.h"
#include "engine/platform/VirtualDisplay.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"

namespace dash {
namespace {

constexpr int kWidth = 320, kHeight = 240;

struct Pixel {
    float r, g, b;
    float Brightness() const { return (r + g + b) / 3; }
};

class GlRenderTest : public test::SceneTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        std::string why;
        if (!xvfb.Start(why, kWidth, kHeight)) GTEST_SKIP() << "No X server: " << why;
        SceneTest::SetUp();
        WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.gles = GetParam();
        ASSERT_TRUE(window.Open(options, why)) << why;
        ASSERT_EQ(window.gles(), GetParam());
    }
    void TearDown() override {
        window.Close();
        Screen::Reset();
    }

    Camera* AddCamera(Vector3 at, Quaternion rotation = kIdentity) {
        GameObject* o = CreateGameObject("Camera");
        o->tag = "MainCamera";
        o->transform().SetPositionAndRotation(at, rotation);
        return o->AddComponent<Camera>();
    }
    MeshRenderer* AddBox(Vector3 at, Vector3 size, Color color, bool unlit = false) {
        GameObject* o = CreateGameObject("Box");
        o->transform().SetPosition(at);
        o->transform().SetLocalScale(size);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = UnitBoxMesh();
        auto material = std::make_shared<Material>("Box", color);
        material->unlit = unlit;
        r->material = material;
        return r;
    }
    Light* AddSun(Quaternion rotation) {
        GameObject* o = CreateGameObject("Sun");
        o->transform().SetRotation(rotation);
        auto* sun = o->AddComponent<Light>();
        sun->color = {1, 1, 1, 1};
        return sun;
    }
    /// Runs one frame and reads the screen.
    void Draw() {
        window.PumpEvents();
        engine.RunFrame(1.0 / 60);
        ASSERT_TRUE(Renderer().backend().ReadScreen(kWidth, kHeight, pixels));
    }
    /// The pixel at x, y from the lower left.
    Pixel At(int x, int y) const {
        const uint8_t* p = &pixels[(size_t(kHeight - 1 - y) * kWidth + x) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
    }
    Pixel AtWorld(const Camera& camera, Vector3 world) const {
        Vector3 s = camera.WorldToScreenPoint(world);
        return At(static_cast<int>(s.x), static_cast<int>(s.y));
    }
    RenderSystem& Renderer() { return engine.System<RenderSystem>(); }

    VirtualDisplay xvfb;
    Window window;
    std::vector<uint8_t> pixels;
};

TEST_P(GlRenderTest, TheFaceTowardTheSunAndTheCameraIsLitAndTheSkyFillsTheRest) {
    AddCamera({0, 0, -5});
    AddSun(kIdentity);  // shining along +z, from behind the camera
    AddBox({0, 0, 0}, {1, 1, 1}, {1, 1, 1, 1});
    Draw();
    // Culling the wrong faces would show the inside of the far face, which
    // faces away from the sun.
    EXPECT_GT(At(kWidth / 2, kHeight / 2).Brightness(), 0.9f);
    const Pixel sky = At(kWidth / 2, kHeight - 2);
    EXPECT_GT(sky.b, sky.r);
}

TEST_P(GlRenderTest, EveryShapeShowsItsNearSideLit) {
    AddCamera({0, 0, -5});
    AddSun(kIdentity);
    MeshRenderer* shape = AddBox({0, 0, 0}, {1.5f, 1.5f, 1.5f}, {1, 1, 1, 1});
    const std::pair<const char*, MeshRef> shapes[] = {
        {"unit box", UnitBoxMesh()},
        {"box", BoxMesh()},
        {"capsule", CapsuleMesh(0.5f, 1)},
        {"cylinder", CylinderMesh(0.5f, 1)},
    };
    for (const auto& [name, mesh] : shapes) {
        shape->mesh = mesh;
        Draw();
        EXPECT_GT(At(kWidth / 2, kHeight / 2).Brightness(), 0.9f) << name;
    }
}

TEST_P(GlRenderTest, UnlitColoursReachTheScreenAsTheyAre) {
    AddCamera({0, 0, -5});
    AddBox({-1, 0, 0}, {1, 1, 1}, {1, 0, 0, 1}, true);
    AddBox({1, 0, 0}, {1, 1, 1}, {0, 0, 1, 1}, true);
    Draw();
    // World +x shows on the right.
    const Pixel left = At(kWidth / 2 - 40, kHeight / 2), right = At(kWidth / 2 + 40, kHeight / 2);
    EXPECT_GT(left.r, 0.95f);
    EXPECT_LT(left.b, 0.05f);
    EXPECT_GT(right.b, 0.95f);
    EXPECT_LT(right.r, 0.05f);
}

TEST_P(GlRenderTest, ABlockCastsItsShadowOnTheGroundUnlessItIsToldNotTo) {
    // Seen from the side, the sun high in the south-east, the block lifted off the ground.
    Camera* camera = AddCamera({12, 10, 2}, LookRotation(Vector3(-12, -10, 0)));
    AddSun(Euler(60, 0, 0));
    AddBox({0, -0.5f, 0}, {40, 1, 40}, {0.8f, 0.8f, 0.8f, 1});
    MeshRenderer* block = AddBox({0, 3, 0}, {2, 2, 2}, {0.8f, 0.8f, 0.8f, 1});
    // The sun falls 60 degrees down toward +z: the block's shadow lies near z = 1.7.
    const Vector3 shadowed{0, 0, 1.8f}, open{-5, 0, 1.8f};
    Draw();
    const float dark = AtWorld(*camera, shadowed).Brightness();
    const float lit = AtWorld(*camera, open).Brightness();
    EXPECT_LT(dark, lit * 0.7f);
    block->castShadows = false;
    Draw();
    EXPECT_NEAR(AtWorld(*camera, shadowed).Brightness(), lit, 0.02f);
}

TEST_P(GlRenderTest, AStaticBlocksKeptShadowFollowsTheBlock) {
    Camera* camera = AddCamera({12, 10, 2}, LookRotation(Vector3(-12, -10, 0)));
    AddSun(Euler(60, 0, 0));
    AddBox({0, -0.5f, 0}, {40, 1, 40}, {0.8f, 0.8f, 0.8f, 1})->isStatic = true;
    MeshRenderer* block = AddBox({0, 3, 0}, {2, 2, 2}, {0.8f, 0.8f, 0.8f, 1});
    block->isStatic = true;
    const Vector3 shadowed{0, 0, 1.8f}, open{-5, 0, 1.8f};
    Draw();
    Draw();  // the second frame draws from the kept map
    const float lit = AtWorld(*camera, open).Brightness();
    EXPECT_LT(AtWorld(*camera, shadowed).Brightness(), lit * 0.7f);
    block->gameObject().SetActive(false);
    Draw();
    EXPECT_NEAR(AtWorld(*camera, shadowed).Brightness(), lit, 0.02f);
}

TEST_P(GlRenderTest, FarThingsFadeIntoTheFog) {
    GameObject* sky = CreateGameObject("Sky");
    auto* env = sky->AddComponent<Environment>();
    env->fogColor = {0, 1, 0, 1};
    env->fogStart = 10;
    env->fogEnd = 50;
    AddCamera({0, 0, 0});
    AddBox({-3, 0, 8}, {2, 2, 2}, {1, 0, 0, 1});      // before the fog
    AddBox({30, 0, 100}, {40, 40, 2}, {1, 0, 0, 1});  // past its end
    Draw();
    const Pixel near = At(kWidth / 2 - 50, kHeight / 2);
    const Pixel far = At(kWidth / 2 + 60, kHeight / 2);
    EXPECT_GT(near.r, near.g);
    EXPECT_GT(far.g, 0.95f);
    EXPECT_LT(far.r, 0.05f);
}

TEST_P(GlRenderTest, ARenderTargetShowsUprightThroughTheOverlay) {
    AddCamera({0, 0, -5});
    GameObject* o = CreateGameObject("Radar");
    o->transform().SetPosition({0, 100, -5});
    auto* radar = o->AddComponent<Camera>();
    radar->clearFlags = CameraClearFlags::SolidColor;
    radar->backgroundColor = {0, 1, 0, 1};
    radar->targetTexture = MakeRenderTarget("Radar", 64, 64);
    AddBox({0, 103, 0}, {20, 2, 1}, {1, 0, 0, 1}, true);  // the upper part of its view
    Renderer().overlay().AddQuad({0, 0, 100, 100}, {1, 1, 1, 1}, radar->targetTexture);
    Draw();
    const Pixel top = At(50, 90), bottom = At(50, 10);
    EXPECT_GT(top.r, 0.9f);
    EXPECT_LT(top.g, 0.1f);
    EXPECT_GT(bottom.g, 0.9f);
    EXPECT_LT(bottom.r, 0.1f);
}

TEST_P(GlRenderTest, GlowingParticlesBrightenWhatIsBehindThem) {
    Camera* camera = AddCamera({0, 0, -5});
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = {0, 0, 0, 1};
    auto* spark = CreateGameObject("Spark")->AddComponent<ParticleSystem>();
    spark->burst = 40;
    spark->startSpeed = 0;
    spark->gravity = 0;
    spark->startRadius = 0;
    spark->startSize = 2;
    spark->startColor = {1, 0.5f, 0, 1};
    Draw();
    EXPECT_GT(At(kWidth / 2, kHeight / 2).r, 0.5f);
    EXPECT_LT(At(5, 5).r, 0.05f);
}

TEST_P(GlRenderTest, TheBackendMakesTheDrawCallsTheFrameCounts) {
    AddCamera({0, 5, -30});
    AddSun(Euler(50, 20, 0));
    for (int i = 0; i < 200; ++i)
        AddBox({float(i % 20) - 10, 0, float(i / 20)}, {0.5f, 0.5f, 0.5f},
               i % 3 ? Color{1, 0, 0, 1} : Color{0, 1, 0, 1});
    Renderer().overlay().AddQuad({0, 0, 10, 10}, {1, 1, 1, 1});
    Draw();
    // A material per box here: a call per box in the shadow pass, two on the
    // screen (depth, then colour), the sky, the overlay.
    EXPECT_EQ(Renderer().stats().drawCalls, CountDrawCalls(Renderer().lastFrame()));
    EXPECT_EQ(Renderer().stats().drawCalls, 602);
}

INSTANTIATE_TEST_SUITE_P(Contexts, GlRenderTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "GLES" : "GL"; });

}  // namespace
}  // namespace dash
