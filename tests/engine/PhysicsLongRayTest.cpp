// Long rays over few cells of the query grid (dropped from high up) may look
// through the grid instead of the broadphase; they must answer as the broadphase
// does, down to which collider is reported when two share the nearest hit.
#include <fmt/format.h>

#include "TestScene.h"
#include "engine/physics/Physics.h"

namespace dash {
namespace {

class PhysicsLongRayTest : public test::SceneTest {
protected:
    BoxCollider* Box(const std::string& name, const Vector3& position, const Vector3& size) {
        GameObject* obj = CreateGameObject(name);
        obj->transform().SetPosition(position);
        auto* box = obj->AddComponent<BoxCollider>();
        box->SetSize(size);
        return box;
    }
};

TEST_F(PhysicsLongRayTest, DroppedRaysReportWhatASlantedRayToTheSamePointReports) {
    // Pairs of slabs with their tops at one height, overlapping: a ray down onto
    // the overlap meets both at the same distance.
    std::vector<BoxCollider*> firsts;
    for (int i = 0; i < 12; ++i) {
        const float x = static_cast<float>(i) * 20, top = 1.0f + 0.5f * static_cast<float>(i % 3);
        const Vector3 size{6, 2, 6};
        const std::string a = fmt::format("a{}", i), b = fmt::format("b{}", i);
        firsts.push_back(Box(a, {x, top - 1, 0}, size));
        Box(b, {x + 2, top - 1, 1}, size);
    }
    Box("ground", {100, -0.5f, 0}, {600, 1, 600});  // a large one, kept apart by the grid
    Frames(3);  // the broadphase moves its objects into its tree of those that stay put
    // Some of the first ones leave and come back: last in their cells, elsewhere in the tree.
    for (int i = 0; i < 12; i += 3) {
        firsts[static_cast<size_t>(i)]->SetEnabled(false);
        firsts[static_cast<size_t>(i)]->SetEnabled(true);
    }
    Frames(3);
    for (int i = 0; i < 12; ++i) {
        const Vector3 target{static_cast<float>(i) * 20 + 1,
                             1.0f + 0.5f * static_cast<float>(i % 3), 0.5f};
        RaycastHit dropped, slanted;
        ASSERT_TRUE(Physics::Raycast(target + Vector3(0, 100, 0), {0, -1, 0}, dropped, 200));
        // From 60 units aside: its bounds cover many cells, so it goes to the broadphase.
        const Vector3 start = target + Vector3(-60, 100, -60);
        ASSERT_TRUE(Physics::Raycast(start, target - start, slanted, 400));
        EXPECT_EQ(dropped.collider, slanted.collider) << i;
        EXPECT_NEAR(dropped.point.y, target.y, 1e-4f) << i;
        EXPECT_NEAR(slanted.point.y, target.y, 1e-3f) << i;
    }
}

}  // namespace
}  // namespace dash
