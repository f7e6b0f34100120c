// Internal to engine/physics: the static colliders binned on a grid over the
// ground plane, for short queries.
//
// A chaser's ground check and its sensor ray are a couple of units long, yet a
// ray through the broadphase's tree of a whole city tests some sixty nodes
// (every node around the ground's box and the buildings beside it). Here a
// short ray looks at the colliders binned in the cells its bounds cross, and
// at the few that span too many cells to bin. Moving objects (bodies and the
// triggers riding on them) are few and are tested by the query directly.
#pragma once

#include <btBulletCollisionCommon.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace dash {

struct ColliderProxy;

class QueryGrid {
public:
    static constexpr float kCellSize = 8;
    /// Colliders crossing more cells than this are kept in one list instead.
    static constexpr int kMaxCells = 64;

    /// Bins `p` by the bounds of its Bullet object (it must be in the world).
    void Insert(ColliderProxy& p);
    void Remove(ColliderProxy& p);
    /// After `p`'s object moved.
    void Update(ColliderProxy& p) {
        Remove(p);
        Insert(p);
    }

    /// Calls `fn(object, min, max)` once for each binned collider whose bounds
    /// overlap the box from `lo` to `hi`, and for each large one (unchecked).
    template <class F>
    void Visit(const btVector3& lo, const btVector3& hi, F&& fn) {
        const int stamp = NextStamp();
        for (ColliderProxy* p : large_) {
            const btBroadphaseProxy* h = ObjectOf(*p)->getBroadphaseHandle();
            if (h) fn(ObjectOf(*p), h->m_aabbMin, h->m_aabbMax);
        }
        const int x0 = CellOf(lo.x()), x1 = CellOf(hi.x());
        const int z0 = CellOf(lo.z()), z1 = CellOf(hi.z());
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) {
                const Cell* cell = Find(x, z);
                if (!cell) continue;
                // The bounds sit in the cell: most entries are turned away without a look
                // at their objects.
                for (const Entry& e : *cell) {
                    if (e.min.x() > hi.x() || e.max.x() < lo.x() || e.min.z() > hi.z() ||
                        e.max.z() < lo.z() || e.min.y() > hi.y() || e.max.y() < lo.y())
                        continue;
                    btCollisionObject* obj = ObjectOf(*e.proxy);
                    if (obj->getUserIndex3() == stamp) continue;  // met in another cell
                    obj->setUserIndex3(stamp);
                    fn(obj, e.min, e.max);
                }
            }
    }

    /// How many cells the box from `lo` to `hi` covers on the ground plane.
    static int64_t CellsCovered(const btVector3& lo, const btVector3& hi) {
        constexpr float kFar = 1e8f;  // cell numbers stay well inside an int
        if (!(lo.x() > -kFar && lo.z() > -kFar && hi.x() < kFar && hi.z() < kFar))
            return INT64_MAX;  // far out, or not a number
        return (int64_t{CellOf(hi.x())} - CellOf(lo.x()) + 1) *
               (int64_t{CellOf(hi.z())} - CellOf(lo.z()) + 1);
    }

    size_t binnedCount() const { return binned_; }
    size_t largeCount() const { return large_.size(); }

private:
    /// The window of cells kept side by side grows to at most this many cells; cells
    /// beyond it (far-flung colliders) are kept in a map.
    static constexpr int64_t kMaxWindowCells = 256 * 256;

    struct Entry {
        btVector3 min, max;
        ColliderProxy* proxy;
    };
    using Cell = std::vector<Entry>;

    static int CellOf(float v) { return static_cast<int>(std::floor(v / kCellSize)); }
    static int64_t Key(int x, int z) {
        return (static_cast<int64_t>(x) << 32) ^ static_cast<uint32_t>(z);
    }
    static btCollisionObject* ObjectOf(ColliderProxy& p);
    int NextStamp();
    bool InWindow(int x, int z) const {
        return x >= windowX_ && x < windowX_ + windowWidth_ && z >= windowZ_ &&
               z < windowZ_ + windowDepth_;
    }
    /// The cell at (x, z), or null when there is none.
    const Cell* Find(int x, int z) const {
        if (InWindow(x, z))
            return &window_[static_cast<size_t>(z - windowZ_) * windowWidth_ + (x - windowX_)];
        if (outside_.empty()) return nullptr;
        auto it = outside_.find(Key(x, z));
        return it == outside_.end() ? nullptr : &it->second;
    }
    Cell* Find(int x, int z) { return const_cast<Cell*>(std::as_const(*this).Find(x, z)); }
    /// The cell at (x, z), made when there is none.
    Cell& Get(int x, int z);
    /// Widens the window to take in cells x0..x1, z0..z1 when it can.
    void Grow(int x0, int z0, int x1, int z1);

    // The window: windowWidth_ x windowDepth_ cells from (windowX_, windowZ_), row by row.
    std::vector<Cell> window_;
    int windowX_ = 0, windowZ_ = 0, windowWidth_ = 0, windowDepth_ = 0;
    std::unordered_map<int64_t, Cell> outside_;
    std::vector<ColliderProxy*> large_;
    size_t binned_ = 0;
    int stamp_ = 0;
};

}  // namespace dash
