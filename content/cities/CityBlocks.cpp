// What fills the blocks: rows of lots with buildings of the style's heights,
// landmark towers, low buildings with a ramp or stairs up to their roof,
// parks and squares, and fences along some block edges.
#include <algorithm>
#include <cmath>
#include <functional>

#include "content/cities/CityGeneratorInternal.h"

namespace dash::city {

using Kind = CityPiece::Kind;

namespace {

/// Lengths that fill `total`, each near lo..hi before the final scaling.
std::vector<float> Split(float total, float lo, float hi, const std::function<float()>& next) {
    // Parts are added until less than about half of `lo` is missing, then all are scaled to fit
    // exactly. For a total of 30 with lo 5, hi 9 and every draw 0.5, four parts of 7 make 28,
    // which passes 27.5, and each is stretched to 7.5. Scaling can push a part slightly outside
    // lo..hi.
    std::vector<float> parts;
    float sum = 0;
    while (sum < total - 0.5f * lo) {
        parts.push_back(lo + (hi - lo) * next());
        sum += parts.back();
    }
    // A total of at most half of `lo` never enters the loop; one part of full length avoids
    // dividing by a zero sum.
    if (parts.empty()) parts.push_back(total), sum = total;
    for (float& p : parts) p *= total / sum;
    return parts;
}

}  // namespace

// The heights of `from` and `to` are ignored. `bottom` sets the foot of every panel, and NAN makes
// each panel look up the ground under its own ends.
void Builder::AddFenceLine(const Vector3& from, const Vector3& to, float bottom) {
    Vector3 d = to - from;
    d.y = 0;
    float length = glm::length(d);
    if (length < 1) return;
    // Rounding up keeps panels no longer than fencePanelLength: 12 units with panels of 5 give
    // three panels of 4.
    int n = std::max(1, static_cast<int>(std::ceil(length / style_.fencePanelLength)));
    Vector3 step = d / static_cast<float>(n);
    // Panels are unrotated boxes 0.3 thick, so the line has to run parallel to x or z, as the
    // callers' lines do.
    bool alongX = std::abs(d.x) > std::abs(d.z);
    for (int k = 0; k < n; ++k) {
        Vector3 a = from + step * static_cast<float>(k), b = a + step;
        Vector3 mid = 0.5f * (a + b);
        // Where the ground steps between the two ends, the panel stands on the lower side, so no
        // gap opens beneath it.
        float base =
            std::isnan(bottom) ? std::min(GroundTopAt(a.x, a.z), GroundTopAt(b.x, b.z)) : bottom;
        float h = style_.fenceHeight;
        CityRect r =
            alongX ? CityRect{std::min(a.x, b.x), std::max(a.x, b.x), mid.z - 0.15f, mid.z + 0.15f}
                   : CityRect{mid.x - 0.15f, mid.x + 0.15f, std::min(a.z, b.z), std::max(a.z, b.z)};
        layout_.pieces.push_back(BoxPiece(Kind::Fence, r, base, base + h));
    }
}

void Builder::FillBlocks() {
    for (int j = 0; j < grid_.Rows(); ++j)
        for (int i = 0; i < grid_.Columns(); ++i) {
            const BlockInfo& b = At(i, j);
            CityRect r = grid_.Block(i, j);
            switch (b.use) {
                case BlockUse::Lots:
                    FillLots(i, j);
                    break;
                case BlockUse::Park:
                    FillPark(r, b.level);
                    break;
                case BlockUse::Square:
                    FillSquare(r, b.level);
                    break;
                // AddGround has already made the raised plaza slab and the canal trough, so
                // nothing is added on these blocks.
                case BlockUse::Plaza:
                case BlockUse::Canal:
                    break;
            }
        }
}

// All random choices come from the builder's single generator, so adding, removing or reordering a
// draw here changes this block and everything generated after it.
void Builder::FillLots(int i, int j) {
    const BlockInfo& info = At(i, j);
    CityRect block = grid_.Block(i, j);
    float s = style_.setback;
    CityRect inner{block.minX + s, block.maxX - s, block.minZ + s, block.maxZ - s};
    if (inner.Width() < 6 || inner.Depth() < 6) return;
    float base = info.level;
    // Lots run along the block's long side, in one or two rows across it.
    bool lotsAlongX = inner.Width() >= inner.Depth();
    float longLen = lotsAlongX ? inner.Width() : inner.Depth();
    float shortLen = lotsAlongX ? inner.Depth() : inner.Width();
    // Two rows are used only if each gets at least lotDepthMin, measured before the gap between
    // the rows is cut off.
    int rows = style_.lotRowsMax >= 2 && shortLen >= 2 * style_.lotDepthMin ? 2 : 1;
    auto next = [this] { return Uniform(0, 1); };
    // Both rows use the same lengths, so their lots line up back to back.
    std::vector<float> lengths = Split(longLen, style_.lotLengthMin, style_.lotLengthMax, next);
    int lotCount = static_cast<int>(lengths.size()) * rows;
    // An index of -1 matches no lot. The number counts through row 0 first and then row 1.
    int rampLot = Chance(style_.rampLotChance) ? static_cast<int>(rng_() % lotCount) : -1;
    int landmarkLot = info.landmark ? static_cast<int>(rng_() % lotCount) : -1;
    float g = 0.5f * style_.lotGap;

    int index = 0;
    for (int row = 0; row < rows; ++row) {
        float c0 = (lotsAlongX ? inner.minZ : inner.minX) + shortLen * row / rows;
        float c1 = c0 + shortLen / rows;
        // The front faces the street: the low side for row 0, the high side for row 1.
        bool frontAtMin = row == 0;
        float a0 = lotsAlongX ? inner.minX : inner.minZ;
        // `index` advances in the loop header, so a lot left by `continue` still uses up its
        // number and the chosen lots stay the right ones.
        for (size_t k = 0; k < lengths.size(); ++k, ++index) {
            float a1 = a0 + lengths[k];
            // Half the gap is cut on sides shared with a neighbour only; the outermost lots reach
            // the setback line.
            float lotA0 = a0 + (k > 0 ? g : 0), lotA1 = a1 - (k + 1 < lengths.size() ? g : 0);
            float lotC0 = c0 + (rows == 2 && row == 1 ? g : 0);
            float lotC1 = c1 - (rows == 2 && row == 0 ? g : 0);
            // Moved on before any `continue`, so a skipped lot still takes up its length.
            a0 = a1;
            // Maps a range along the row (p) and one across it (q) to x and z, so the code below
            // works for both directions.
            auto rect = [&](float p0, float p1, float q0, float q1) {
                return lotsAlongX ? CityRect{p0, p1, q0, q1} : CityRect{q0, q1, p0, p1};
            };
            float lotLong = lotA1 - lotA0, lotDepth = lotC1 - lotC0;
            if (lotLong < 3 || lotDepth < 3) continue;
            if (index == rampLot && lotDepth >= 6 && lotLong >= 5) {
                // A low building with a ramp (or stairs) from the street side up to its roof.
                bool stairs = Chance(style_.stairsChance);
                float slope = stairs ? Uniform(30, 36) : Uniform(20, 28);
                // The cap leaves at least 3 units of depth for the house behind the slope. On a
                // lot 8 deep at 24 degrees, 5 * tan(24) is about 2.23, so a drawn height of 3.5 is
                // cut to 2.23, the run is 5 and the house is 3 deep.
                float h = std::min(Uniform(2, 4), (lotDepth - 3) * std::tan(slope * kDeg2Rad));
                float run = h / std::tan(slope * kDeg2Rad);
                // If the cap leaves less than 2, no slope is built and the lot gets an ordinary
                // building below.
                if (h >= 2) {
                    float front = frontAtMin ? lotC0 : lotC1;
                    float dir = frontAtMin ? 1.0f : -1.0f;
                    float top = front + dir * run;
                    CityRect house = frontAtMin ? rect(lotA0, lotA1, top, lotC1)
                                                : rect(lotA0, lotA1, lotC0, top);
                    layout_.pieces.push_back(BoxPiece(Kind::Building, house, base, base + h));
                    float mid = 0.5f * (lotA0 + lotA1);
                    auto point = [&](float c, float y) {
                        return lotsAlongX ? Vector3{mid, y, c} : Vector3{c, y, mid};
                    };
                    // No tag is passed, unlike for street ramps, which carry "Road".
                    // ClearStartAndAvenue uses that difference to remove only ramps and stairs
                    // that belong to lots.
                    layout_.pieces.push_back(SlopePiece(stairs ? Kind::Stairs : Kind::Ramp,
                                                        point(front, base), point(top, base + h),
                                                        std::min(4.0f, lotLong - 1)));
                    continue;
                }
            }
            float h = Chance(style_.tallChance) ? Uniform(style_.tallMin, style_.tallMax)
                                                : Uniform(style_.heightMin, style_.heightMax);
            CityRect lot = rect(lotA0, lotA1, lotC0, lotC1);
            if (index == landmarkLot) {
                h = Uniform(style_.landmarkMin, style_.landmarkMax);
            } else if (h >= 12 && lotLong >= 7 && lotDepth >= 7 && Chance(style_.steppedChance)) {
                // A podium with a set-back upper part: a terrace roof half way up.
                float podium = h * Uniform(0.35f, 0.6f);
                // The lot measures at least 7 each way here, so even the largest inset leaves an
                // upper part 2 wide.
                float in = Uniform(1.2f, 2.5f);
                layout_.pieces.push_back(BoxPiece(Kind::Building, lot, base, base + podium));
                lot = {lot.minX + in, lot.maxX - in, lot.minZ + in, lot.maxZ - in};
                layout_.pieces.push_back(BoxPiece(Kind::Building, lot, base + podium, base + h));
                continue;
            }
            layout_.pieces.push_back(BoxPiece(Kind::Building, lot, base, base + h));
        }
    }
    // A fence along one edge of the setback strip, open at both corners.
    if (s >= 1.2f && Chance(style_.blockFenceChance)) {
        // Sides 0 and 1 run along x at the low and high z edge, 2 and 3 along z at the low and
        // high x edge. At 0.4 from the edge the fence stays inside a setback of 1.2 or more, clear
        // of the lots.
        int side = static_cast<int>(rng_() % 4);
        float in = 0.4f;
        Vector3 p0, p1;
        if (side < 2) {
            float z = side == 0 ? block.minZ + in : block.maxZ - in;
            p0 = {block.minX + 3, 0, z};
            p1 = {block.maxX - 3, 0, z};
        } else {
            float x = side == 2 ? block.minX + in : block.maxX - in;
            p0 = {x, 0, block.minZ + 3};
            p1 = {x, 0, block.maxZ - 3};
        }
        AddFenceLine(p0, p1, base);
    }
}

void Builder::FillPark(const CityRect& block, float level) {
    layout_.pieces.push_back(BoxPiece(Kind::Plaza, block, level - 0.1f, level + 0.03f, "Ground"));
    // Low railings around the park with openings at the corners and mid-sides.
    float in = 0.5f;
    // Each side gets two railings, starting 3 from the corner and stopping 2 short of the middle.
    // In a block 26 wide each is 7.5 long, with an opening of 4 between them.
    float x0 = block.minX + in, x1 = block.maxX - in, z0 = block.minZ + in, z1 = block.maxZ - in;
    float cx = block.CenterX(), cz = block.CenterZ();
    for (float z : {z0, z1}) {
        AddFenceLine({x0 + 3, 0, z}, {cx - 2, 0, z}, level);
        AddFenceLine({cx + 2, 0, z}, {x1 - 3, 0, z}, level);
    }
    for (float x : {x0, x1}) {
        AddFenceLine({x, 0, z0 + 3}, {x, 0, cz - 2}, level);
        AddFenceLine({x, 0, cz + 2}, {x, 0, z1 - 3}, level);
    }
    // A pavilion: a low roof to jump onto.
    if (block.Width() > 18 && block.Depth() > 18) {
        // The size check leaves more than 6 units of open park on each side of the roof.
        CityRect p{cx - 3, cx + 3, cz - 3, cz + 3};
        layout_.pieces.push_back(BoxPiece(Kind::Building, p, level, level + Uniform(2, 3.5f)));
    }
}

void Builder::FillSquare(const CityRect& block, float level) {
    layout_.pieces.push_back(BoxPiece(Kind::Plaza, block, level - 0.1f, level + 0.03f, "Ground"));
    float cx = block.CenterX(), cz = block.CenterZ();
    // A fountain basin in the middle and four low benches around it.
    layout_.pieces.push_back(
        BoxPiece(Kind::Building, {cx - 2.5f, cx + 2.5f, cz - 2.5f, cz + 2.5f}, level, level + 2));
    // The bench distance scales with the shorter side: at 20 it is 6, so a bench covers 5 to 7
    // from the centre and leaves 2.5 to the basin's edge.
    float r = 0.3f * std::min(block.Width(), block.Depth());
    for (Vector3 o : {Vector3{r, 0, 0}, Vector3{-r, 0, 0}, Vector3{0, 0, r}, Vector3{0, 0, -r}})
        layout_.pieces.push_back(BoxPiece(Kind::Building,
                                          {cx + o.x - 1, cx + o.x + 1, cz + o.z - 1, cz + o.z + 1},
                                          level, level + 2));
}

}  // namespace dash::city
