/*
 * Places a few objects in an empty scene and reads them back, to check how world and local values
 * convert, what parenting keeps and how siblings are ordered. Where an object is turned by 90
 * degrees about the y axis, its local z axis points along world x and its local x axis along world
 * -z; the expected vectors there follow from that.
 */
#include "TestScene.h"

namespace dash {
namespace {

using test::ExpectNear;

// Objects in an empty scene; each case places a few and reads them back.
class TransformTest : public test::SceneTest {};

TEST_F(TransformTest, SetParentKeepsWorldPlacementOrLocalOnRequest) {
    GameObject* parent = CreateGameObject("p");
    parent->transform().SetPositionAndRotation({10, 0, 0}, Euler(0, 90, 0));
    parent->transform().SetLocalScale({2, 2, 2});
    GameObject* child = CreateGameObject("c");
    child->transform().SetPosition({10, 0, 5});

    // Keeps the world placement, so the local values are worked out anew. The world offset (0, 0,
    // 5) lies along the parent's -x axis, and the parent's scale of 2 halves it to -2.5.
    child->transform().SetParent(&parent->transform(), true);
    ExpectNear(child->transform().position(), {10, 0, 5});
    ExpectNear(child->transform().lossyScale(), {1, 1, 1});
    ExpectNear(child->transform().localPosition(), {-2.5f, 0, 0});

    // Keeps the local values instead, so without a parent the old local position is now the world
    // position.
    child->transform().SetParent(nullptr, false);
    ExpectNear(child->transform().position(), {-2.5f, 0, 0});
}

TEST_F(TransformTest, PointAndDirectionConversionsRoundTrip) {
    GameObject* o = CreateGameObject("o");
    o->transform().SetPositionAndRotation({1, 2, 3}, Euler(0, 90, 0));
    // The point (0, 0, 1) turns into (1, 0, 0), and the object's position is added: (2, 2, 3).
    // Directions, further down, are turned without adding it.
    ExpectNear(o->transform().TransformPoint({0, 0, 1}), {2, 2, 3});
    ExpectNear(o->transform().InverseTransformPoint({2, 2, 3}), {0, 0, 1});
    ExpectNear(o->transform().forward(), {1, 0, 0});
    ExpectNear(o->transform().right(), {0, 0, -1});
    ExpectNear(o->transform().InverseTransformDirection({1, 0, 0}), {0, 0, 1});
}

TEST_F(TransformTest, TurningAboutTheOwnUpAxis) {
    GameObject* o = CreateGameObject("o");
    o->transform().SetRotation(Euler(0, 264, 0));
    // 264 + 180 = 444, which reads back as 84 after a full turn of 360 is taken off.
    o->transform().RotateAroundUp(180);
    EXPECT_NEAR(o->transform().eulerAngles().y, 84, 1e-3f);
}

TEST_F(TransformTest, ParentingToOwnDescendantIsRefused) {
    GameObject* a = CreateGameObject("a");
    GameObject* b = CreateGameObject("b", &a->transform());
    // Here b is already under a, so this would close a loop. The call changes nothing and leaves a
    // message in the log.
    a->transform().SetParent(&b->transform());
    EXPECT_EQ(a->transform().parent(), nullptr);
    EXPECT_TRUE(Log::Contains("cannot become a child"));
}

TEST_F(TransformTest, LastSiblingMovesToTheEndOfItsParentOrOfTheRoots) {
    GameObject* parent = CreateGameObject("parent");
    GameObject* a = CreateGameObject("a", &parent->transform());
    GameObject* b = CreateGameObject("b", &parent->transform());
    GameObject* c = CreateGameObject("c", &parent->transform());
    a->transform().SetAsLastSibling();
    EXPECT_EQ(parent->transform().children(),
              (std::vector<Transform*>{&b->transform(), &c->transform(), &a->transform()}));
    EXPECT_EQ(a->transform().GetSiblingIndex(), 2);
    EXPECT_EQ(b->transform().GetSiblingIndex(), 0);
    a->transform().SetAsLastSibling();  // already last: stays
    EXPECT_EQ(a->transform().GetSiblingIndex(), 2);

    GameObject* other = CreateGameObject("other");
    // Roots have no parent to hold their order, so the scene's own list is checked: "parent" was
    // made before "other" and must now follow it.
    parent->transform().SetAsLastSibling();
    const auto& roots = SceneManager::GetActiveScene()->rootObjects();
    EXPECT_EQ(roots.back(), parent);
    EXPECT_EQ(other->transform().GetSiblingIndex() + 1, parent->transform().GetSiblingIndex());
}

}  // namespace
}  // namespace dash
