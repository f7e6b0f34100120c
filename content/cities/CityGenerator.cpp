// The generator's main pass: street grid, ground (with the canal trough and
// raised terraces), street pieces with ramps between levels, the diagonal
// avenue, the flyover, the perimeter fence and the final clearing around the
// start. Block contents are in CityBlocks.cpp.
#include "content/cities/CityGenerator.h"

#include <algorithm>
#include <cmath>

#include "content/cities/CityGeneratorInternal.h"

namespace dash {

namespace city {

using Kind = CityPiece::Kind;

namespace {

constexpr float kRoadTop = 0.05f;     // road tops stand this far above their ground
constexpr float kFlyoverRise = 6.6f;  // deck top above the street it crosses
// Under the flyover this leaves 5.95 between the road top and the underside of the deck.
constexpr float kDeckThickness = 0.6f;

/// Horizontal run of a ramp rising `rise` at `degrees`.
float RampRun(float rise, float degrees) {
    // For example, a rise of 5 at 24 degrees needs a run of about 11.2. The angle must lie
    // strictly between 0 and 90.
    return rise / std::tan(degrees * kDeg2Rad);
}

Vector3 Along(bool alongZ, float cross, float y, float along) {
    // Lets street code work in "across" and "along" terms and place the result on either axis.
    return alongZ ? Vector3{cross, y, along} : Vector3{along, y, cross};
}

}  // namespace

// ---- Grid ---------------------------------------------------------------------

float Grid::BlockMinX(int i) const {
    // Block i lies between lines i - 1 and i, with the bounds closing the first and last, so n
    // lines make n + 1 blocks. This holds only while the lines are sorted by position.
    return i == 0 ? bounds.minX : xs[i - 1].position + 0.5f * xs[i - 1].width;
}
float Grid::BlockMaxX(int i) const {
    return i == static_cast<int>(xs.size()) ? bounds.maxX : xs[i].position - 0.5f * xs[i].width;
}
float Grid::BlockMinZ(int j) const {
    return j == 0 ? bounds.minZ : zs[j - 1].position + 0.5f * zs[j - 1].width;
}
float Grid::BlockMaxZ(int j) const {
    return j == static_cast<int>(zs.size()) ? bounds.maxZ : zs[j].position - 0.5f * zs[j].width;
}
CityRect Grid::Block(int i, int j) const {
    return {BlockMinX(i), BlockMaxX(i), BlockMinZ(j), BlockMaxZ(j)};
}
CityRect Grid::Node(int a, int b) const {
    // The crossing of lines a and b. Its four corners touch blocks (a, b), (a + 1, b), (a, b + 1)
    // and (a + 1, b + 1).
    return {xs[a].position - 0.5f * xs[a].width, xs[a].position + 0.5f * xs[a].width,
            zs[b].position - 0.5f * zs[b].width, zs[b].position + 0.5f * zs[b].width};
}
CityRect Grid::SegmentX(int a, int j) const {
    // The stretch of line a beside block row j. It stops at the block's edges, so segments and
    // crossings meet without overlapping.
    return {xs[a].position - 0.5f * xs[a].width, xs[a].position + 0.5f * xs[a].width, BlockMinZ(j),
            BlockMaxZ(j)};
}
CityRect Grid::SegmentZ(int b, int i) const {
    return {BlockMinX(i), BlockMaxX(i), zs[b].position - 0.5f * zs[b].width,
            zs[b].position + 0.5f * zs[b].width};
}
bool Grid::BlockAt(float x, float z, int& i, int& j) const {
    // The outputs double as loop counters. On a street or outside the bounds the result is false
    // and at least one of them is past its last index, so use them only after a true result.
    for (i = 0; i < Columns(); ++i)
        if (x >= BlockMinX(i) && x <= BlockMaxX(i)) break;
    for (j = 0; j < Rows(); ++j)
        if (z >= BlockMinZ(j) && z <= BlockMaxZ(j)) break;
    return i < Columns() && j < Rows();
}

// ---- Pieces ---------------------------------------------------------------------

CityPiece BoxPiece(Kind kind, const CityRect& r, float bottom, float top, std::string tag) {
    CityPiece p;
    p.kind = kind;
    p.center = {r.CenterX(), 0.5f * (bottom + top), r.CenterZ()};
    p.size = {r.Width(), top - bottom, r.Depth()};
    p.tag = std::move(tag);
    return p;
}

CityPiece SlopePiece(Kind kind, const Vector3& low, const Vector3& high, float width,
                     std::string tag, float thickness) {
    // `low` and `high` are points on the middle of the walking surface, not on the box's centre
    // line, so callers can pass road and roof heights directly.
    Vector3 d = high - low;
    float run = std::sqrt(d.x * d.x + d.z * d.z);
    // Yaw 0 faces +z and 90 faces +x, which is why x comes first.
    float yaw = std::atan2(d.x, d.z) * kRad2Deg;
    float pitch = std::atan2(d.y, run) * kRad2Deg;
    CityPiece p;
    p.kind = kind;
    // A negative pitch about the own x axis tilts the forward end up.
    p.rotation = AngleAxis(yaw, vec3::up) * AngleAxis(-pitch, vec3::right);
    Vector3 up = p.rotation * vec3::up;
    // Moves the box down along its own tilted up axis by half its thickness, so the top face
    // passes through both points.
    p.center = 0.5f * (low + high) - up * (0.5f * thickness);
    // The length is measured along the slope: a rise of 5 over a run of 11.23 gives about 12.29.
    p.size = {width, thickness, glm::length(d)};
    p.tag = std::move(tag);
    return p;
}

float SlopeDegrees(const CityPiece& piece) {
    // The y part of the unit forward vector is the sine of the slope; the absolute value makes
    // uphill and downhill equal. The clamp keeps rounding just above 1 from giving NaN in asin.
    Vector3 forward = piece.rotation * vec3::forward;
    return std::asin(std::clamp(std::abs(forward.y), 0.0f, 1.0f)) * kRad2Deg;
}

// ---- Builder ----------------------------------------------------------------------

Builder::Builder(const CityStyle& style) : style_(style), rng_(style.seed) {}

// Each call takes one draw from the shared generator, so an extra call shifts every later choice
// in the city. The quotient is below 1 as a double but can round to 1 as a float, so `hi` itself
// is possible.
float Builder::Uniform(float lo, float hi) {
    // Own mapping of the raw engine output: identical on every standard library.
    return lo + (hi - lo) * static_cast<float>(rng_() / 4294967296.0);
}

std::vector<CityStreetLine> Builder::MakeLines(float lo, float hi,
                                               std::vector<CityStreetLine> forced) {
    // Counts requests for a width, including the ones for lines that are then rejected at the
    // edge. An avenue width takes no random draw.
    int made = 0;
    auto width = [&] {
        ++made;
        if (style_.avenueEvery > 0 && made % style_.avenueEvery == 0) return style_.avenueWidth;
        return Uniform(style_.streetWidthMin, style_.streetWidthMax);
    };
    // With nothing forced, one line in the middle gives the outward passes below something to
    // start from.
    if (forced.empty()) forced.push_back({0.5f * (lo + hi), width()});
    // The gaps between neighbours and the front and back used below need the forced lines in
    // order.
    std::sort(forced.begin(), forced.end(),
              [](auto& a, auto& b) { return a.position < b.position; });
    std::vector<CityStreetLine> lines = forced;
    float spacing = 0.5f * (style_.blockMin + style_.blockMax) +
                    0.5f * (style_.streetWidthMin + style_.streetWidthMax);
    for (size_t k = 0; k + 1 < forced.size(); ++k) {
        float gap = forced[k + 1].position - forced[k].position;
        // The gap is cut into the whole number of parts nearest the usual spacing. With a spacing
        // of 32, a gap of 70 gives two parts and one new line at 35, while 44 gives one part and
        // no line.
        int n = std::max(1, static_cast<int>(std::lround(gap / spacing)));
        for (int m = 1; m < n; ++m) lines.push_back({forced[k].position + gap * m / n, width()});
    }
    float edgeMin = 0.5f * style_.blockMin;
    // Walks outward from the first and then the last forced line until the bounds are reached.
    for (int side : {-1, 1}) {
        CityStreetLine last = side < 0 ? forced.front() : forced.back();
        for (;;) {
            float w = width();
            float block = Uniform(style_.blockMin, style_.blockMax);
            // Centre to centre: half the old street, the block, half the new one. From -139 going
            // down, with both streets 10 wide and a block of 22, the next line is at -171.
            float pos = last.position + side * (0.5f * last.width + block + 0.5f * w);
            // The room left between the new street's outer edge and the bounds.
            float edge = side < 0 ? pos - 0.5f * w - lo : hi - pos - 0.5f * w;
            // A line that would leave an outer block thinner than half of blockMin is dropped, and
            // the last block takes the space up to the bounds. Its two draws are already spent.
            if (edge < edgeMin) break;
            lines.push_back({pos, w});
            last = lines.back();
        }
    }
    // The grid's block functions rely on ascending order.
    std::sort(lines.begin(), lines.end(), [](auto& a, auto& b) { return a.position < b.position; });
    return lines;
}

// Levels and the plaza come first, then the canal row and parks, then the square and last the
// landmarks, since each step picks from the blocks the earlier ones left as lots.
void Builder::PlanBlocks() {
    blocks_.assign(grid_.Columns() * grid_.Rows(), {});
    int si = 0, sj = 0;
    bool startInBlock = grid_.BlockAt(style_.start.x, style_.start.z, si, sj);
    if (style_.canal && style_.forcedLinesZ.size() >= 2) {
        // The row is found by the midpoint of the first two forced z lines in the style's own
        // order: -122 and -78 give -100, inside the row from -117 to -83.
        float mid = 0.5f * (style_.forcedLinesZ[0].position + style_.forcedLinesZ[1].position);
        for (int j = 0; j < grid_.Rows(); ++j)
            if (mid > grid_.BlockMinZ(j) && mid < grid_.BlockMaxZ(j)) canalRow_ = j;
    }
    // Terraces and plaza are placed relative to the start's block, so a start on a street gets
    // neither.
    if (startInBlock) {
        // Ranges are offsets from the start block, cut off at the grid's edge. Where terraces
        // overlap the highest level wins, so their order in the style does not matter.
        for (const CityTerrace& t : style_.terraces)
            for (int j = std::max(0, sj + t.minJ); j <= std::min(grid_.Rows() - 1, sj + t.maxJ);
                 ++j)
                for (int i = std::max(0, si + t.minI);
                     i <= std::min(grid_.Columns() - 1, si + t.maxI); ++i)
                    At(i, j).level = std::max(At(i, j).level, t.level);
        if (style_.startOnPlaza) At(si, sj).use = BlockUse::Plaza;
    }
    std::vector<int> candidates;
    for (int j = 0; j < grid_.Rows(); ++j)
        for (int i = 0; i < grid_.Columns(); ++i) {
            BlockInfo& b = At(i, j);
            // The canal takes its whole row, whatever was planned there before.
            if (j == canalRow_) {
                b.use = BlockUse::Canal;
                continue;
            }
            if (b.use != BlockUse::Lots) continue;
            if (Chance(style_.parkChance)) b.use = BlockUse::Park;
            CityRect r = grid_.Block(i, j);
            // Landmark candidates must be more than 16 in both directions. They are stored as row
            // * columns + column, the index used for blocks_.
            if (b.use == BlockUse::Lots && r.Width() > 16 && r.Depth() > 16)
                candidates.push_back(j * grid_.Columns() + i);
        }
    if (style_.squareAtCenter) {
        // The open block nearest the middle of the ground becomes the square.
        int best = -1;
        float bestDistance = 1e9f;
        for (int j = 0; j < grid_.Rows(); ++j)
            for (int i = 0; i < grid_.Columns(); ++i) {
                CityRect r = grid_.Block(i, j);
                float d = std::hypot(r.CenterX() - style_.bounds.CenterX(),
                                     r.CenterZ() - style_.bounds.CenterZ());
                // The strict comparison keeps the first block found when two are equally near.
                if (At(i, j).use == BlockUse::Lots && d < bestDistance)
                    best = j * grid_.Columns() + i, bestDistance = d;
            }
        if (best >= 0) {
            blocks_[best].use = BlockUse::Square;
            // Without this the square could still be drawn as a landmark block below.
            std::erase(candidates, best);
        }
    }
    // Each pick is removed from the list, so no block is chosen twice; with too few candidates the
    // city gets fewer landmarks.
    for (int n = 0; n < style_.landmarks && !candidates.empty(); ++n) {
        size_t pick = rng_() % candidates.size();
        BlockInfo& b = blocks_[candidates[pick]];
        if (b.use == BlockUse::Lots) b.landmark = true;
        candidates.erase(candidates.begin() + pick);
    }
}

// A crossing lies at the lowest of its four blocks, so a street climbs from the crossing into the
// segment: levels 5, 5, 10 and 10 give a crossing at 5.
float Builder::NodeLevel(int a, int b) const {
    return std::min(
        {At(a, b).level, At(a + 1, b).level, At(a, b + 1).level, At(a + 1, b + 1).level});
}

float Builder::GroundTopAt(float x, float z) const {
    // Tested before the blocks because the canal lies inside a block row; the quays beside it fall
    // through to the block's level. Streets and points outside the bounds count as 0. The canal's
    // rectangle is set in AddGround, so lookups belong after it.
    if (canalRow_ >= 0 && canal_.Contains(x, z)) return -style_.canalDepth;
    int i = 0, j = 0;
    return grid_.BlockAt(x, z, i, j) ? At(i, j).level : 0.0f;
}

void Builder::AddGround() {
    auto& pieces = layout_.pieces;
    const CityRect& b = style_.bounds;
    float depth = style_.canalDepth;
    if (canalRow_ >= 0) {
        // The canal is the row without a quay on each side. The ground on both banks reaches 2
        // below the canal floor, so the banks' own sides form the trough's walls.
        canal_ = {b.minX, b.maxX, grid_.BlockMinZ(canalRow_) + style_.quayWidth,
                  grid_.BlockMaxZ(canalRow_) - style_.quayWidth};
        pieces.push_back(
            BoxPiece(Kind::Ground, {b.minX, b.maxX, b.minZ, canal_.minZ}, -depth - 2, 0, "Ground"));
        pieces.push_back(
            BoxPiece(Kind::Ground, {b.minX, b.maxX, canal_.maxZ, b.maxZ}, -depth - 2, 0, "Ground"));
        pieces.push_back(BoxPiece(Kind::Ground, canal_, -depth - 2, -depth, "Ground"));
    } else {
        pieces.push_back(BoxPiece(Kind::Ground, b, -2, 0, "Ground"));
    }
    for (int j = 0; j < grid_.Rows(); ++j)
        for (int i = 0; i < grid_.Columns(); ++i) {
            const BlockInfo& info = At(i, j);
            // Blocks at level 0 are already covered by the base slab.
            if (info.level <= 0) continue;
            Kind kind = info.use == BlockUse::Plaza ? Kind::Plaza : Kind::Ground;
            // The block starts half a unit inside the base slab, so no seam shows at its foot.
            pieces.push_back(BoxPiece(kind, grid_.Block(i, j), -0.5f, info.level, "Ground"));
        }
}

// `level` is the lower of the two blocks beside the segment. The end levels come from crossings
// that include both blocks, so they are at most `level`, and ramps rise inward from the ends.
void Builder::AddStreetSegment(const CityRect& r, bool alongZ, float level, float levelAtMin,
                               float levelAtMax) {
    float lo = alongZ ? r.minZ : r.minX, hi = alongZ ? r.maxZ : r.maxX;
    float cross = alongZ ? r.CenterX() : r.CenterZ();
    float width = alongZ ? r.Width() : r.Depth();
    float riseMin = level - levelAtMin, riseMax = level - levelAtMax;
    float runMin = riseMin > 0 ? RampRun(riseMin, 24) : 0,
          runMax = riseMax > 0 ? RampRun(riseMax, 24) : 0;
    // At least 2 units must stay flat between the ramps, otherwise they are made steeper. A
    // segment of 21 rising 5 at both ends needs 22.5 at 24 degrees, which is too much; at 36
    // degrees it needs 13.8 and keeps 7.2 flat.
    if (runMin + runMax > hi - lo - 2) {
        runMin = riseMin > 0 ? RampRun(riseMin, 36) : 0;
        runMax = riseMax > 0 ? RampRun(riseMax, 36) : 0;
    }
    if (runMin + runMax > hi - lo - 2) runMin = runMax = 0;  // too short: stays a drop
    // A raised road is solid from below the base ground up to its top, so there is no hollow under
    // it.
    float top = level + kRoadTop, bottom = level > 0 ? -0.2f : -0.1f;
    CityRect road = r;
    (alongZ ? road.minZ : road.minX) = lo + runMin;
    (alongZ ? road.maxZ : road.maxX) = hi - runMax;
    layout_.pieces.push_back(BoxPiece(Kind::Road, road, bottom, top, "Road"));
    // Only segments with more than 4 flat units offer a street point.
    if (hi - lo - runMin - runMax > 4)
        layout_.streetPoints.push_back({road.CenterX(), top, road.CenterZ()});
    auto ramp = [&](float lowAt, float lowLevel, float highAt) {
        Kind kind = Chance(style_.stairsChance) ? Kind::Stairs : Kind::Ramp;
        layout_.pieces.push_back(SlopePiece(kind, Along(alongZ, cross, lowLevel + kRoadTop, lowAt),
                                            Along(alongZ, cross, top, highAt), width, "Road"));
    };
    // The low end is at the crossing in both calls, so the second ramp runs against the axis;
    // SlopePiece turns it by itself.
    if (runMin > 0) ramp(lo, levelAtMin, lo + runMin);
    if (runMax > 0) ramp(hi, levelAtMax, hi - runMax);
}

void Builder::AddStreets() {
    int nx = static_cast<int>(grid_.xs.size()), nz = static_cast<int>(grid_.zs.size());
    for (int a = 0; a < nx; ++a) {
        // bridgeLines_ is filled by AddCanal, which therefore has to run first.
        bool bridge = std::find(bridgeLines_.begin(), bridgeLines_.end(), a) != bridgeLines_.end();
        for (int j = 0; j < grid_.Rows(); ++j) {
            CityRect r = grid_.SegmentX(a, j);
            // No street crosses the canal row except on a bridge. The deck spans the whole row
            // including the quays, with its top level with the roads at both ends.
            if (j == canalRow_) {
                if (!bridge) continue;
                layout_.pieces.push_back(
                    BoxPiece(Kind::Bridge, r, kRoadTop - kDeckThickness, kRoadTop, "Road"));
                layout_.streetPoints.push_back({r.CenterX(), kRoadTop, r.CenterZ()});
                continue;
            }
            float level = std::min(At(a, j).level, At(a + 1, j).level);
            // A segment at the edge of the grid has no crossing on its outer side, so it keeps its
            // own level there and gets no ramp.
            float atMin = j > 0 ? NodeLevel(a, j - 1) : level;
            float atMax = j < nz ? NodeLevel(a, j) : level;
            AddStreetSegment(r, true, level, atMin, atMax);
        }
    }
    for (int b = 0; b < nz; ++b)
        for (int i = 0; i < grid_.Columns(); ++i) {
            float level = std::min(At(i, b).level, At(i, b + 1).level);
            float atMin = i > 0 ? NodeLevel(i - 1, b) : level;
            float atMax = i < nx ? NodeLevel(i, b) : level;
            AddStreetSegment(grid_.SegmentZ(b, i), false, level, atMin, atMax);
        }
    for (int a = 0; a < nx; ++a)
        for (int b = 0; b < nz; ++b) {
            // Crossings are laid separately because segments stop at the block edges.
            float level = NodeLevel(a, b);
            layout_.pieces.push_back(BoxPiece(Kind::Road, grid_.Node(a, b),
                                              level > 0 ? -0.2f : -0.1f, level + kRoadTop, "Road"));
        }
}

void Builder::AddCanal() {
    if (canalRow_ < 0) return;
    int nx = static_cast<int>(grid_.xs.size());
    // Starts with the first x line. The minimum of 1 keeps a step of zero or less from looping
    // forever.
    for (int a = 0; a < nx; a += std::max(1, style_.bridgeEvery)) bridgeLines_.push_back(a);
    // Stairs down to the canal floor between bridges, alternating banks.
    float depth = style_.canalDepth;
    // At 27 degrees a depth of 6 needs a run of about 11.8.
    float run = RampRun(depth, 27);
    std::vector<std::pair<float, float>> gapsSouth, gapsNorth;
    for (int a : bridgeLines_) {
        // The railing opening is one unit wider than the bridge on each side, so a street 10 wide
        // opens 12. Both banks get the same one.
        float half = 0.5f * grid_.xs[a].width + 1;
        gapsSouth.push_back({grid_.xs[a].position - half, grid_.xs[a].position + half});
        gapsNorth.push_back(gapsSouth.back());
    }
    // One flight in every stretch of water between bridges (and past the
    // outermost ones), on alternating banks.
    std::vector<float> ends = {style_.bounds.minX};
    for (int a : bridgeLines_) ends.push_back(grid_.xs[a].position);
    ends.push_back(style_.bounds.maxX);
    for (size_t k = 0; k + 1 < ends.size(); ++k) {
        // A stretch shorter than 20, or a canal without 2 units to spare beyond the stairs, gets
        // no flight. A skipped stretch still counts in the alternation of banks.
        if (ends[k + 1] - ends[k] < 20 || run + 2 > canal_.Depth()) continue;
        float x = 0.5f * (ends[k] + ends[k + 1]);
        bool south = k % 2 == 0;
        float edge = south ? canal_.minZ : canal_.maxZ;
        float inward = south ? 1.0f : -1.0f;
        layout_.pieces.push_back(
            SlopePiece(Kind::Stairs, {x, -depth, edge + inward * run}, {x, 0, edge}, 4));
        (south ? gapsSouth : gapsNorth).push_back({x - 3, x + 3});
    }
    // Railings along both quay edges, open at bridges and stairs.
    for (int bank = 0; bank < 2; ++bank) {
        // Sorted so one sweep along the quay can fence from the end of one opening to the start of
        // the next.
        auto gaps = bank == 0 ? gapsSouth : gapsNorth;
        std::sort(gaps.begin(), gaps.end());
        float z = bank == 0 ? canal_.minZ - 0.3f : canal_.maxZ + 0.3f;
        float x = style_.bounds.minX + 1;
        for (auto [g0, g1] : gaps) {
            if (g0 > x + 1) AddFenceLine({x, 0, z}, {g0, 0, z}, 0);
            // Taking the larger end keeps the sweep from stepping back when openings overlap.
            x = std::max(x, g1);
        }
        if (style_.bounds.maxX - 1 > x + 1)
            AddFenceLine({x, 0, z}, {style_.bounds.maxX - 1, 0, z}, 0);
    }
}

void Builder::AddDiagonalAvenue() {
    if (!style_.diagonalAvenue) return;
    Vector3 d = HeadingDirection(style_.startHeadingDegrees);
    const CityRect& b = style_.bounds;
    // For a width of 12 the centre line ends 8 inside the bounds. The turned corners stick out at
    // most 6 from it, so they stay 2 inside.
    float inset = 0.5f * style_.diagonalWidth + 2;
    float t0 = -1e6f, t1 = 1e6f;
    // Limits t so that start + d * t stays within lo..hi on one axis; both axes together give the
    // part inside the bounds. A direction almost parallel to the axis would divide by nearly zero
    // and sets no limit.
    auto clip = [&](float o, float dir, float lo, float hi) {
        if (std::abs(dir) < 1e-6f) return;
        float a = (lo - o) / dir, c = (hi - o) / dir;
        t0 = std::max(t0, std::min(a, c));
        t1 = std::min(t1, std::max(a, c));
    };
    clip(style_.start.x, d.x, b.minX + inset, b.maxX - inset);
    clip(style_.start.z, d.z, b.minZ + inset, b.maxZ - inset);
    Vector3 mid = Vector3{style_.start.x, 0, style_.start.z} + d * (0.5f * (t0 + t1));
    avenue_.kind = Kind::Road;
    // Centred on 0 with a thickness of 0.14, the avenue has its top at 0.07, above the 0.05 of
    // streets and 0.03 of parks at level 0, so it shows where it crosses them.
    avenue_.center = {mid.x, 0.0f, mid.z};
    avenue_.size = {style_.diagonalWidth, 0.14f, t1 - t0};
    avenue_.rotation = AngleAxis(style_.startHeadingDegrees, vec3::up);
    avenue_.tag = "Road";
    layout_.pieces.push_back(avenue_);
    hasAvenue_ = true;
    // Street points begin 10 from one end and follow every 40, at the avenue's top height.
    for (float t = t0 + 10; t < t1; t += 40)
        layout_.streetPoints.push_back(Vector3{style_.start.x, 0.07f, style_.start.z} + d * t);
}

void Builder::AddFlyover() {
    if (!style_.flyover) return;
    // The ramps begin on the road top and not on the ground: a rise of 6.55 at 22 degrees gives a
    // run of about 16.2.
    float rise = kFlyoverRise - kRoadTop;
    float run = RampRun(rise, 22);
    struct Site {
        int a, b;
        bool alongZ;
    };
    std::vector<Site> sites;
    int nx = static_cast<int>(grid_.xs.size()), nz = static_cast<int>(grid_.zs.size());
    for (int a = 0; a < nx; ++a)
        for (int b = 1; b + 1 < nz; ++b)
            for (bool alongZ : {true, false}) {
                CityRect node = grid_.Node(a, b);
                Vector3 c{node.CenterX(), 0, node.CenterZ()};
                if (glm::length(c - Vector3{style_.start.x, 0, style_.start.z}) < 50) continue;
                // Uses the avenue piece, so AddDiagonalAvenue has to come first.
                if (hasAvenue_ && HorizontalDistanceToPiece(avenue_, c.x, c.z) < 40) continue;
                float level = NodeLevel(a, b);
                // The four blocks and the neighbouring crossings must share one level, because
                // both ramps land on the street between this crossing and the next.
                bool flat = At(a, b).level == level && At(a + 1, b).level == level &&
                            At(a, b + 1).level == level && At(a + 1, b + 1).level == level;
                for (int da = -1; da <= 1 && flat; ++da)
                    for (int db = -1; db <= 1 && flat; ++db)
                        if (a + da >= 0 && a + da < nx && b + db >= 0 && b + db < nz)
                            flat = NodeLevel(a + da, b + db) == level;
                if (!flat) continue;
                float width = alongZ ? grid_.xs[a].width : grid_.zs[b].width;
                float len1 = alongZ ? grid_.BlockMaxZ(b) - grid_.BlockMinZ(b)
                                    : grid_.BlockMaxX(a) - grid_.BlockMinX(a);
                float len2 = alongZ ? grid_.BlockMaxZ(b + 1) - grid_.BlockMinZ(b + 1)
                                    : grid_.BlockMaxX(a + 1) - grid_.BlockMinX(a + 1);
                bool nearCanal = canalRow_ >= 0 && std::abs(b - canalRow_) <= 1;
                // The ramp begins 1 unit past the crossing, so the extra 3 leaves 2 units before
                // the next one. A street of 8 still allows the smallest deck of 4 with 2 free on
                // each side.
                if (width >= 8 && std::min(len1, len2) > run + 3 && !nearCanal)
                    sites.push_back({a, b, alongZ});
            }
    if (sites.empty()) return;
    Site s = sites[rng_() % sites.size()];
    CityRect node = grid_.Node(s.a, s.b);
    float level = NodeLevel(s.a, s.b);
    float streetWidth = s.alongZ ? grid_.xs[s.a].width : grid_.zs[s.b].width;
    float deckWidth = std::max(4.0f, streetWidth - 4);
    float cross = s.alongZ ? node.CenterX() : node.CenterZ();
    // The deck reaches 1 unit beyond the crossing on both sides, so the ramps start clear of the
    // cross street.
    float lo = (s.alongZ ? node.minZ : node.minX) - 1, hi = (s.alongZ ? node.maxZ : node.maxX) + 1;
    float top = level + kFlyoverRise, base = level + kRoadTop;
    CityRect deck = s.alongZ ? CityRect{cross - 0.5f * deckWidth, cross + 0.5f * deckWidth, lo, hi}
                             : CityRect{lo, hi, cross - 0.5f * deckWidth, cross + 0.5f * deckWidth};
    layout_.pieces.push_back(BoxPiece(Kind::Bridge, deck, top - kDeckThickness, top, "Road"));
    layout_.pieces.push_back(SlopePiece(Kind::Ramp, Along(s.alongZ, cross, base, lo - run),
                                        Along(s.alongZ, cross, top, lo), deckWidth, "Road"));
    layout_.pieces.push_back(SlopePiece(Kind::Ramp, Along(s.alongZ, cross, base, hi + run),
                                        Along(s.alongZ, cross, top, hi), deckWidth, "Road"));
    layout_.streetPoints.push_back({deck.CenterX(), top, deck.CenterZ()});
}

void Builder::AddPerimeterFence() {
    const CityRect& b = style_.bounds;
    float in = 0.6f;
    Vector3 corners[4] = {{b.minX + in, 0, b.minZ + in},
                          {b.maxX - in, 0, b.minZ + in},
                          {b.maxX - in, 0, b.maxZ - in},
                          {b.minX + in, 0, b.maxZ - in}};
    // NAN lets each panel follow the ground, down to the canal floor where the fence meets it. The
    // corners go round in order, and the modulo joins the last to the first.
    for (int k = 0; k < 4; ++k) AddFenceLine(corners[k], corners[(k + 1) % 4], NAN);
}

void Builder::ClearStartAndAvenue() {
    Vector3 d = HeadingDirection(style_.startHeadingDegrees);
    CityPiece corridor;
    // The box is 34 long and centred 16 ahead, so it covers 1 unit behind the start to 33 in
    // front, 5 wide.
    corridor.center = style_.start + d * 16.0f;
    corridor.size = {5, 6, 34};
    corridor.rotation = AngleAxis(style_.startHeadingDegrees, vec3::up);
    CityPiece avenueBand = avenue_;
    // The band is wider than the avenue by one setback per side, 18 for a width of 12 and a
    // setback of 3.
    avenueBand.size = {style_.diagonalWidth + 2 * style_.setback, 200, avenue_.size.z};
    auto blocking = [&](const CityPiece& p) {
        // Only these kinds can be removed. Ground, roads, bridges, plazas and ramps tagged "Road"
        // stay, so clearing cannot cut the street network.
        bool obstacle = p.kind == Kind::Building || p.kind == Kind::Fence ||
                        ((p.kind == Kind::Ramp || p.kind == Kind::Stairs) && p.tag.empty());
        if (!obstacle) return false;
        // A horizontal distance, so an obstacle this near goes whatever its height.
        if (HorizontalDistanceToPiece(p, style_.start.x, style_.start.z) < 6.5f) return true;
        if (!style_.startOnPlaza && PiecesOverlap(p, corridor)) return true;
        return hasAvenue_ && PiecesOverlap(p, avenueBand);
    };
    auto& pieces = layout_.pieces;
    pieces.erase(std::remove_if(pieces.begin(), pieces.end(), blocking), pieces.end());
}

// The order matters: planning needs the finished grid, AddCanal needs the canal set in AddGround,
// AddStreets needs the bridges, and clearing comes last because it can only remove pieces that
// already exist.
CityLayout Builder::Run() {
    grid_.bounds = style_.bounds;
    // The x lines draw from the generator before the z lines; swapping the two calls would change
    // the city for the same seed.
    grid_.xs = MakeLines(style_.bounds.minX, style_.bounds.maxX, style_.forcedLinesX);
    grid_.zs = MakeLines(style_.bounds.minZ, style_.bounds.maxZ, style_.forcedLinesZ);
    layout_.name = style_.name;
    layout_.start = style_.start;
    layout_.startHeadingDegrees = style_.startHeadingDegrees;
    layout_.bounds = style_.bounds;
    layout_.palette = style_.palette;
    PlanBlocks();
    AddGround();
    AddCanal();
    AddStreets();
    AddDiagonalAvenue();
    AddFlyover();
    FillBlocks();
    AddPerimeterFence();
    ClearStartAndAvenue();
    // The layout is moved out, so a builder is good for one run.
    return std::move(layout_);
}

}  // namespace city

CityLayout GenerateCity(const CityStyle& style) {
    // A fresh builder seeded from the style makes the same style give the same layout again.
    return city::Builder(style).Run();
}

}  // namespace dash
