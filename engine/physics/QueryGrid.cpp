/*
 * Bins static colliders into square cells over x and z, so that a short query looks only at those
 * near it. Insert turns an object's broadphase bounds into a range of cells, lets Grow widen the
 * window, then stores a copy of the bounds in each cell through Get. Remove retraces the range
 * kept on the proxy. Visit takes a new stamp per query to tell which binned objects it has already
 * met.
 */
#include "engine/physics/QueryGrid.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorld.h"

namespace dash {

btCollisionObject* QueryGrid::ObjectOf(ColliderProxy& p) {
    return p.object.get();
}

int QueryGrid::NextStamp() {
    if (++stamp_ == 0) stamp_ = 1;  // 0 marks "never seen"
    return stamp_;
}

// Outside the window a lookup adds an empty cell to the map, so code that only reads goes through
// Find instead.
QueryGrid::Cell& QueryGrid::Get(int x, int z) {
    if (InWindow(x, z))
        return window_[static_cast<size_t>(z - windowZ_) * windowWidth_ + (x - windowX_)];
    return outside_[Key(x, z)];
}

void QueryGrid::Grow(int x0, int z0, int x1, int z1) {
    if (windowWidth_ > 0 && InWindow(x0, z0) && InWindow(x1, z1)) return;
    int64_t nx0 = x0, nz0 = z0, nx1 = x1, nz1 = z1;
    if (windowWidth_ > 0) {
        nx0 = std::min<int64_t>(nx0, windowX_);
        nz0 = std::min<int64_t>(nz0, windowZ_);
        nx1 = std::max<int64_t>(nx1, windowX_ + windowWidth_ - 1);
        nz1 = std::max<int64_t>(nz1, windowZ_ + windowDepth_ - 1);
    }
    // Room to spare on every side, so that a city built object by object moves its
    // cells a few times only.
    const int64_t spareX = std::max<int64_t>(4, (nx1 - nx0 + 1) / 2);
    const int64_t spareZ = std::max<int64_t>(4, (nz1 - nz0 + 1) / 2);
    // Cells 0 to 19 get 10 spare on each side and become -10 to 29; a lone cell 0 gets the minimum
    // of 4 and becomes -4 to 4.
    nx0 -= spareX;
    nx1 += spareX;
    nz0 -= spareZ;
    nz1 += spareZ;
    const int64_t width = nx1 - nx0 + 1, depth = nz1 - nz0 + 1;
    if (width * depth > kMaxWindowCells) return;  // the far cells stay in the map
    std::vector<Cell> old = std::move(window_);
    const int oldX = windowX_, oldZ = windowZ_, oldWidth = windowWidth_, oldDepth = windowDepth_;
    window_.assign(static_cast<size_t>(width * depth), Cell{});
    windowX_ = static_cast<int>(nx0);
    windowZ_ = static_cast<int>(nz0);
    windowWidth_ = static_cast<int>(width);
    windowDepth_ = static_cast<int>(depth);
    // The new window contains the old one, so Get lands inside it, provided the four window fields
    // are already set.
    for (int z = 0; z < oldDepth; ++z)
        for (int x = 0; x < oldWidth; ++x)
            Get(oldX + x, oldZ + z) = std::move(old[static_cast<size_t>(z) * oldWidth + x]);
    // Find never asks the map about a cell inside the window, so cells now covered must move or
    // their colliders would be missed.
    for (auto it = outside_.begin(); it != outside_.end();) {
        const int x = static_cast<int>(it->first >> 32);
        const int z = static_cast<int>(static_cast<uint32_t>(it->first));
        if (InWindow(x, z)) {
            Get(x, z) = std::move(it->second);
            it = outside_.erase(it);
        } else {
            ++it;
        }
    }
}

void QueryGrid::Insert(ColliderProxy& p) {
    const btBroadphaseProxy* handle = p.object ? p.object->getBroadphaseHandle() : nullptr;
    if (!handle || p.gridState != ColliderProxy::GridState::None) return;
    p.object->setUserIndex3(0);
    const int x0 = CellOf(handle->m_aabbMin.x()), x1 = CellOf(handle->m_aabbMax.x());
    const int z0 = CellOf(handle->m_aabbMin.z()), z1 = CellOf(handle->m_aabbMax.z());
    const int64_t cells = static_cast<int64_t>(x1 - x0 + 1) * (z1 - z0 + 1);
    // A range of 8 by 8 cells is still binned; 9 by 8 makes 72 and goes to the list.
    if (cells > kMaxCells) {
        p.gridState = ColliderProxy::GridState::Large;
        large_.push_back(&p);
        return;
    }
    p.gridState = ColliderProxy::GridState::Binned;
    // Remove relies on this range, because the object's bounds may have changed by then, as they
    // have in Update.
    p.gridCells[0] = x0;
    p.gridCells[1] = z0;
    p.gridCells[2] = x1;
    p.gridCells[3] = z1;
    Grow(x0, z0, x1, z1);
    const Entry entry{handle->m_aabbMin, handle->m_aabbMax, &p};
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) Get(x, z).push_back(entry);
    ++binned_;
}

void QueryGrid::Remove(ColliderProxy& p) {
    if (p.gridState == ColliderProxy::GridState::Large) {
        large_.erase(std::find(large_.begin(), large_.end(), &p));
    } else if (p.gridState == ColliderProxy::GridState::Binned) {
        for (int z = p.gridCells[1]; z <= p.gridCells[3]; ++z)
            for (int x = p.gridCells[0]; x <= p.gridCells[2]; ++x) {
                Cell* cell = Find(x, z);
                if (!cell) continue;
                auto at = std::find_if(cell->begin(), cell->end(),
                                       [&](const Entry& e) { return e.proxy == &p; });
                // Order within a cell does not matter, so the last entry fills the gap.
                if (at != cell->end()) {
                    *at = cell->back();
                    cell->pop_back();
                }
                if (cell->empty() && !InWindow(x, z)) outside_.erase(Key(x, z));
            }
        --binned_;
    }
    p.gridState = ColliderProxy::GridState::None;
}

}  // namespace dash
