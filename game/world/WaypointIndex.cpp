#include "game/world/WaypointIndex.h"

#include <algorithm>
#include <cmath>

namespace dash {

namespace {
// Coordinates beyond this are not binned (the cell numbers would not fit).
constexpr float kMaxCoordinate = 1e6f;

bool Binnable(float v) {
    return std::isfinite(v) && std::abs(v) <= kMaxCoordinate;
}
}  // namespace

int WaypointIndex::CellOf(float v) {
    return static_cast<int>(std::floor(v / kCellSize));
}

void WaypointIndex::Build(const std::vector<Vector3>& list) {
    built_ = true;
    usable_ = false;
    data_ = list.data();
    size_ = list.size();
    starts_.clear();
    order_.clear();
    if (list.empty()) return;
    int minX = 0, minZ = 0, maxX = 0, maxZ = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        const Vector3& w = list[i];
        if (!Binnable(w.x) || !Binnable(w.z) || !std::isfinite(w.y)) return;
        const int x = CellOf(w.x), z = CellOf(w.z);
        if (i == 0) {
            minX = maxX = x;
            minZ = maxZ = z;
        }
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minZ = std::min(minZ, z);
        maxZ = std::max(maxZ, z);
    }
    x0_ = minX;
    z0_ = minZ;
    width_ = maxX - minX + 1;
    depth_ = maxZ - minZ + 1;
    const size_t cells = static_cast<size_t>(width_) * static_cast<size_t>(depth_);
    if (cells > list.size() * 4 + 1024) return;  // too sparse to be worth cells
    // A counting sort by cell keeps each cell's waypoints in list order.
    starts_.assign(cells + 1, 0);
    auto cellIndex = [&](const Vector3& w) {
        return static_cast<size_t>(CellOf(w.z) - z0_) * static_cast<size_t>(width_) +
               static_cast<size_t>(CellOf(w.x) - x0_);
    };
    for (const Vector3& w : list) ++starts_[cellIndex(w) + 1];
    for (size_t c = 0; c < cells; ++c) starts_[c + 1] += starts_[c];
    order_.resize(list.size());
    std::vector<uint32_t> next(starts_.begin(), starts_.end() - 1);
    for (size_t i = 0; i < list.size(); ++i)
        order_[next[cellIndex(list[i])]++] = static_cast<uint32_t>(i);
    marks_.assign((list.size() + 63) / 64, 0);
    usable_ = true;
}

bool WaypointIndex::MarkNear(const std::vector<Vector3>& list, const Vector3& center, float radius,
                             int& count) {
    count = 0;
    if (!built_ || list.data() != data_ || list.size() != size_) Build(list);
    if (!usable_) return false;
    const float reach = std::abs(radius);
    if (!Binnable(center.x) || !Binnable(center.z) || !std::isfinite(center.y) ||
        !(reach <= kMaxCoordinate))
        return false;
    const float limit = radius * radius;
    // A waypoint that passes is less than `reach` away along x and along z; a cell
    // more on each side covers the rounding of the differences.
    const int cx0 = std::max(CellOf(center.x - reach) - 1, x0_);
    const int cx1 = std::min(CellOf(center.x + reach) + 1, x0_ + width_ - 1);
    const int cz0 = std::max(CellOf(center.z - reach) - 1, z0_);
    const int cz1 = std::min(CellOf(center.z + reach) + 1, z0_ + depth_ - 1);
    // Cells wholly beyond the circle (with a unit to spare for rounding) hold none.
    const float cull = (reach + 1) * (reach + 1);
    auto gap = [](float v, int cell) {
        const float lo = static_cast<float>(cell) * kCellSize, hi = lo + kCellSize;
        return v < lo ? lo - v : (v > hi ? v - hi : 0.0f);
    };
    for (int z = cz0; z <= cz1; ++z) {
        const size_t row = static_cast<size_t>(z - z0_) * static_cast<size_t>(width_);
        const float gz = gap(center.z, z);
        for (int x = cx0; x <= cx1; ++x) {
            const float gx = gap(center.x, x);
            if (gx * gx + gz * gz > cull) continue;
            const size_t cell = row + static_cast<size_t>(x - x0_);
            for (uint32_t k = starts_[cell]; k < starts_[cell + 1]; ++k) {
                const uint32_t i = order_[k];
                if (SqrMagnitude(list[i] - center) < limit) {
                    marks_[i / 64] |= uint64_t{1} << (i % 64);
                    ++count;
                }
            }
        }
    }
    return true;
}

size_t WaypointIndex::TakeMarked(int n) {
    size_t found = 0;
    int left = n;
    for (size_t word = 0; word < marks_.size(); ++word) {
        uint64_t bits = marks_[word];
        if (!bits) continue;
        marks_[word] = 0;
        const int here = __builtin_popcountll(bits);
        if (left < 0 || left >= here) {
            left -= here;
            continue;
        }
        for (; left > 0; --left) bits &= bits - 1;  // drop the lower marks
        found = word * 64 + static_cast<size_t>(__builtin_ctzll(bits));
        left = -1;  // found; the words after are only cleared
    }
    return found;
}

}  // namespace dash
