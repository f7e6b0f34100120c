// Static colliders follow their transforms: the physics world looks at their
// placement only after a watched transform may have moved, so every way a
// placement changes (the own transform, a parent's, a re-parenting, a
// collider leaving or coming back) must bring them along.
#include <functional>
#include <string>

#include "TestScene.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"

namespace dash {
namespace {

/// The objects a case moves: two roots apart, a middle object under the first,
/// and the wall (a unit box collider) under the middle one.
struct Rig {
    GameObject* first;
    GameObject* second;
    GameObject* middle;
    GameObject* wall;
    Engine* engine;
};

struct FollowCase {
    std::string name;
    /// Rearranges and moves the rig; returns where the wall's centre now is.
    std::function<Vector3(Rig&)> move;
};

class PhysicsFollowTest : public test::SceneTest, public ::testing::WithParamInterface<FollowCase> {
protected:
    /// Whether a short ray along +z from 3 units in front of `at` meets the wall, and
    /// a long one (which looks through other structures) agrees.
    bool Hits(const Rig& rig, const Vector3& at) {
        const Vector3 from = at - Vector3(0, 0, 3);
        RaycastHit shortHit, longHit;
        const bool s = Physics::Raycast(from, {0, 0, 1}, shortHit, 4);
        // Past the short one's end a long ray may meet the wall where it has gone.
        const bool l = Physics::Raycast(from, {0, 0, 1}, longHit, 500) && longHit.distance <= 4;
        EXPECT_EQ(s, l) << "short and long rays disagree at " << at.x << ", " << at.z;
        if (!s) return false;
        EXPECT_NEAR(shortHit.distance, 2.5f, 1e-4f);
        return shortHit.collider && &shortHit.collider->gameObject() == rig.wall;
    }
};

TEST_P(PhysicsFollowTest, TheWallIsMetWhereItNowStandsAndNotWhereItStood) {
    Rig rig;
    rig.engine = &engine;
    rig.first = CreateGameObject("first");
    rig.second = CreateGameObject("second");
    rig.second->transform().SetPosition({40, 0, 0});
    rig.middle = CreateGameObject("middle", &rig.first->transform());
    rig.wall = CreateGameObject("wall", &rig.middle->transform());
    rig.wall->AddComponent<BoxCollider>();
    Physics::SyncTransforms();
    const Vector3 before{0, 0, 0};
    ASSERT_TRUE(Hits(rig, before));

    const Vector3 after = GetParam().move(rig);
    Physics::SyncTransforms();
    EXPECT_TRUE(Hits(rig, after));
    EXPECT_FALSE(Hits(rig, before));
}

// Each case first settles any re-parenting with a sync, so that only the last move
// is left for the check.
INSTANTIATE_TEST_SUITE_P(
    Moves, PhysicsFollowTest,
    ::testing::Values(FollowCase{"OwnTransform",
                                 [](Rig& r) {
                                     r.wall->transform().SetPosition({20, 0, 0});
                                     return Vector3(20, 0, 0);
                                 }},
                      FollowCase{"Parent",
                                 [](Rig& r) {
                                     r.middle->transform().SetLocalPosition({0, 0, 20});
                                     return Vector3(0, 0, 20);
                                 }},
                      FollowCase{"Grandparent",
                                 [](Rig& r) {
                                     r.first->transform().SetRotation(Euler(0, 90, 0));
                                     r.first->transform().SetPosition({-20, 0, 0});
                                     return Vector3(-20, 0, 0);
                                 }},
                      FollowCase{"NewParentAfterReparenting",
                                 [](Rig& r) {
                                     r.wall->transform().SetParent(&r.second->transform(), false);
                                     Physics::SyncTransforms();
                                     r.second->transform().SetPosition({40, 0, 30});
                                     return Vector3(40, 0, 30);
                                 }},
                      FollowCase{"NewGrandparentAfterTheParentIsReparented",
                                 [](Rig& r) {
                                     r.middle->transform().SetParent(&r.second->transform());
                                     Physics::SyncTransforms();
                                     r.second->transform().SetPosition({40, 0, -30});
                                     return Vector3(0, 0, -30);
                                 }},
                      FollowCase{"ParentAfterASiblingColliderWent",
                                 [](Rig& r) {
                                     GameObject* sibling =
                                         CreateGameObject("sibling", &r.middle->transform());
                                     sibling->transform().SetLocalPosition({0, 50, 0});
                                     sibling->AddComponent<BoxCollider>();
                                     Physics::SyncTransforms();
                                     Destroy(sibling);
                                     r.engine->RunFrame(1.0 / 60);  // gone at the end of the frame
                                     r.middle->transform().SetLocalPosition({0, 0, 20});
                                     return Vector3(0, 0, 20);
                                 }},
                      FollowCase{"ParentAfterTheWallWasSwitchedOffAndOn",
                                 [](Rig& r) {
                                     r.wall->SetActive(false);
                                     r.wall->SetActive(true);
                                     Physics::SyncTransforms();
                                     r.first->transform().SetPosition({0, 0, 25});
                                     return Vector3(0, 0, 25);
                                 }}),
    [](const ::testing::TestParamInfo<FollowCase>& info) { return info.param.name; });

}  // namespace
}  // namespace dash
