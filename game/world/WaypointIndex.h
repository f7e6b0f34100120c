// Internal to SpawnCloud: its waypoints binned on square cells of the ground
// plane, so that "the waypoints near this point" looks at the cells around the
// point instead of at the whole list (a city has some 27,000 waypoints; a chaser
// looking for a wander point wants those within 40 units).
//
// The index is made from the list on first use and made again when the list is
// replaced or resized, or after Forget(); entries changed in place are not
// noticed (SpawnCloud forgets the index whenever it rebuilds its list).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace dash {

class WaypointIndex {
public:
    static constexpr float kCellSize = 8;

    /// The list changed in a way the index cannot see: it is made again on next use.
    void Forget() { built_ = false; }

    /// Marks every waypoint w of `list` for which SqrMagnitude(w - center) < radius *
    /// radius, exactly as a scan would, and returns how many there are (`count`).
    /// Returns false, marking nothing, when it cannot answer (a centre, radius or
    /// waypoint that is not finite or lies too far out): the caller scans then.
    bool MarkNear(const std::vector<Vector3>& list, const Vector3& center, float radius,
                  int& count);
    /// The index in the list of the `n`th marked waypoint (0 first, in list order);
    /// clears the marks. `n` is below the count MarkNear gave.
    size_t TakeMarked(int n);

private:
    void Build(const std::vector<Vector3>& list);
    static int CellOf(float v);

    bool built_ = false;
    bool usable_ = false;
    const Vector3* data_ = nullptr;  // the list the cells were made from
    size_t size_ = 0;
    int x0_ = 0, z0_ = 0, width_ = 0, depth_ = 0;
    std::vector<uint32_t> starts_;  // per cell (row by row), where its entries begin in order_
    std::vector<uint32_t> order_;   // waypoint indices, cell by cell, ascending within a cell
    std::vector<uint64_t> marks_;   // one bit a waypoint
};

}  // namespace dash
