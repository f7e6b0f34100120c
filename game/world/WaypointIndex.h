// Internal to SpawnCloud: its waypoints binned on square cells of the ground
// plane, so that "the waypoints near this point" looks at the cells around the
// point instead of at the whole list (a city has some 27,000 waypoints; a chaser
// looking for a wander point wants those within 40 units).
//
// The index keeps a copy of the list it was built from and rebuilds itself when
// the list differs (the list is a public field), so answers always match a scan
// of the list as it is.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace dash {

class WaypointIndex {
public:
    static constexpr float kCellSize = 8;

    /// Appends to `out`, in list order, every waypoint w of `list` for which
    /// SqrMagnitude(w - center) < radius * radius, exactly as a scan would. Returns
    /// false, appending nothing, when it cannot answer (a centre, radius or
    /// waypoint that is not finite or lies too far out): the caller scans then.
    bool CollectNear(const std::vector<Vector3>& list, const Vector3& center, float radius,
                     std::vector<Vector3>& out);

private:
    void Build(const std::vector<Vector3>& list);
    static int CellOf(float v);

    std::vector<Vector3> copy_;  // the list the cells were made from
    bool built_ = false;
    bool usable_ = false;
    int x0_ = 0, z0_ = 0, width_ = 0, depth_ = 0;
    std::vector<uint32_t> starts_;  // per cell (row by row), where its entries begin in order_
    std::vector<uint32_t> order_;   // waypoint indices, cell by cell, ascending within a cell
    std::vector<uint64_t> chosen_;  // scratch: the waypoints a query keeps, one bit each
};

}  // namespace dash
