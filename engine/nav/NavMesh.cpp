// NavMesh queries: thin wrappers over the current NavWorld's Detour query.
#include "engine/nav/NavMesh.h"

#include <cmath>
#include <glm/gtc/type_ptr.hpp>

#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavWorld.h"

namespace dash {

namespace {

// The current world when it has a mesh: every query answers "nothing" without one.
NavWorld* BuiltWorld() {
    NavWorld* w = NavWorld::Current();
    return w && w->built() ? w : nullptr;
}

// Hashes the raw bytes of v, so T must have no padding and a fixed width; callers cast sizes to
// uint64_t for that reason.
template <class T>
uint64_t Mix(uint64_t h, const T& v) {
    return Fnv1a(&v, sizeof(T), h);
}

}  // namespace

bool NavMesh::IsBuilt() {
    return BuiltWorld() != nullptr;
}

// Searches a cube first and then cuts it down to a sphere. With maxDistance 3, a mesh point offset
// by (2.5, 2.5, 0) is inside the cube but 3.54 away, so it is refused. On failure hit stays
// cleared.
bool NavMesh::SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance) {
    hit = {};
    NavWorld* w = BuiltWorld();
    // Written as a negation so that NaN is refused along with zero and negative distances.
    if (!w || !(maxDistance > 0)) return false;
    float p[3] = {source.x, source.y, source.z}, ext[3] = {maxDistance, maxDistance, maxDistance};
    float out[3];
    dtPolyRef ref = 0;
    if (!w->Nearest(p, ext, ref, out)) return false;
    Vector3 found = ToVec(out);
    float d = glm::length(found - source);
    if (d > maxDistance) return false;
    hit = {found, d, true};
    return true;
}

// Unlike SamplePosition, it accepts the corners of the box, and it leaves out untouched on
// failure.
bool NavMesh::FindNearestPoint(const Vector3& p, const Vector3& halfExtents, Vector3& out) {
    NavWorld* w = BuiltWorld();
    if (!w) return false;
    float c[3] = {p.x, p.y, p.z}, ext[3] = {halfExtents.x, halfExtents.y, halfExtents.z}, r[3];
    dtPolyRef ref = 0;
    if (!w->Nearest(c, ext, ref, r)) return false;
    out = ToVec(r);
    return true;
}

// Snaps both ends to the mesh, finds the chain of polygons between them, then pulls a string
// through that chain to get the corners.
bool NavMesh::CalculatePath(const Vector3& from, const Vector3& to, std::vector<Vector3>& corners) {
    corners.clear();
    NavWorld* w = BuiltWorld();
    if (!w) return false;
    float a[3] = {from.x, from.y, from.z}, b[3] = {to.x, to.y, to.z}, sa[3], sb[3];
    dtPolyRef ra = 0, rb = 0;
    const float* box = glm::value_ptr(NavMeshAgent::kPlaceHalfExtents);
    if (!w->Nearest(a, box, ra, sa) || !w->Nearest(b, box, rb, sb)) return false;
    constexpr int kMaxPolys = 2048, kMaxCorners = 512;
    // Static storage keeps this large buffer off the stack, and thread_local gives each thread its
    // own.
    static thread_local dtPolyRef polys[kMaxPolys];
    int n = 0;
    // Detour reports success for a partial path that ends at the polygon nearest the goal, so the
    // last polygon must be compared with the goal's.
    if (dtStatusFailed(w->query().findPath(ra, rb, sa, sb, &w->filter(), polys, &n, kMaxPolys)) ||
        n == 0 || polys[n - 1] != rb)
        return false;
    float verts[kMaxCorners * 3];
    int count = 0;
    if (dtStatusFailed(w->query().findStraightPath(sa, sb, polys, n, verts, nullptr, nullptr,
                                                   &count, kMaxCorners)))
        return false;
    for (int i = 0; i < count; ++i)
        corners.emplace_back(verts[i * 3], verts[i * 3 + 1], verts[i * 3 + 2]);
    return !corners.empty();
}

void NavMesh::GetLinks(std::vector<NavMeshLink>& out) {
    out.clear();
    if (NavWorld* w = NavWorld::Current()) w->GetLinks(out);
}

int NavMesh::linkCount() {
    NavWorld* w = BuiltWorld();
    return w ? w->links : 0;
}

int NavMesh::polygonCount() {
    NavWorld* w = BuiltWorld();
    return w ? w->polygons : 0;
}

int NavMesh::tileCount() {
    NavWorld* w = BuiltWorld();
    return w ? w->tiles : 0;
}

// Asks for the current world whether or not it has a mesh, so the time can be read even when no
// mesh is built.
double NavMesh::lastBuildMilliseconds() {
    NavWorld* w = NavWorld::Current();
    return w ? w->lastMilliseconds : 0;
}

bool NavMesh::lastLoadedFromCache() {
    NavWorld* w = BuiltWorld();
    return w && w->fromCache;
}

uint64_t NavMesh::cacheKey() {
    NavWorld* w = BuiltWorld();
    return w ? w->key : 0;
}

// Chains one hash through version, counts, geometry and settings. The order of vertices and
// triangles matters, so the same shape listed differently gets another key. A new build setting
// has to be mixed in here, or a change to it would leave the key the same.
uint64_t NavMesh::ComputeKey(const NavMeshInput& input, const NavMeshBuildSettings& s) {
    // Bump when the builder's output changes for the same input.
    constexpr uint32_t kBuilderVersion = 1;
    uint64_t h = Mix(kFnvOffset, kBuilderVersion);
    // Hashing the counts first fixes where the vertices end and the indices begin in the byte
    // stream.
    h = Mix(h, static_cast<uint64_t>(input.vertices.size()));
    h = Mix(h, static_cast<uint64_t>(input.indices.size()));
    if (!input.vertices.empty())
        h = Fnv1a(input.vertices.data(), input.vertices.size() * sizeof(Vector3), h);
    if (!input.indices.empty())
        h = Fnv1a(input.indices.data(), input.indices.size() * sizeof(int), h);
    // Fields are hashed one at a time, since hashing the whole struct would take in its padding
    // bytes.
    for (float f : {s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope, s.cellSize,
                    s.cellHeight, s.minRegionSize, s.linkMaxDropHeight, s.linkMaxClimbHeight,
                    s.linkSampleStep, s.linkSpacing})
        h = Mix(h, f);
    h = Mix(h, s.tileSize);
    h = Mix(h, static_cast<int>(s.generateLinks));
    return h;
}

// Swapping b and d reverses the winding while keeping the a-c diagonal that both triangles share.
// For the unit quad (0,0,0), (1,0,0), (1,0,1), (0,0,1) facing up, the cross product is (0,-1,0),
// the dot product is negative and the swap happens.
void AddQuad(NavMeshInput& in, Vector3 a, Vector3 b, Vector3 c, Vector3 d, const Vector3& outward) {
    if (glm::dot(glm::cross(b - a, c - a), outward) < 0) std::swap(b, d);
    // Read before the insert, so the new indices start at the first of the four added vertices.
    int base = static_cast<int>(in.vertices.size());
    in.vertices.insert(in.vertices.end(), {a, b, c, d});
    in.indices.insert(in.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Swapped x or z bounds do no harm, because AddQuad corrects the winding against the up vector.
void AddGround(NavMeshInput& in, float x0, float z0, float x1, float z1, float y) {
    AddQuad(in, {x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}, vec3::up);
}

// Each face gets its own four vertices, 24 in all with 36 indices. lo must not exceed hi on an
// axis: the outward directions are fixed, so that axis's two faces would point inward.
void AddBox(NavMeshInput& in, const Vector3& lo, const Vector3& hi) {
    const float x0 = lo.x, y0 = lo.y, z0 = lo.z, x1 = hi.x, y1 = hi.y, z1 = hi.z;
    AddQuad(in, {x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}, {0, 1, 0});
    AddQuad(in, {x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}, {0, -1, 0});
    AddQuad(in, {x0, y0, z0}, {x0, y1, z0}, {x0, y1, z1}, {x0, y0, z1}, {-1, 0, 0});
    AddQuad(in, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}, {1, 0, 0});
    AddQuad(in, {x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}, {0, 0, -1});
    AddQuad(in, {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}, {0, 0, 1});
}

}  // namespace dash
