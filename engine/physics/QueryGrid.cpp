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

void QueryGrid::Insert(ColliderProxy& p) {
    const btBroadphaseProxy* handle = p.object ? p.object->getBroadphaseHandle() : nullptr;
    if (!handle || p.gridState != ColliderProxy::GridState::None) return;
    p.object->setUserIndex3(0);
    const int x0 = CellOf(handle->m_aabbMin.x()), x1 = CellOf(handle->m_aabbMax.x());
    const int z0 = CellOf(handle->m_aabbMin.z()), z1 = CellOf(handle->m_aabbMax.z());
    const int64_t cells = static_cast<int64_t>(x1 - x0 + 1) * (z1 - z0 + 1);
    if (cells > kMaxCells) {
        p.gridState = ColliderProxy::GridState::Large;
        large_.push_back(&p);
        return;
    }
    p.gridState = ColliderProxy::GridState::Binned;
    p.gridCells[0] = x0;
    p.gridCells[1] = z0;
    p.gridCells[2] = x1;
    p.gridCells[3] = z1;
    const Entry entry{handle->m_aabbMin, handle->m_aabbMax, &p};
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) cells_[Key(x, z)].push_back(entry);
    ++binned_;
}

void QueryGrid::Remove(ColliderProxy& p) {
    if (p.gridState == ColliderProxy::GridState::Large) {
        large_.erase(std::find(large_.begin(), large_.end(), &p));
    } else if (p.gridState == ColliderProxy::GridState::Binned) {
        for (int z = p.gridCells[1]; z <= p.gridCells[3]; ++z)
            for (int x = p.gridCells[0]; x <= p.gridCells[2]; ++x) {
                auto it = cells_.find(Key(x, z));
                if (it == cells_.end()) continue;
                std::vector<Entry>& cell = it->second;
                auto at = std::find_if(cell.begin(), cell.end(),
                                       [&](const Entry& e) { return e.proxy == &p; });
                if (at != cell.end()) {
                    *at = cell.back();
                    cell.pop_back();
                }
                if (cell.empty()) cells_.erase(it);
            }
        --binned_;
    }
    p.gridState = ColliderProxy::GridState::None;
}

}  // namespace dash
