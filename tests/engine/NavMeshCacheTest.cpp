// The navmesh cache file as outside input: what else can sit at its path, and
// well-formed files whose Detour tiles lie about their contents.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>

#include "NavTestGeometry.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshCache.h"

namespace dash::test {
namespace {

namespace fs = std::filesystem;

NavMeshInput GroundWithBuilding() {
    NavMeshInput in;
    AddGround(in, -20, -20, 20, 20);
    AddBox(in, {-4, 0, -4}, {4, 10, 4});
    return in;
}

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The file as the cache writes it: a 40-byte header (checksum last), the mesh
// settings (28 bytes), the tile count, then per tile its size and Detour's data.
// A Detour tile opens with a header of ints (dtMeshHeader).
class CacheFile {
public:
    static constexpr size_t kHeaderBytes = 40, kChecksumAt = 32, kSettingsBytes = 28;
    enum Field {  // int slots of dtMeshHeader
        Magic,
        Version,
        TileX,
        PolyCount = 6,
        VertCount,
        MaxLinkCount,
        DetailMeshCount,
        DetailVertCount,
        DetailTriCount,
        BvNodeCount,
        OffMeshConCount,
        OffMeshBase,
    };
    static constexpr size_t kTileHeaderBytes = 100, kPolyBytes = 32, kBvNodeBytes = 16;

    explicit CacheFile(std::string bytes) : bytes_(std::move(bytes)) {
        size_t at = kHeaderBytes + kSettingsBytes;
        uint32_t count = Get<uint32_t>(at);
        at += 4;
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t size = Get<uint32_t>(at);
            tiles_.push_back(at + 4);
            at += 4 + size;
        }
    }
    const std::string& bytes() const { return bytes_; }
    size_t tileCount() const { return tiles_.size(); }
    int& field(size_t tile, Field f) { return Ref<int>(tiles_[tile] + 4 * f); }
    // Offsets inside a tile of its sections, from its own counts.
    size_t polys(size_t tile) { return kTileHeaderBytes + 12 * field(tile, VertCount); }
    size_t detailTris(size_t tile) {
        return polys(tile) + kPolyBytes * field(tile, PolyCount) +
               12 * (field(tile, MaxLinkCount) + field(tile, DetailMeshCount) +
                     field(tile, DetailVertCount));
    }
    size_t bvNodes(size_t tile) { return detailTris(tile) + 4 * field(tile, DetailTriCount); }
    // Polygon `i`: vertex indices at +4, neighbours at +16, vertex count at +30.
    uint16_t& polyVertex(size_t tile, int i, int j) {
        return At<uint16_t>(tile, polys(tile) + kPolyBytes * i + 4 + 2 * j);
    }
    uint16_t& polyNeighbour(size_t tile, int i, int j) {
        return At<uint16_t>(tile, polys(tile) + kPolyBytes * i + 16 + 2 * j);
    }
    template <class T>
    T& At(size_t tile, size_t offset) {
        return Ref<T>(tiles_[tile] + offset);
    }
    /// The checksum of the changed payload, as a careful forger would write it.
    void Reseal() {
        Ref<uint64_t>(kChecksumAt) =
            Fnv1a(bytes_.data() + kHeaderBytes, bytes_.size() - kHeaderBytes);
    }

private:
    template <class T>
    T Get(size_t at) {
        T v;
        std::memcpy(&v, bytes_.data() + at, sizeof(T));
        return v;
    }
    template <class T>
    T& Ref(size_t at) {
        return *reinterpret_cast<T*>(bytes_.data() + at);  // tiles sit at 4-byte offsets
    }
    std::string bytes_;
    std::vector<size_t> tiles_;
};

class NavCacheTest : public NavTest {
protected:
    void SetUp() override {
        NavTest::SetUp();
        nav().Build(input, "city");
        file = cacheDir / "city.navmesh";
        good = ReadBytes(file);
        ASSERT_GT(good.size(), CacheFile::kHeaderBytes);
        Log::Clear();
    }
    /// Builds again; the mesh must be whole and from a fresh build.
    void BuildAgain(const std::string& what) {
        Log::Clear();
        nav().Build(input, "city");
        EXPECT_TRUE(NavMesh::IsBuilt()) << what;
        EXPECT_FALSE(NavMesh::lastLoadedFromCache()) << what;
        std::vector<Vector3> corners;
        EXPECT_TRUE(NavMesh::CalculatePath({0, 0, -12}, {0, 0, 12}, corners)) << what;
    }
    std::string LastLine() const { return Log::Lines().empty() ? "" : Log::Lines().back(); }

    NavMeshInput input = GroundWithBuilding();
    fs::path file;
    std::string good;
};

TEST_F(NavCacheTest, WhatIsNotAFileAtTheCachePathIsNotReadAndLeftAlone) {
    struct Case {
        const char* name;
        std::function<void()> make;
        fs::file_type kind;
        const char* logged;
    } cases[] = {
        {"directory", [&] { fs::create_directories(file / "inside"); }, fs::file_type::directory,
         "is a directory"},
        {"FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, fs::file_type::fifo,
         "is a FIFO"},
    };
    for (const Case& c : cases) {
        fs::remove_all(file);
        c.make();
        BuildAgain(c.name);
        EXPECT_NE(LastLine().find(c.logged), std::string::npos) << c.name << ": " << LastLine();
        EXPECT_NE(LastLine().find("left as it is"), std::string::npos) << c.name;
        EXPECT_FALSE(Log::Contains("could not be written")) << c.name;
        EXPECT_EQ(fs::symlink_status(file).type(), c.kind) << c.name;
        EXPECT_EQ(std::distance(fs::directory_iterator(cacheDir), fs::directory_iterator()), 1)
            << c.name << ": no temporary file left";
    }
}

TEST_F(NavCacheTest, CacheNamesStayInsideTheCacheDirectory) {
    for (const std::string& name : {std::string("../../escape"), std::string("/abs/olute"),
                                    std::string(".hidden"), std::string("a\0b", 3)}) {
        nav().Build(input, name);
        EXPECT_TRUE(NavMesh::IsBuilt()) << name;
    }
    for (const auto& entry : fs::directory_iterator(cacheDir)) {
        EXPECT_TRUE(entry.is_regular_file()) << entry.path();
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(cacheDir), fs::directory_iterator()), 5);
    EXPECT_FALSE(fs::exists(cacheDir.parent_path().parent_path() / "escape.navmesh"));
    EXPECT_TRUE(fs::exists(cacheDir / "___.._escape.navmesh"));
}

TEST_F(NavCacheTest, HugeSparseCacheIsNotReadAndIsReplaced) {
    fs::resize_file(file, 8ull << 30);  // 8 GB of which only the mesh's bytes are written
    BuildAgain("huge");
    EXPECT_TRUE(Log::Contains("bytes, over the")) << LastLine();
    EXPECT_EQ(ReadBytes(file), good);
    nav().Build(input, "city");
    EXPECT_TRUE(NavMesh::lastLoadedFromCache());
}

TEST_F(NavCacheTest, BoundFollowsTheTileGrid) {
    const NavMeshBuildSettings settings;
    NavMeshInput small, large;
    AddGround(small, 0, 0, 10, 10);
    AddGround(large, -340, -280, 0, 0);
    const size_t smallLimit = NavMeshCacheByteLimit(small, settings);
    const size_t largeLimit = NavMeshCacheByteLimit(large, settings);
    EXPECT_GE(NavMeshCacheByteLimit(input, settings), good.size());
    EXPECT_GT(largeLimit, smallLimit * 50);    // a city has ~100 tiles of 32 units
    EXPECT_LT(largeLimit, size_t{512} << 20);  // and no multi-GB file passes
    EXPECT_EQ(NavMeshCacheByteLimit(NavMeshInput{}, settings), smallLimit);
}

TEST_F(NavCacheTest, WritingTheCacheNeverWritesThroughALinkPlantedBesideIt) {
    // The names a writer with a fixed temporary name would use (with and without
    // this process's id), each a link to a file that is not the cache's to touch.
    const fs::path victim = cacheDir.parent_path() / "victim.txt";
    WriteBytes(victim, "not the cache's");
    for (const std::string& tail : {std::string(".tmp"), ".tmp" + std::to_string(::getpid())}) {
        const fs::path planted = file.string() + tail;
        fs::remove(planted);
        fs::create_symlink(victim, planted);
    }
    fs::remove(file);
    BuildAgain("planted links");
    EXPECT_TRUE(ReadBytes(victim) == "not the cache's") << "the linked file was written";
    EXPECT_EQ(fs::symlink_status(file).type(), fs::file_type::regular);
    EXPECT_TRUE(ReadBytes(file) == good);
    fs::remove(victim);
}

TEST_F(NavCacheTest, FileOfANewerVersionIsLeftAlone) {
    std::string newer = good;
    newer[8] = 2;  // the version, right after the magic
    WriteBytes(file, newer);
    BuildAgain("newer");
    EXPECT_TRUE(Log::Contains("written by a newer version (2)")) << LastLine();
    EXPECT_EQ(ReadBytes(file), newer);
}

TEST_F(NavCacheTest, OlderVersionIsReplaced) {
    std::string older = good;
    older[8] = 0;
    WriteBytes(file, older);
    BuildAgain("older");
    EXPECT_TRUE(Log::Contains("version 0 is not 1")) << LastLine();
    EXPECT_EQ(ReadBytes(file), good);
}

// A file whose tiles were changed and whose checksum was then recomputed passes
// every check of the file itself; only the tiles' own checks stand between it and
// Detour, which trusts each count and index it is given.
TEST_F(NavCacheTest, TilesThatLieAboutTheirContentsAreRebuiltNotLoaded) {
    CacheFile probe(good);
    ASSERT_GT(probe.tileCount(), 0u);
    // The tile with the most links: every section is then present.
    size_t t = 0;
    for (size_t i = 0; i < probe.tileCount(); ++i)
        if (probe.field(i, CacheFile::OffMeshConCount) > probe.field(t, CacheFile::OffMeshConCount))
            t = i;
    ASSERT_EQ(probe.field(t, CacheFile::Magic), 'D' << 24 | 'N' << 16 | 'A' << 8 | 'V');
    ASSERT_EQ(probe.field(t, CacheFile::Version), 7) << "Detour's tile layout changed";
    ASSERT_GT(probe.field(t, CacheFile::OffMeshConCount), 0);
    ASSERT_GT(probe.field(t, CacheFile::BvNodeCount), 0);

    using F = CacheFile::Field;
    struct Case {
        std::string name;
        std::function<void(CacheFile&)> change;
    };
    std::vector<Case> cases;
    for (F f : {F::PolyCount, F::VertCount, F::MaxLinkCount, F::DetailMeshCount, F::DetailVertCount,
                F::DetailTriCount, F::BvNodeCount, F::OffMeshConCount, F::OffMeshBase})
        for (int delta : {-1, 1, 3, 1000000}) {
            cases.push_back({"field " + std::to_string(f) + " + " + std::to_string(delta),
                             [=](CacheFile& c) { c.field(t, f) += delta; }});
        }
    for (F f : {F::PolyCount, F::VertCount, F::MaxLinkCount, F::BvNodeCount})
        cases.push_back({"field " + std::to_string(f) + " negative",
                         [=](CacheFile& c) { c.field(t, f) = -c.field(t, f); }});
    // Changes that keep the tile's size: only the contents can give them away.
    cases.push_back({"links traded for detail vertices", [=](CacheFile& c) {
                         c.field(t, F::DetailVertCount) += c.field(t, F::MaxLinkCount);
                         c.field(t, F::MaxLinkCount) = 0;
                     }});
    cases.push_back({"3 polygons traded for 8 vertices", [=](CacheFile& c) {
                         c.field(t, F::PolyCount) += 3;
                         c.field(t, F::VertCount) -= 8;
                     }});
    cases.push_back({"a vertex index past the vertices", [=](CacheFile& c) {
                         c.At<uint16_t>(t, c.polys(t) + 4) = uint16_t(c.field(t, F::VertCount));
                     }});
    cases.push_back({"a neighbour past the polygons", [=](CacheFile& c) {
                         c.At<uint16_t>(t, c.polys(t) + 16) =
                             uint16_t(c.field(t, F::PolyCount) + 1);
                     }});
    cases.push_back({"a polygon with no vertices",
                     [=](CacheFile& c) { c.At<uint8_t>(t, c.polys(t) + 30) = 0; }});
    cases.push_back({"a bounding-volume leaf past the polygons", [=](CacheFile& c) {
                         for (int i = 0; i < c.field(t, F::BvNodeCount); ++i) {
                             int& index = c.At<int>(t, c.bvNodes(t) + i * 16 + 12);
                             if (index >= 0) {
                                 index = c.field(t, F::PolyCount);
                                 return;
                             }
                         }
                     }});
    // The walks from polygon to polygon (rays, paths) trust the geometry: these once
    // sent a ray back and forth across one edge for ever, or left Detour's nearest
    // point without an edge.
    cases.push_back({"a polygon that is its own neighbour", [=](CacheFile& c) {
                         for (int i = 0; i < c.field(t, F::OffMeshBase); ++i)
                             for (int j = 0; j < 3; ++j)
                                 if (uint16_t& n = c.polyNeighbour(t, i, j); n && !(n & 0x8000)) {
                                     n = uint16_t(i + 1);
                                     return;
                                 }
                     }});
    cases.push_back({"a neighbour that does not share the edge", [=](CacheFile& c) {
                         const int ground = c.field(t, F::OffMeshBase);
                         for (int i = 0; i < ground; ++i)
                             for (int j = 0; j < 3; ++j)
                                 if (uint16_t& n = c.polyNeighbour(t, i, j); n && !(n & 0x8000)) {
                                     int other = n % ground;  // the polygon after it
                                     if (other == i) other = (other + 1) % ground;
                                     n = uint16_t(other + 1);
                                     return;
                                 }
                     }});
    cases.push_back({"a polygon wound the other way", [=](CacheFile& c) {
                         std::swap(c.polyVertex(t, 0, 0), c.polyVertex(t, 0, 2));
                     }});
    cases.push_back({"a vertex far beyond the city",
                     [=](CacheFile& c) { c.At<float>(t, CacheFile::kTileHeaderBytes) = 1e12f; }});
    cases.push_back({"detail triangles without outline edges", [=](CacheFile& c) {
                         for (int i = 0; i < c.field(t, F::DetailTriCount); ++i)
                             c.At<uint8_t>(t, c.detailTris(t) + 4 * i + 3) = 0;
                     }});
    cases.push_back(
        {"a tile outside its cell of the grid", [=](CacheFile& c) { c.field(t, F::TileX) += 7; }});
    cases.push_back({"a vertex that is not a number", [=](CacheFile& c) {
                         c.At<float>(t, CacheFile::kTileHeaderBytes + 4) = std::nanf("");
                     }});
    cases.push_back({"bounds that are not numbers", [=](CacheFile& c) {
                         c.At<float>(t, 72) = INFINITY;  // bmin.x
                     }});

    for (const Case& c : cases) {
        WriteBytes(file, good);
        CacheFile forged(good);
        c.change(forged);
        forged.Reseal();
        ASSERT_TRUE(forged.bytes() != good) << c.name << " changes nothing";
        WriteBytes(file, forged.bytes());
        BuildAgain(c.name);
        EXPECT_TRUE(Log::Contains("rebuilt")) << c.name;
        EXPECT_NE(LastLine().find(" tile "), std::string::npos) << c.name << ": " << LastLine();
        EXPECT_EQ(ReadBytes(file), good) << c.name << ": the good mesh is written back";
    }
}

}  // namespace
}  // namespace dash::test
