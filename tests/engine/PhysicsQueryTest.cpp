// Physics queries: rays, sphere casts, overlaps and the static geometry export.
#include <fmt/format.h>

#include <memory>

#include "TestScene.h"
#include "engine/physics/Physics.h"

namespace dash {
namespace {

// The fixture adds one helper to the scene base class, which supplies CreateGameObject, Frames and
// the engine. The tests place colliders on the z axis, so most expected distances can be worked
// out as centre minus half the depth.
class PhysicsQueryTest : public test::SceneTest {
protected:
    // Sizes are full edge lengths, so the default box reaches 0.5 to either side of its position:
    // one at z = 4 has its front face at 3.5. The collider is returned rather than the object
    // because hits are compared by collider pointer.
    BoxCollider* Box(const std::string& name, const Vector3& position,
                     const Vector3& size = {1, 1, 1}, int layer = 0) {
        GameObject* obj = CreateGameObject(name);
        obj->layer = layer;
        obj->transform().SetPosition(position);
        auto* box = obj->AddComponent<BoxCollider>();
        box->SetSize(size);
        return box;
    }
};

// Compares per axis with an absolute tolerance, so a failure names the component that is off. The
// checks don't stop the test, which lets a loop report more than one bad row.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(PhysicsQueryTest, RaycastAllReturnsEveryBoxNearestFirst) {
    // Created out of order: Bullet reports them in tree order, the query sorts.
    BoxCollider* far = Box("far", {0, 0, 10});
    BoxCollider* near = Box("near", {0, 0, 4});
    BoxCollider* mid = Box("mid", {0, 0, 7});
    // The direction has length 2 on purpose. Distances must still come out in world units: the
    // near face is at 4 - 0.5 = 3.5, where a fraction of the unnormalised direction would give
    // 1.75.
    std::vector<RaycastHit> hits = Physics::RaycastAll({0, 0, 0}, {0, 0, 2});
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider, near);
    EXPECT_EQ(hits[1].collider, mid);
    EXPECT_EQ(hits[2].collider, far);
    EXPECT_NEAR(hits[0].distance, 3.5f, 1e-4f);
    EXPECT_NEAR(hits[2].distance, 9.5f, 1e-4f);
    // The front face of the middle box is at 7 - 0.5 = 6.5, and its normal points back at the
    // ray's origin.
    ExpectNear(hits[1].point, {0, 0, 6.5f});
    ExpectNear(hits[1].normal, {0, 0, -1});
    EXPECT_EQ(hits[1].transform, &mid->transform());

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, near);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 3.4f));  // stops short
    // A reach of 8 takes in the faces at 3.5 and 6.5 but not the one at 9.5, so the limit applies
    // to the surface that is hit.
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 8).size(), 2u);
}

TEST_F(PhysicsQueryTest, LayerMaskDecidesWhichLayersAreHit) {
    // Bit n of a mask stands for layer n, so ~(1 << 8) lets through everything but layer 8. The
    // last two rows use one layer with two masks: the default mask leaves it out, the full one
    // doesn't.
    struct Case {
        int layer, mask;
        bool hit;
    };
    const Case cases[] = {
        {0, kDefaultRaycastLayers, true},
        {8, kDefaultRaycastLayers, true},
        {8, ~(1 << 8), false},
        {8, 1 << 8, true},
        {kIgnoreRaycastLayer, kDefaultRaycastLayers, false},
        {kIgnoreRaycastLayer, kAllLayers, true},
    };
    BoxCollider* box = Box("box", {0, 0, 5});
    for (const Case& c : cases) {
        // The layer changes on a live collider with no frame or sync in between, so each row also
        // checks that the very next query goes by the new layer.
        box->gameObject().layer = c.layer;
        RaycastHit hit;
        EXPECT_EQ(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, c.mask), c.hit)
            << "layer " << c.layer << " mask " << c.mask;
        // This sphere is centred in the box and surely overlaps it, which leaves the mask as the
        // only thing that can decide the result.
        EXPECT_EQ(Physics::CheckSphere({0, 0, 5}, 1, c.mask), c.hit) << "layer " << c.layer;
    }
}

TEST_F(PhysicsQueryTest, TriggersAreHitUnlessLeftOut) {
    // The trigger stands in front of the wall, so the collider that is returned tells whether
    // triggers were considered. With the last argument false the ray must pass through it and go
    // on to the wall.
    BoxCollider* trigger = Box("trigger", {0, 0, 3});
    trigger->SetTrigger(true);
    BoxCollider* wall = Box("wall", {0, 0, 6});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, trigger);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, kDefaultRaycastLayers, false));
    EXPECT_EQ(hit.collider, wall);
    // The small sphere lies wholly inside the trigger and far from the wall's face at 5.5, so only
    // the trigger can answer.
    EXPECT_TRUE(Physics::CheckSphere({0, 0, 3}, 0.1f));
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 3}, 0.1f, kDefaultRaycastLayers, false));
}

TEST_F(PhysicsQueryTest, RaysFromInsideOrOfNoLengthFindNothing) {
    // The box spans -2 to 2 on each axis, so the origin is inside it and z = -5 is 3 units in
    // front of its face.
    Box("box", {0, 0, 0}, {4, 4, 4});
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));       // starts inside
    EXPECT_FALSE(Physics::Raycast({0, 0, -5}, {0, 0, 0}, hit));      // zero direction
    EXPECT_FALSE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit, 0));   // zero length
    EXPECT_FALSE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit, -1));  // negative length
    EXPECT_FALSE(Physics::Raycast({0, 0, -5}, {0, 0, -1}, hit));     // pointing away
    EXPECT_TRUE(Physics::RaycastAll({0, 0, 0}, {0, 0, 0}).empty());
    // The control for the misses above: from the same origin a proper ray does reach the box, at
    // -2 - (-5) = 3.
    EXPECT_TRUE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 3, 1e-4f);
}

TEST_F(PhysicsQueryTest, RaysMeetEachShapeAtItsScaledSurface) {
    // Puts each object at z = 10 before its collider is added, so the expected distances are 10
    // minus how far the shape reaches towards the ray.
    auto make = [&](const std::string& name) {
        GameObject* obj = CreateGameObject(name);
        obj->transform().SetPosition({0, 0, 10});
        return obj;
    };
    struct Case {
        std::string name;
        std::function<void(GameObject&)> build;
        float distance;  // from z = 0 along +z; negative: no hit
    };
    // The mesh is shared by two rows, whose lambdas capture it by reference, so it has to outlive
    // the loop that runs them.
    auto quad = std::make_shared<Mesh>();
    quad->vertices = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    // For the first triangle, (v2 - v0) x (v1 - v0) = (2,2,0) x (2,0,0) = (0,0,-4): the front
    // faces the ray's origin. Reordering the indices would swap the outcomes of the two mesh rows.
    quad->indices = {0, 2, 1, 0, 3, 2};  // counter-clockwise seen from -z
    const Case cases[] = {
        {"sphere", [](GameObject& o) { o.AddComponent<SphereCollider>()->SetRadius(1); }, 9},
        {"capsule along z",
         [](GameObject& o) {
             // The height includes the round ends, so a capsule of height 4 along z has its tip at
             // 10 - 2 = 8. Refresh comes after both plain field writes so that it sees the two new
             // values together.
             auto* c = o.AddComponent<CapsuleCollider>();
             c->direction = 2;
             c->height = 4;
             c->Refresh();
         },
         8},
        {"capsule sideways", [](GameObject& o) { o.AddComponent<CapsuleCollider>(); }, 9.5f},
        {"scaled box",
         [](GameObject& o) {
             // The centre offset is scaled along with the size: the box centre lands at 10 - 0.5 *
             // 3 = 8.5 and its face at 8.5 - 1.5 = 7.
             o.transform().SetLocalScale({3, 3, 3});
             o.AddComponent<BoxCollider>()->SetCenter({0, 0, -0.5f});
         },
         7},
        {"mesh front face", [&](GameObject& o) { o.AddComponent<MeshCollider>()->SetMesh(quad); },
         10},
        {"mesh back face",
         [&](GameObject& o) {
             // The half turn about y points the quad's front away from the ray. A mesh is hit from
             // its front side only, so this row expects a miss.
             o.transform().SetRotation(Euler(0, 180, 0));
             o.AddComponent<MeshCollider>()->SetMesh(quad);
         },
         -1},
    };
    for (const Case& c : cases) {
        GameObject* obj = make(c.name);
        c.build(*obj);
        RaycastHit hit;
        bool found = Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit);
        // A negative distance in the table means no hit is expected. The distance and normal are
        // read only after a hit, so a wrong miss is reported once, here.
        EXPECT_EQ(found, c.distance >= 0) << c.name;
        if (found) {
            EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.name;
            // One normal fits every row because the ray runs through the middle of each shape and
            // meets its surface head on.
            ExpectNear(hit.normal, {0, 0, -1});
        }
        // The shapes share one spot, so a collider left active could take the next row's ray.
        obj->SetActive(false);  // leaves the world at once
    }
}

TEST_F(PhysicsQueryTest, StaticColliderFollowsItsTransformAndItsParents) {
    GameObject* block = CreateGameObject("block");
    // The collider's own object keeps its local pose when the block moves, so only a check of the
    // world pose through the parent can notice the change.
    GameObject* wall = CreateGameObject("wall", &block->transform());
    wall->transform().SetLocalPosition({0, 0, 5});
    wall->AddComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);

    // The wall's world position becomes 10 + 5 = 15 and its face 14.5.
    block->transform().SetPosition({0, 0, 10});  // the parent moves
    Frames(1, 0.02);                             // the fixed step pushes the new pose
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 14.5f, 1e-4f);

    // The depth is now 5, so the face comes forward to 15 - 2.5 = 12.5. SyncTransforms brings this
    // into the physics world without running a frame.
    wall->transform().SetLocalScale({1, 1, 5});  // rescaled: the shape is rebuilt
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 12.5f, 1e-4f);
}

TEST_F(PhysicsQueryTest, SphereCastAllSortsHitsAndPutsStartOverlapsFirst) {
    BoxCollider* start = Box("start", {0, 0, 0});
    BoxCollider* far = Box("far", {0, 0, 10});
    // The box's side is at x = 0.3, inside the radius of 0.5. The sphere meets its front edge at z
    // = 4.5 when its centre is at 4.5 - sqrt(0.25 - 0.09) = 4.1.
    BoxCollider* near = Box("near", {0.8f, 0, 5});  // off the axis, within the radius
    std::vector<RaycastHit> hits = Physics::SphereCastAll({0, 0, 0}, 0.5f, {0, 0, 1}, 20);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider, start);
    // The sphere already overlaps this box where it starts, which is reported as distance 0 and
    // therefore sorts first.
    EXPECT_EQ(hits[0].distance, 0);
    EXPECT_EQ(hits[1].collider, near);
    EXPECT_EQ(hits[2].collider, far);
    // The distance is how far the sphere's centre travels: 10 - 0.5 for the box's half depth - 0.5
    // for the radius = 9. The tolerance is wider here than for rays.
    EXPECT_NEAR(hits[2].distance, 9, 0.02f);
    EXPECT_GT(hits[1].distance, 4.0f);
    EXPECT_LT(hits[1].distance, hits[2].distance);

    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, 20));
    EXPECT_EQ(hit.collider, near);  // the start overlap is not reported
    // The nearest box ahead is met at about 4.1, beyond the reach of 3. The overlapped start box
    // must not turn this into a hit, although SphereCastAll does list it.
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, 3));
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 0}, hit, 20));
}

TEST_F(PhysicsQueryTest, CastsIntoACallersVectorGiveTheSameHitsAndKeepItsStorage) {
    Box("start", {0, 0, 0});
    Box("far", {0, 0, 10});
    Box("near", {0.8f, 0, 5});
    Box("wide", {0, 0, 7}, {6, 1, 1});
    // Stale entries and room for more: the call clears them and writes in place.
    std::vector<RaycastHit> out(9);
    // The capacity must stay above the largest hit count in the table, which is 4. Then writing in
    // place needs no growth, and an unchanged data pointer shows that the buffer was neither
    // reallocated nor swapped for another.
    out.reserve(16);
    const RaycastHit* storage = out.data();
    // Compares floats exactly, as both overloads must give the same results and not merely close
    // ones. The size check comes first so that b[i] is in range.
    auto same = [](const std::vector<RaycastHit>& a, const std::vector<RaycastHit>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].collider != b[i].collider || a[i].distance != b[i].distance ||
                a[i].point != b[i].point || a[i].normal != b[i].normal)
                return false;
        return true;
    };
    struct Case {
        Vector3 origin, direction;
        float radius;  // 0: a ray
        float maxDistance;
        size_t hits;
    };
    // With the ray from z = -2 the hits lie at 1.5, 8.5 and 11.5. The box at x = 0.8 begins at x =
    // 0.3, so a ray on the axis passes it while a sphere of radius 0.5 doesn't.
    const Case cases[] = {
        {{0, 0, -2}, {0, 0, 1}, 0, 20, 3},     // start, wide, far (near is off the axis)
        {{0, 0, -2}, {0, 0, 1}, 0.5f, 20, 4},  // the sphere meets near too
        {{0, 0, 0}, {0, 0, 1}, 0.5f, 20, 4},   // starts in "start": first, at distance 0
        {{0, 0, 0}, {0, 0, 1}, 0.5f, 3, 1},    // short: only the start overlap
        {{0, 5, 0}, {0, 0, 1}, 0.5f, 20, 0},   // above everything
        {{0, 0, -2}, {0, 0, 0}, 0.5f, 20, 0},  // no direction
    };
    for (const Case& c : cases) {
        std::vector<RaycastHit> returned;
        if (c.radius > 0) {
            // Both overloads get the same arguments, except that the caller's vector goes before
            // the maximum distance.
            returned = Physics::SphereCastAll(c.origin, c.radius, c.direction, c.maxDistance);
            Physics::SphereCastAll(c.origin, c.radius, c.direction, out, c.maxDistance);
        } else {
            returned = Physics::RaycastAll(c.origin, c.direction, c.maxDistance);
            Physics::RaycastAll(c.origin, c.direction, out, c.maxDistance);
        }
        const std::string what = fmt::format("radius {} from z {} y {} over {}", c.radius,
                                             c.origin.z, c.origin.y, c.maxDistance);
        EXPECT_EQ(out.size(), c.hits) << what;
        EXPECT_TRUE(same(out, returned)) << what;
        // Equal distances are allowed, so ties may come in either order. Starting at 1 also makes
        // empty and single results pass without a special case.
        for (size_t i = 1; i < out.size(); ++i)
            EXPECT_LE(out[i - 1].distance, out[i].distance) << what;
        EXPECT_EQ(out.data(), storage) << what;
        // Five entries fit in the reserved 16, so assign keeps the buffer; a count above the
        // capacity would move it and break the pointer check in the next row.
        out.assign(5, RaycastHit{});  // left over for the next call to clear
    }
}

TEST_F(PhysicsQueryTest, OverlapSphereCountsTouchingButNotNearlyTouching) {
    BoxCollider* box = Box("box", {0, 0, 0});
    GameObject* ball = CreateGameObject("ball");
    ball->transform().SetPosition({5, 0, 0});
    auto* sphere = ball->AddComponent<SphereCollider>();
    GameObject* pill = CreateGameObject("pill");
    pill->transform().SetPosition({-5, 0, 0});
    pill->AddComponent<CapsuleCollider>();  // y axis, ends at y = +-1
    struct Case {
        Vector3 center;
        float radius;
        std::vector<Collider*> expected;
    };
    // The edge rows measure from the box edge at (0.5, 0.5): 0.3 * sqrt(2) = 0.42 is within 0.5,
    // while 0.4 * sqrt(2) = 0.57 isn't. From x = 2.5 the box face and the ball are both 2.0 away,
    // so 2.1 reaches both. The capsule ends at y = 1, 0.6 below the query centre.
    const Case cases[] = {
        {{1.0f, 0, 0}, 0.5f, {box}},          // touches the face
        {{1.01f, 0, 0}, 0.5f, {}},            // just short
        {{0.8f, 0.8f, 0}, 0.5f, {box}},       // off the edge, within the radius
        {{0.9f, 0.9f, 0}, 0.5f, {}},          // off the edge, beyond the radius
        {{2.5f, 0, 0}, 2.1f, {box, sphere}},  // both
        {{4.0f, 0, 0}, 0.6f, {sphere}},       // sphere surface at x = 4.5
        {{-5, 1.6f, 0}, 0.59f, {}},           // above the capsule's cap
        {{-5, 1.6f, 0}, 0.61f, {pill->GetComponent<Collider>()}},
    };
    for (const Case& c : cases) {
        std::vector<Collider*> found = Physics::OverlapSphere(c.center, c.radius);
        // The order of overlaps isn't part of what is tested, so both lists are sorted by pointer.
        // Comparing whole vectors still catches a collider that is listed twice.
        std::sort(found.begin(), found.end());
        std::vector<Collider*> expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected) << c.center.x << "," << c.center.y << " r " << c.radius;
        EXPECT_EQ(Physics::CheckSphere(c.center, c.radius), !expected.empty());
    }
}

TEST_F(PhysicsQueryTest, CollectStaticGeometryGivesOutwardBoxTrianglesOfStaticSolidsOnly) {
    GameObject* house = CreateGameObject("house");
    // The turn and the uneven scale make sure the export applies the full transform: vertices left
    // in local space would fail the corner check below.
    house->transform().SetPositionAndRotation({10, 0, 0}, Euler(0, 30, 0));
    house->transform().SetLocalScale({2, 1, 1});
    house->AddComponent<BoxCollider>()->SetSize({1, 2, 3});
    // Of the four objects only the house should be exported: this one is a trigger, the crate has
    // a rigidbody, and the last is refused by the filter.
    Box("trigger", {0, 5, 0})->SetTrigger(true);
    GameObject* crate = CreateGameObject("crate");
    crate->AddComponent<BoxCollider>();
    crate->AddComponent<Rigidbody>();
    Box("skipped", {-10, 0, 0});

    std::vector<Vector3> vertices;
    std::vector<int> indices;
    // The filter returns true for the colliders to keep. One box gives 12 triangles of three
    // indices, hence 36.
    Physics::CollectStaticGeometry(vertices, indices,
                                   [](const Collider& c) { return c.name() != "skipped"; });
    ASSERT_EQ(indices.size(), 36u);
    Vector3 center = house->transform().position();
    for (int v : indices) ASSERT_TRUE(v >= 0 && v < static_cast<int>(vertices.size()));
    for (const Vector3& v : vertices) {
        // Going back to local space undoes position, turn and scale, so the expected corner is
        // half the collider's size, (1, 2, 3) / 2, without the scale of 2.
        Vector3 local = house->transform().InverseTransformPoint(v);
        ExpectNear(glm::abs(local), {0.5f, 1, 1.5f});  // a corner of the box
    }
    for (size_t i = 0; i < indices.size(); i += 3) {
        Vector3 a = vertices[indices[i]], b = vertices[indices[i + 1]],
                c = vertices[indices[i + 2]];
        // The box is convex, so a triangle winds outwards exactly when its normal points the same
        // way as the line from the box centre to the triangle's centroid.
        Vector3 normal = glm::cross(b - a, c - a);
        EXPECT_GT(glm::dot(normal, (a + b + c) / 3.0f - center), 0) << "triangle " << i / 3;
    }
    // Emptied first so that the count below is that of the second call alone: two boxes of 36
    // indices.
    vertices.clear();
    indices.clear();
    Physics::CollectStaticGeometry(vertices, indices);
    EXPECT_EQ(indices.size(), 72u);  // the filter gone, the skipped box counts too
}

TEST_F(PhysicsQueryTest, EachOfTheThirtyTwoLayersAnswersToItsOwnMaskBit) {
    BoxCollider* box = Box("box", {0, 0, 5});
    for (int layer = 0; layer < 32; ++layer) {
        box->gameObject().layer = layer;
        // For layer 31 this is the sign bit, so the mask is a negative int and its complement a
        // positive one. The queries have to treat masks as plain bits for that row to pass.
        const int only = 1 << layer;
        // The complement holds the 31 other layers, so a query that looked at the wrong bit would
        // fail one of the two masks.
        for (int mask : {only, ~only}) {
            const bool expected = mask == only;
            const size_t count = expected ? 1 : 0;
            // The layer is streamed before std::hex and so stays decimal; only the mask is printed
            // in hex.
            SCOPED_TRACE(testing::Message() << "layer " << layer << " mask " << std::hex << mask);
            RaycastHit hit;
            EXPECT_EQ(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, mask), expected);
            EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100, mask).size(), count);
            EXPECT_EQ(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, 100, mask), expected);
            EXPECT_EQ(Physics::SphereCastAll({0, 0, 0}, 0.5f, {0, 0, 1}, 100, mask).size(), count);
            EXPECT_EQ(Physics::CheckSphere({0, 0, 5}, 1, mask), expected);
            EXPECT_EQ(Physics::OverlapSphere({0, 0, 5}, 1, mask).size(), count);
        }
    }
}

TEST_F(PhysicsQueryTest, CollectStaticGeometryLeavesOutCollidersThatMoveWithABody) {
    struct Case {
        const char* name;
        // Makes the object that gets a unit box collider, and what moves it.
        std::function<GameObject*()> build;
        bool collected;
    };
    const Case cases[] = {
        {"no rigidbody", [this] { return CreateGameObject("wall"); }, true},
        {"kinematic rigidbody",
         [this] {
             GameObject* lift = CreateGameObject("lift");
             // A kinematic body isn't pushed by forces but can still be moved, so its collider
             // doesn't count as static.
             lift->AddComponent<Rigidbody>()->isKinematic = true;
             return lift;
         },
         false},
        {"rigidbody on the parent",
         [this] {
             GameObject* cart = CreateGameObject("cart");
             cart->AddComponent<Rigidbody>();
             // The collider goes on the child, which has no body of its own; it is the parent's
             // rigidbody that must keep it out.
             return CreateGameObject("load", &cart->transform());
         },
         false},
    };
    for (const Case& c : cases) {
        GameObject* obj = c.build();
        obj->AddComponent<BoxCollider>();
        std::vector<Vector3> vertices;
        std::vector<int> indices;
        Physics::CollectStaticGeometry(vertices, indices);
        EXPECT_EQ(indices.size(), c.collected ? 36u : 0u) << c.name;
        // Switches off the whole tree from its root. In the parent row the body sits above the
        // collider's object, and the wall of the first row would otherwise add its 36 indices to
        // the later ones.
        obj->transform().root()->gameObject().SetActive(false);
    }
    // A body added later takes a static collider out; once it is gone, the collider
    // is static again.
    GameObject* crate = CreateGameObject("crate");
    // Here the collider exists before the body, the reverse of the kinematic row, so the collider
    // has to change from static to moving after it was set up.
    crate->AddComponent<BoxCollider>();
    auto* body = crate->AddComponent<Rigidbody>();
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    Physics::CollectStaticGeometry(vertices, indices);
    EXPECT_TRUE(indices.empty());
    Destroy(body);
    // The frame lets the destruction take effect before geometry is collected again.
    Frames(1);
    Physics::CollectStaticGeometry(vertices, indices);
    EXPECT_EQ(indices.size(), 36u);
}

TEST_F(PhysicsQueryTest, CollectStaticGeometryKeepsMirroredMeshTrianglesFacingOut) {
    auto floor = std::make_shared<Mesh>();
    floor->vertices = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    floor->indices = {0, 2, 1, 0, 3, 2};  // counter-clockwise seen from above
    struct Case {
        Vector3 scale;
        Quaternion rotation;
    };
    // An odd number of negative factors reverses the winding, an even number keeps it. With x
    // mirrored, the first triangle's cross product turns from (0,4,0) to (0,-4,0) while the floor
    // still faces up, so the export has to reverse the index order there.
    const Case cases[] = {
        {{1, 1, 1}, kIdentity},         {{-1, 1, 1}, kIdentity},  {{1, 1, -2}, kIdentity},
        {{1, -1, 1}, kIdentity},        {{-1, -1, 1}, kIdentity}, {{-1, 1, -1}, kIdentity},
        {{-2, 1, 1}, Euler(30, 45, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "scale " << c.scale.x << "," << c.scale.y << "," << c.scale.z);
        GameObject* obj = CreateGameObject("floor");
        obj->transform().SetPositionAndRotation({3, 1, 2}, c.rotation);
        obj->transform().SetLocalScale(c.scale);
        obj->AddComponent<MeshCollider>()->SetMesh(floor);
        std::vector<Vector3> vertices;
        std::vector<int> indices;
        Physics::CollectStaticGeometry(vertices, indices);
        ASSERT_EQ(indices.size(), 6u);
        // The surface's own normal carried into the world (normals take the inverse
        // transpose): the side the floor faces after the mirror.
        const glm::mat3 m(obj->transform().localToWorldMatrix());
        // With y scaled by -1 this gives (0,-1,0), so the triangles must then face down. For a
        // mirror in x or z alone it stays (0,1,0).
        const Vector3 facing = glm::normalize(glm::transpose(glm::inverse(m)) * Vector3(0, 1, 0));
        for (size_t i = 0; i < indices.size(); i += 3) {
            Vector3 a = vertices[indices[i]], b = vertices[indices[i + 1]],
                    d = vertices[indices[i + 2]];
            // Both vectors have length 1, so the dot product is the cosine between them: near 1
            // when the winding is right and near -1 when it is reversed.
            EXPECT_GT(glm::dot(glm::normalize(glm::cross(b - a, d - a)), facing), 0.99f)
                << "triangle " << i / 3;
        }
        // Takes this floor out of the world so that the next row again counts just 6 indices.
        obj->SetActive(false);
    }
}

}  // namespace
}  // namespace dash

namespace dash {
namespace {

// Short rays look through a grid of the static colliders, long ones through the
// broadphase: both must see the same world.
TEST_F(PhysicsQueryTest, ShortAndLongRaysMeetTheSameColliders) {
    // A fixed seed keeps the scene and rays repeatable. The unsigned product wraps by definition;
    // dropping the low 8 bits leaves 24, which a float holds exactly, and multiplying by 2^-24
    // maps them to 0 up to but not including 1.
    uint32_t seed = 99;
    auto next = [&](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * ((seed >> 8) * (1.0f / 16777216.0f));
    };
    Box("ground", {0, -0.5f, 0}, {200, 1, 200});  // spans too many cells to bin
    for (int i = 0; i < 150; ++i) {
        BoxCollider* b = Box("block", {next(-60, 60), next(0, 6), next(-60, 60)},
                             {next(0.5f, 9), next(0.5f, 12), next(0.5f, 9)});
        b->transform().SetRotation(Euler(0, next(0, 90), next(0, 20)));
        // Triggers are mixed in among both the static and the moving colliders, so the two paths
        // have to agree on them as well.
        if (i % 10 == 0) b->SetTrigger(true);
    }
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 12; ++i) {
        GameObject* o = CreateGameObject("ball");
        o->transform().SetPosition({next(-50, 50), next(2, 8), next(-50, 50)});
        o->AddComponent<SphereCollider>()->radius = 0.6f;
        bodies.push_back(o->AddComponent<Rigidbody>());
        // The child's trigger has no body of its own and is carried along by the ball's, so it
        // must be found where the ball has taken it.
        GameObject* rider = CreateGameObject("sensor", &o->transform());
        rider->transform().SetLocalPosition({0, 0, 1.5f});
        rider->AddComponent<BoxCollider>()->SetTrigger(true);
    }
    Frames(20);  // the balls fall and roll; the broadphase settles its trees
    int hits = 0;
    for (int i = 0; i < 3000; ++i) {
        const Vector3 from{next(-55, 55), next(0.1f, 9), next(-55, 55)};
        // The direction isn't normalised and leans downwards, which makes many rays end on the
        // ground or a block. The lengths therefore have to mean world units in both queries.
        const Vector3 dir{next(-1, 1), next(-1, 0.3f), next(-1, 1)};
        const float length = next(0.3f, 15.5f);
        RaycastHit shortHit, longHit;
        const bool s = Physics::Raycast(from, dir, shortHit, length);
        // Cuts the long ray back to the short one's reach: its nearest hit counts only if it lies
        // within that length. On a miss the && keeps longHit from being read.
        const bool l = Physics::Raycast(from, dir, longHit, 500) && longHit.distance <= length;
        ASSERT_EQ(s, l) << i;
        if (!s) continue;
        ++hits;
        EXPECT_EQ(shortHit.collider, longHit.collider) << i;
        EXPECT_NEAR(shortHit.distance, longHit.distance, 1e-4f) << i;
        const auto all = Physics::RaycastAll(from, dir, length);
        ASSERT_FALSE(all.empty());
        EXPECT_EQ(all.front().collider, shortHit.collider) << i;
    }
    // Guards against a run that agrees only because nearly every ray misses.
    EXPECT_GT(hits, 1000);
}

TEST_F(PhysicsQueryTest, ShortRaysFollowMovedAndRemovedStaticColliders) {
    BoxCollider* box = Box("box", {0, 0, 5});
    RaycastHit hit;
    // The ray covers z = 2 to 6 and the box's face is at 4.5, so it is well within reach before
    // the move.
    ASSERT_TRUE(Physics::Raycast({0, 0, 2}, {0, 0, 1}, hit, 4));
    box->transform().SetPosition({30, 0, 5});  // into other cells
    Physics::SyncTransforms();
    EXPECT_FALSE(Physics::Raycast({0, 0, 2}, {0, 0, 1}, hit, 4));
    EXPECT_TRUE(Physics::Raycast({30, 0, 2}, {0, 0, 1}, hit, 4));
    EXPECT_EQ(hit.collider, box);
    // No frame or sync follows either switch, so disabling and enabling must show in the very next
    // ray.
    box->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({30, 0, 2}, {0, 0, 1}, hit, 4));
    box->SetEnabled(true);
    EXPECT_TRUE(Physics::Raycast({30, 0, 2}, {0, 0, 1}, hit, 4));
}

TEST_F(PhysicsQueryTest, ShortRaysSeeBodiesWhereTheLastStepLeftThem) {
    GameObject* o = CreateGameObject("ball");
    o->transform().SetPosition({0, 10, 0});
    auto* ball = o->AddComponent<SphereCollider>();
    // Without gravity the ball keeps the speed it is given, and its position after n steps is
    // simply 10 - 0.2 * n.
    o->AddComponent<Rigidbody>()->useGravity = false;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, -3}, {0, 0, 1}, hit, 5));
    o->GetComponent<Rigidbody>()->SetVelocity({0, -10, 0});
    engine.RunFrame(0.02);  // one step: down by 0.2
    engine.RunFrame(0.1);   // five more: 1.2 below where it was
    // After six steps the centre is at 10 - 1.2 = 8.8 and the ball's top at 9.3, below this ray at
    // y = 10. The next ray, at 8.8, goes through the centre.
    EXPECT_FALSE(Physics::Raycast({0, 10, -3}, {0, 0, 1}, hit, 5));
    ASSERT_TRUE(Physics::Raycast({0, 8.8f, -3}, {0, 0, 1}, hit, 5));
    EXPECT_EQ(hit.collider, ball);
}

}  // namespace
}  // namespace dash
