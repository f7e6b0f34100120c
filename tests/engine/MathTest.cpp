#include "TestScene.h"

namespace dash {
namespace {

using test::ExpectNear;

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

}  // namespace
}  // namespace dash
