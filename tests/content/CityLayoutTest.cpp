// The generated cities as data: determinism, placement, the start's footing
// and the road ahead of it, bridges, clear streets, walkable slopes and that
// every street and ground cell can be reached on foot from the start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <queue>

#include "content/cities/CityGeneratorInternal.h"
#include "content/cities/CityStyles.h"
#include "game/world/AppChanger.h"

namespace dash {
namespace {

using Kind = CityPiece::Kind;

// A building or a fence is not walkable, so a grid cell topped by one counts as blocked in the
// reachability test. The kind decides here, not the tag: a ramp with an empty tag is walkable too.
bool Walkable(const CityPiece& p) {
    return p.kind == Kind::Ground || p.kind == Kind::Road || p.kind == Kind::Plaza ||
           p.kind == Kind::Bridge || p.kind == Kind::Ramp || p.kind == Kind::Stairs;
}
bool Obstacle(const CityPiece& p) {
    return p.kind == Kind::Building || p.kind == Kind::Fence;
}
// Adds half the piece's own height to its centre and ignores its rotation, so the result is the
// top face's height only for a piece that is not tilted. The tests call it for buildings and for
// the start plaza.
float Top(const CityPiece& p) {
    return p.center.y + 0.5f * p.size.y;
}

/// The first piece a ray from `origin` straight down meets, or nullptr.
const CityPiece* FirstBelow(const CityLayout& city, const Vector3& origin, float maxDistance,
                            float& distance) {
    // Without a hit this stays null and `distance` keeps the caller's value, so check the pointer
    // before reading the distance. Of two pieces hit at the same distance, the one earlier in the
    // layout wins, because the comparison is strict.
    const CityPiece* best = nullptr;
    for (const CityPiece& p : city.pieces) {
        float d = 0;
        if (RayHitsPiece(p, origin, -vec3::up, maxDistance, d) && (!best || d < distance))
            best = &p, distance = d;
    }
    return best;
}

struct CityCase {
    const char* name;
    bool roadAhead;  // the start stands on a road running straight ahead
};

// Names the case in test output (and keeps test names free of memory bytes).
void PrintTo(const CityCase& c, std::ostream* os) {
    *os << c.name;
}

// Each name has to be found by AppChanger::ChooseEdition as well as by the city lookups, since the
// fixture uses it for both.
const CityCase kCases[] = {
    {"Velda", true},
    {"Torsk", true},
    {"Mirelo", true},
    {"Quenbry", false},
};

class CityLayoutTest : public ::testing::TestWithParam<CityCase> {
protected:
    const CityLayout& city() const { return CityLayoutFor(GetParam().name); }
    /// The city's row of the edition table: its start and its spawn cloud.
    const Edition& edition() const {
        int index = AppChanger::ChooseEdition(GetParam().name);
        // EXPECT_GE records a failure but lets the function go on, so the next line falls back to
        // row 0 to keep a negative index out of the table.
        EXPECT_GE(index, 0) << GetParam().name;
        return Editions()[index < 0 ? 0 : index];
    }
    /// Where the runner starts.
    Vector3 start() const { return edition().runnerPosition; }
    /// The spawn cloud's rectangle: its position, as wide and deep as its scale.
    CityRect spawn() const {
        // The position is the centre of the rectangle: x -100 with a scale of 40 gives -120 ..
        // -80. The cloud's height and its vertical scale play no part.
        const Vector3 p = edition().spawnCloudPosition, s = edition().spawnCloudScale;
        return {p.x - 0.5f * s.x, p.x + 0.5f * s.x, p.z - 0.5f * s.z, p.z + 0.5f * s.z};
    }
};

TEST_P(CityLayoutTest, SameStyleGivesTheSameCity) {
    const CityStyle& style = CityStyleFor(GetParam().name);
    CityLayout a = GenerateCity(style), b = GenerateCity(style);
    EXPECT_EQ(a, b);
    // A copy, so that the new seed does not touch the style the city is built from. One step of
    // the seed must already change the pieces.
    CityStyle reseeded = style;
    reseeded.seed += 1;
    EXPECT_NE(GenerateCity(reseeded).pieces, a.pieces);
}

TEST_P(CityLayoutTest, StartAndPiecesMatchTheEditionTable) {
    const CityLayout& c = city();
    EXPECT_EQ(c.name, GetParam().name);
    EXPECT_EQ(c.start, edition().runnerPosition);
    EXPECT_EQ(c.startHeadingDegrees, edition().runnerHeading);
    EXPECT_GE(c.pieces.size(), 700u);
    EXPECT_LE(c.pieces.size(), 2500u);
    for (const CityPiece& p : c.pieces)
        for (const Vector3& corner : PieceCorners(p)) {
            // The whole city lies in the quadrant of negative x and z, 340 wide and 280 deep. The
            // corners are checked instead of the centres, so a turned piece may not stick out
            // either. ASSERT ends the test at the first stray corner.
            ASSERT_TRUE(corner.x >= -340 && corner.x <= 0 && corner.z >= -280 && corner.z <= 0)
                << CityPieceKindName(p.kind) << " corner at " << corner.x << ", " << corner.z;
        }
}

TEST_P(CityLayoutTest, WalkableSurfaceLiesJustBelowTheStart) {
    float d = 0;
    const CityPiece* below = FirstBelow(city(), start(), 50, d);
    ASSERT_NE(below, nullptr);
    EXPECT_TRUE(Walkable(*below)) << CityPieceKindName(below->kind);
    EXPECT_FALSE(below->tag.empty());
    EXPECT_GE(d, 0);
    EXPECT_LE(d, 1.6f);
    if (!GetParam().roadAhead) {  // the raised plaza of the hill town
        EXPECT_EQ(below->kind, Kind::Plaza);
        EXPECT_EQ(below->tag, "Ground");
        EXPECT_NEAR(Top(*below), 10, 0.1f);
    }
    for (const CityPiece& p : city().pieces)
        if (p.kind == Kind::Building) {
            // The distance is horizontal, so a building keeps clear of the start whatever its
            // height.
            ASSERT_GE(HorizontalDistanceToPiece(p, start().x, start().z), 6);
        }
}

TEST_P(CityLayoutTest, RoadRunsStraightAheadOfTheStart) {
    if (!GetParam().roadAhead) GTEST_SKIP() << "starts on a plaza";
    const CityLayout& c = city();
    Vector3 ahead = HeadingDirection(c.startHeadingDegrees);
    for (float t = 0; t <= 30; t += 1) {
        float d = 0;
        // The ray origin keeps the start's height for every t, so the limit of 1.6 also keeps the
        // road nearly level: a dip deeper than that below the start fails, even if the road goes
        // on.
        const CityPiece* below = FirstBelow(c, c.start + ahead * t, 50, d);
        ASSERT_NE(below, nullptr) << t;
        EXPECT_EQ(below->tag, "Road") << "at " << t << " units ahead";
        EXPECT_LE(d, 1.6f) << t;
    }
    // A box 4 wide, 3 high and 30 long, turned to the heading. Its centre is 15 ahead and 1 up, so
    // it reaches from the start to 30 units ahead and from 0.5 below the start's height to 2.5
    // above it. Road and ground pieces may cut into it, which is why the loop tests only the kinds
    // that would block the way.
    CityPiece corridor;
    corridor.center = c.start + ahead * 15.0f + Vector3{0, 1, 0};
    corridor.size = {4, 3, 30};
    corridor.rotation = AngleAxis(c.startHeadingDegrees, vec3::up);
    for (const CityPiece& p : c.pieces)
        if (Obstacle(p) || p.kind == Kind::Bridge || p.kind == Kind::Ramp ||
            p.kind == Kind::Stairs) {
            EXPECT_FALSE(PiecesOverlap(p, corridor)) << CityPieceKindName(p.kind);
        }
}

TEST_P(CityLayoutTest, SomeBridgeLeavesRoomToWalkUnderneath) {
    int bridges = 0;
    for (const CityPiece& p : city().pieces) {
        if (p.kind != Kind::Bridge) continue;
        // The ray starts 0.01 below the bridge's underside so that it does not meet the bridge
        // itself. The clearance of 4 is measured from there, under the middle of the span only.
        Vector3 underside = p.center - Vector3{0, 0.5f * p.size.y + 0.01f, 0};
        float d = 0;
        const CityPiece* below = FirstBelow(city(), underside, 50, d);
        if (below && Walkable(*below) && d >= 4) ++bridges;
    }
    EXPECT_GE(bridges, 1);
}

TEST_P(CityLayoutTest, BuildingsStayOffTheRoads) {
    std::vector<const CityPiece*> roads, buildings;
    // The split goes by tag, so a piece of any kind tagged "Road" must be free of buildings. The
    // second list holds everything else, and the loop below picks the buildings out of it.
    for (const CityPiece& p : city().pieces) (p.tag == "Road" ? roads : buildings).push_back(&p);
    for (const CityPiece* b : buildings) {
        if (b->kind != Kind::Building) continue;
        for (const CityPiece* r : roads) ASSERT_FALSE(PiecesOverlap(*b, *r));
    }
}

TEST_P(CityLayoutTest, SpawnRectangleLiesOverGround) {
    const CityRect r = spawn();
    const int kSteps = 40;  // a 41 x 41 lattice over the rectangle, edges included
    for (int ix = 0; ix <= kSteps; ++ix)
        for (int iz = 0; iz <= kSteps; ++iz) {
            float x = r.minX + r.Width() * ix / kSteps, z = r.minZ + r.Depth() * iz / kSteps;
            bool ground = false;
            for (const CityPiece& p : city().pieces) {
                float d = 0;
                // Any tagged piece under the point will do, even when an untagged one such as a
                // roof lies above it: all hits between heights 300 and -100 count, not just the
                // first.
                if (!p.tag.empty() && RayHitsPiece(p, {x, 300, z}, -vec3::up, 400, d))
                    ground = true;
            }
            ASSERT_TRUE(ground) << x << ", " << z;
        }
}

TEST_P(CityLayoutTest, SlopesAreWalkableAndHeightsVaried) {
    int roofRamps = 0, low = 0, landmark = 0, usual = 0, buildings = 0, fences = 0;
    for (const CityPiece& p : city().pieces) {
        if (p.kind == Kind::Ramp || p.kind == Kind::Stairs) {
            EXPECT_LT(city::SlopeDegrees(p), 40);
            if (p.tag.empty()) ++roofRamps;
        }
        if (p.kind == Kind::Building) {
            EXPECT_TRUE(p.tag.empty());
            float top = Top(p);
            ++buildings;
            // Low is judged by the building's own height, so a small house on a hill counts, while
            // the two counts below use the height of its roof in the world. One building can
            // therefore be both low and usual.
            low += p.size.y <= 4.01f;
            landmark += top >= 60;
            usual += top >= 6 && top <= 40;
        }
        if (p.kind == Kind::Fence) ++fences;
        if (!p.tag.empty()) {
            EXPECT_TRUE(Walkable(p));
        }
    }
    EXPECT_GE(roofRamps, 5);
    EXPECT_GE(low, 5);
    EXPECT_GE(landmark, 1);
    // More than seven in ten, in whole numbers: of 705 buildings, 705 * 7 / 10 gives 493, so at
    // least 494 must be of usual height.
    EXPECT_GT(usual, buildings * 7 / 10);
    EXPECT_GE(fences, 20);
}

// On-foot reachability over a 1-unit grid: a cell's surface is the top face
// met by a ray from high above; steps of up to 1 unit between neighbours
// are walkable (a 36 degree slope rises 0.73 per unit).
TEST_P(CityLayoutTest, StreetsAndGroundAreReachableOnFoot) {
    const CityLayout& c = city();
    const CityRect& b = c.bounds;
    int nx = static_cast<int>(b.Width()), nz = static_cast<int>(b.Depth());
    constexpr float kBucket = 8;
    // The extra bucket takes the remainder: a width of 340 gives 43 columns, and the last cell's
    // centre at 339.5 falls into column 42.
    int bx = nx / 8 + 1, bz = nz / 8 + 1;
    std::vector<std::vector<const CityPiece*>> buckets(bx * bz);
    for (const CityPiece& p : c.pieces) {
        auto corners = PieceCorners(p);
        float x0 = 1e9f, x1 = -1e9f, z0 = 1e9f, z1 = -1e9f;
        for (auto& q : corners)
            x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), z0 = std::min(z0, q.z),
            z1 = std::max(z1, q.z);
        // A piece goes into every bucket its axis-aligned extent touches, clamped to the grid. A
        // cell's ray then needs to test only the bucket it stands in.
        for (int j = std::max(0, int((z0 - b.minZ) / kBucket));
             j <= std::min(bz - 1, int((z1 - b.minZ) / kBucket)); ++j)
            for (int i = std::max(0, int((x0 - b.minX) / kBucket));
                 i <= std::min(bx - 1, int((x1 - b.minX) / kBucket)); ++i)
                buckets[j * bx + i].push_back(&p);
    }
    // NAN marks a cell that cannot be stood on, because nothing is there or because its topmost
    // piece is a building or a fence. `top` is filled in for those blocked cells as well.
    std::vector<float> height(nx * nz, NAN);
    std::vector<const CityPiece*> top(nx * nz, nullptr);
    for (int j = 0; j < nz; ++j)
        for (int i = 0; i < nx; ++i) {
            // One ray per cell, through its centre, so a cell has a single level: under a bridge,
            // only the deck is seen. A hit at distance 190 means a surface at height 10.
            Vector3 o{b.minX + i + 0.5f, 200, b.minZ + j + 0.5f};
            float best = 1e9f;
            for (const CityPiece* p :
                 buckets[int((o.z - b.minZ) / kBucket) * bx + int((o.x - b.minX) / kBucket)]) {
                float d = 0;
                if (RayHitsPiece(*p, o, -vec3::up, 400, d) && d < best)
                    best = d, top[j * nx + i] = p;
            }
            if (top[j * nx + i] && Walkable(*top[j * nx + i])) height[j * nx + i] = 200 - best;
        }
    std::vector<char> seen(nx * nz, 0);
    int si = int(c.start.x - b.minX), sj = int(c.start.z - b.minZ);
    ASSERT_FALSE(std::isnan(height[sj * nx + si]));
    std::queue<int> open;
    open.push(sj * nx + si);
    seen[sj * nx + si] = 1;
    // A flood fill from the start's cell to its four neighbours. Cells are marked when pushed, not
    // when popped, so none enters the queue twice.
    while (!open.empty()) {
        int k = open.front();
        open.pop();
        int i = k % nx, j = k / nx;
        const int di[] = {1, -1, 0, 0}, dj[] = {0, 0, 1, -1};
        for (int n = 0; n < 4; ++n) {
            int a = i + di[n], e = j + dj[n];
            if (a < 0 || e < 0 || a >= nx || e >= nz) continue;
            int m = e * nx + a;
            // The NAN test has to be explicit: a comparison with NAN is false, so the step test
            // alone would let blocked cells through. The step limit holds both ways: from height
            // 10 the fill enters 11 or 9, but not 11.2.
            if (seen[m] || std::isnan(height[m]) || std::abs(height[m] - height[k]) > 1) continue;
            seen[m] = 1;
            open.push(m);
        }
    }
    int roads = 0, lostRoads = 0, ground = 0, lostGround = 0;
    for (int k = 0; k < nx * nz; ++k) {
        if (!top[k] || std::isnan(height[k])) continue;
        if (top[k]->tag == "Road") ++roads, lostRoads += !seen[k];
        if (top[k]->tag == "Ground") ++ground, lostGround += !seen[k];
    }
    EXPECT_EQ(lostRoads, 0) << "of " << roads << " road cells";
    // One ground cell in a hundred may be cut off, rounded down, whereas no road cell may be.
    EXPECT_LE(lostGround, ground / 100) << "of " << ground << " ground cells";
}

INSTANTIATE_TEST_SUITE_P(Editions, CityLayoutTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CityGeometry, RayMeetsTheTopOfARampWhereItsSlopeSays) {
    // Rises 3 over 6: half way along, the top face is 1.5 up.
    CityPiece ramp = city::SlopePiece(Kind::Ramp, {0, 0, 0}, {0, 3, 6}, 4);
    float d = 0;
    // The ray starts at height 10 and should travel 8.5 to the slope, which leaves 1.5.
    ASSERT_TRUE(RayHitsPiece(ramp, {0, 10, 3}, -vec3::up, 20, d));
    EXPECT_NEAR(10 - d, 1.5f, 1e-3f);
    EXPECT_NEAR(city::SlopeDegrees(ramp), std::atan2(3.0f, 6.0f) * kRad2Deg, 1e-3f);
    EXPECT_FALSE(RayHitsPiece(ramp, {2.5f, 10, 3}, -vec3::up, 20, d));  // beside it
}

TEST(CityGeometry, TouchingBoxesDoNotOverlapButTurnedOnesCan) {
    CityPiece a = city::BoxPiece(Kind::Building, {0, 10, 0, 10}, 0, 5);
    CityPiece touching = city::BoxPiece(Kind::Road, {10, 20, 0, 10}, 0, 0.05f);
    CityPiece inside = city::BoxPiece(Kind::Road, {9, 20, 0, 10}, 0, 0.05f);
    EXPECT_FALSE(PiecesOverlap(a, touching));
    EXPECT_TRUE(PiecesOverlap(a, inside));
    // A diamond whose corner reaches 0.7 past the box's corner region only on the diagonal.
    CityPiece diamond = city::BoxPiece(Kind::Road, {-1, 1, -1, 1}, 0, 1);
    // Turned by 45 degrees, the 2 x 2 square reaches 1.41 along x and z but only 1 along the
    // diagonal. Centred at 11.2, 11.2 it is 1.70 from the box's corner at 10, 10, so 0.7 stays
    // free, although its extent along x begins at 9.79.
    diamond.rotation = AngleAxis(45, vec3::up);
    diamond.center = {11.2f, 0.5f, 11.2f};  // axis boxes would overlap, the turned one does not
    EXPECT_FALSE(PiecesOverlap(a, diamond));
    // Facing the side of the box instead, the diamond's corner reaches x 9.49, about half a unit
    // inside.
    diamond.center = {10.9f, 0.5f, 5};
    EXPECT_TRUE(PiecesOverlap(a, diamond));
    // The point is 3 past the box in x and 4 past it in z, so its nearest point is the corner, 5
    // away.
    EXPECT_NEAR(HorizontalDistanceToPiece(a, 13, 14), 5, 1e-4f);
}

}  // namespace
}  // namespace dash
