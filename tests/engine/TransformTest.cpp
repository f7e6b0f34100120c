#include "TestScene.h"

namespace dash {
namespace {

using test::SceneTest;

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(MathTest, AxesAndEulerConventions) {
    // A yaw turns +z toward +x; a positive pitch looks down.
    ExpectNear(Euler(0, 90, 0) * vec3::forward, {1, 0, 0});
    ExpectNear(Euler(30, 0, 0) * vec3::forward, {0, -0.5f, 0.866025f});
    ExpectNear(EulerAngles(Euler(10, 241, 5)), {10, 241, 5}, 1e-3f);
    ExpectNear(LookRotation({1, 0, 0}) * vec3::forward, {1, 0, 0});
    ExpectNear(LookRotation({0, 0, -1}) * vec3::up, {0, 1, 0});
    ExpectNear(LookRotation({0, 1, 0}) * vec3::forward,
               {0, 1, 0});  // parallel to up: still faces it
    EXPECT_NEAR(SignedAngle({0, 0, 1}, {1, 0, 0}, vec3::up), 90, 1e-4f);
}

TEST_F(SceneTest, SetParentKeepsWorldPlacementOrLocalOnRequest) {
    GameObject* parent = CreateGameObject("p");
    parent->transform().SetPositionAndRotation({10, 0, 0}, Euler(0, 90, 0));
    parent->transform().SetLocalScale({2, 2, 2});
    GameObject* child = CreateGameObject("c");
    child->transform().SetPosition({10, 0, 5});

    child->transform().SetParent(&parent->transform(), true);
    ExpectNear(child->transform().position(), {10, 0, 5});
    ExpectNear(child->transform().lossyScale(), {1, 1, 1});
    ExpectNear(child->transform().localPosition(), {-2.5f, 0, 0});

    child->transform().SetParent(nullptr, false);
    ExpectNear(child->transform().position(), {-2.5f, 0, 0});
}

TEST_F(SceneTest, PointAndDirectionConversionsRoundTrip) {
    GameObject* o = CreateGameObject("o");
    o->transform().SetPositionAndRotation({1, 2, 3}, Euler(0, 90, 0));
    ExpectNear(o->transform().TransformPoint({0, 0, 1}), {2, 2, 3});
    ExpectNear(o->transform().InverseTransformPoint({2, 2, 3}), {0, 0, 1});
    ExpectNear(o->transform().forward(), {1, 0, 0});
    ExpectNear(o->transform().right(), {0, 0, -1});
    ExpectNear(o->transform().InverseTransformDirection({1, 0, 0}), {0, 0, 1});
}

TEST_F(SceneTest, TurningAboutTheOwnUpAxis) {
    GameObject* o = CreateGameObject("o");
    o->transform().SetRotation(Euler(0, 264, 0));
    o->transform().RotateAroundUp(180);
    EXPECT_NEAR(o->transform().eulerAngles().y, 84, 1e-3f);
}

TEST_F(SceneTest, ParentingToOwnDescendantIsRefused) {
    GameObject* a = CreateGameObject("a");
    GameObject* b = CreateGameObject("b", &a->transform());
    a->transform().SetParent(&b->transform());
    EXPECT_EQ(a->transform().parent(), nullptr);
    EXPECT_TRUE(Log::Contains("cannot become a child"));
}

}  // namespace
}  // namespace dash
