// Navmesh cache files: layout, checks and the atomic write.
//
// Layout (native byte order, this machine only):
//   header  "DASHNAV\0", u32 version, u32 header size, u64 key, u64 payload size,
//           u64 FNV-1a of the payload
//   payload dtNavMeshParams fields, u32 tile count, then per tile u32 size + Detour data
#include "engine/nav/NavMeshCache.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/Files.h"
#include "engine/nav/NavTileCheck.h"

namespace dash {

namespace {

// Turns a Detour mesh into one block of bytes and back, so that an unchanged city needs no
// rebuild. Saving appends the mesh parameters and tiles behind a blank header, then fills in that
// header once the size and checksum of what follows are known. Loading runs the other way: the
// file is read up to a limit, the header is compared step by step, and the tiles are copied one at
// a time into a new mesh. The result says whether the caller gets a mesh and, if not, whether the
// file may be overwritten. Save and read share no layout description, so their field orders must
// change together.
constexpr char kMagic[8] = {'D', 'A', 'S', 'H', 'N', 'A', 'V', '\0'};
// Raise this whenever the payload layout changes: files with a lower number then load as Stale and
// get rebuilt, while a build with the lower number reports Newer and leaves the file alone.
constexpr uint32_t kVersion = 1;

// Copied to and from the file as raw memory, so field order and sizes are the format. The fields
// add up to 40 bytes with each 64-bit one on a multiple of 8, which leaves no padding.
struct Header {
    char magic[8];
    uint32_t version;
    uint32_t headerSize;
    uint64_t key;
    uint64_t payloadSize;
    uint64_t checksum;
};

// Appends the raw bytes of a value, so T must be trivially copyable. Writing field by field keeps
// struct padding out of the payload.
template <class T>
void Put(std::vector<unsigned char>& out, const T& v) {
    const auto* p = reinterpret_cast<const unsigned char*>(&v);
    out.insert(out.end(), p, p + sizeof(T));
}

// A bounds-checked cursor over bytes it does not own; the buffer must outlive it and the pointers
// Take returns. A failed read leaves the position where it was.
class Reader {
public:
    Reader(const unsigned char* p, size_t n) : p_(p), n_(n) {}
    template <class T>
    bool Get(T& v) {
        // Since at_ stays at or below n_, the subtraction cannot wrap, whereas at_ + size could
        // for a huge size taken from the file.
        if (n_ - at_ < sizeof(T)) return false;
        // Values can sit at odd offsets after a tile of arbitrary length, so they are copied out
        // rather than read through a cast pointer.
        std::memcpy(&v, p_ + at_, sizeof(T));
        at_ += sizeof(T);
        return true;
    }
    const unsigned char* Take(size_t size) {
        if (n_ - at_ < size) return nullptr;
        const unsigned char* r = p_ + at_;
        at_ += size;
        return r;
    }
    bool done() const { return at_ == n_; }

private:
    const unsigned char* p_;
    size_t n_, at_ = 0;
};

// Bound of a cache file: the fixed part, and per tile of the grid. A tile of these
// cities takes under 10 KB; 1 MB leaves room for much denser geometry.
constexpr size_t kFixedBytes = 64 * 1024;
constexpr size_t kTileBytes = 1024 * 1024;
// The builder's grid holds at most 4096 tiles; Detour's polygon refs have 16 bits.
constexpr int kMaxTiles = 4096;
constexpr int kMaxPolysPerTile = 1 << 16;

// Runs before Detour allocates from these numbers. WithinNavWorld also rejects NaN, which the
// plain comparisons with 0 would let through.
bool CheckParams(const dtNavMeshParams& p, uint32_t tileCount, std::string& why) {
    if (!WithinNavWorld(p.orig, 3) || !WithinNavWorld(&p.tileWidth, 1) ||
        !WithinNavWorld(&p.tileHeight, 1) || p.tileWidth <= 0 || p.tileHeight <= 0 ||
        p.maxTiles < 1 || p.maxTiles > kMaxTiles || p.maxPolys < 1 ||
        p.maxPolys > kMaxPolysPerTile) {
        why = "mesh settings out of range";
        return false;
    }
    // The cast is sound only because maxTiles was found to be at least 1 above.
    if (tileCount > static_cast<uint32_t>(p.maxTiles)) {
        why = "more tiles than the mesh holds";
        return false;
    }
    return true;
}

}  // namespace

// Each byte is xored in before the multiplication, which wraps modulo 2^64. Passing one call's
// result as the next call's hash gives the same value as hashing both blocks joined; zero bytes
// return hash unchanged.
uint64_t Fnv1a(const void* data, size_t size, uint64_t hash) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        hash ^= p[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

// Multiplies the tiles under the input's x/z bounds by the per-tile allowance. With tileSize 32
// and cellSize 0.5 a tile is 16 units wide, so a 100 by 40 area takes 7 by 3 tiles, and the limit
// is 21 MB plus 64 KB. Empty input counts as one tile.
size_t NavMeshCacheByteLimit(const NavMeshInput& input, const NavMeshBuildSettings& settings) {
    // The builder's grid: tiles of tileSize cells (at least 16), at most 4096 of them.
    Vector3 lo(0), hi(0);
    if (!input.vertices.empty()) lo = hi = input.vertices.front();
    for (const Vector3& v : input.vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    const double tile = std::max(16, settings.tileSize) * static_cast<double>(settings.cellSize);
    double across = 1, deep = 1;
    // A tile width that is zero, negative or not finite cannot divide the extents; the count then
    // stays at one tile.
    if (tile > 0 && std::isfinite(tile)) {
        across = std::max(1.0, std::ceil((hi.x - lo.x) / tile));
        deep = std::max(1.0, std::ceil((hi.z - lo.z) / tile));
    }
    // An infinite extent gets the full 4096 tiles, as casting infinity to an integer is undefined.
    const double tiles = std::isfinite(across * deep) ? std::min(across * deep, 4096.0) : 4096.0;
    return kFixedBytes + static_cast<size_t>(tiles) * kTileBytes;
}

CacheLoad LoadNavMeshCache(const std::string& path, uint64_t key, size_t maxBytes,
                           DetourMeshPtr& out, std::string& why) {
    std::string bytes;
    switch (ReadRegularFile(path, maxBytes, bytes, why)) {
        case FileRead::Read:
            break;
        case FileRead::Missing:
            why = "missing";
            return CacheLoad::Missing;
        case FileRead::TooLarge:
            // Larger than any mesh of this city: not worth reading, safe to replace.
            return CacheLoad::Missing;
        case FileRead::NotRegular:
        case FileRead::Unreadable:
            // NotAFile makes MayReplaceNavMeshCache return false, so a path that could not be read
            // is not overwritten either.
            why += ", left as it is";
            return CacheLoad::NotAFile;
    }
    return ReadNavMeshCache(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), key,
                            out, why);
}

// Goes from the cheapest test to the dearest and assigns out only at the very end, so any other
// result leaves the caller's mesh untouched.
CacheLoad ReadNavMeshCache(const unsigned char* bytes, size_t size, uint64_t key,
                           DetourMeshPtr& out, std::string& why) {
    Header h{};
    if (size < sizeof(Header)) {
        why = "truncated header";
        return CacheLoad::Truncated;
    }
    std::memcpy(&h, bytes, sizeof(Header));
    if (std::memcmp(h.magic, kMagic, sizeof(kMagic)) != 0 || h.headerSize != sizeof(Header)) {
        why = "not a navmesh cache file";
        return CacheLoad::Corrupt;
    }
    // Comes before the key test: a newer file with another key would otherwise count as Stale and
    // be overwritten.
    if (h.version > kVersion) {
        why = "written by a newer version (" + std::to_string(h.version) + "), left as it is";
        return CacheLoad::Newer;
    }
    if (h.version != kVersion) {
        why = "version " + std::to_string(h.version) + " is not " + std::to_string(kVersion);
        return CacheLoad::Stale;
    }
    if (h.key != key) {
        why = "stale (the geometry or the settings changed)";
        return CacheLoad::Stale;
    }
    const size_t stored = size - sizeof(Header);
    // With a payloadSize of 120, 100 stored bytes are Truncated and 130 are Corrupt.
    if (stored != h.payloadSize) {
        why = stored < h.payloadSize ? "truncated" : "wrong size";
        return stored < h.payloadSize ? CacheLoad::Truncated : CacheLoad::Corrupt;
    }
    const unsigned char* payload = bytes + sizeof(Header);
    if (Fnv1a(payload, stored) != h.checksum) {
        why = "checksum mismatch";
        return CacheLoad::Corrupt;
    }

    Reader r(payload, stored);
    dtNavMeshParams params{};
    uint32_t tileCount = 0;
    // Must read in the order SaveNavMeshCache puts the fields; && stops at the first one that does
    // not fit.
    if (!(r.Get(params.orig[0]) && r.Get(params.orig[1]) && r.Get(params.orig[2]) &&
          r.Get(params.tileWidth) && r.Get(params.tileHeight) && r.Get(params.maxTiles) &&
          r.Get(params.maxPolys) && r.Get(tileCount))) {
        why = "unreadable mesh settings";
        return CacheLoad::Corrupt;
    }
    if (!CheckParams(params, tileCount, why)) return CacheLoad::Corrupt;
    DetourMeshPtr mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(&params))) {
        why = "mesh settings Detour refuses";
        return CacheLoad::Corrupt;
    }
    for (uint32_t i = 0; i < tileCount; ++i) {
        uint32_t tileSize = 0;
        const unsigned char* data = r.Get(tileSize) ? r.Take(tileSize) : nullptr;
        // Take(0) succeeds with a non-null pointer, so an empty tile needs its own test.
        if (!data || tileSize == 0) {
            why = "tile " + std::to_string(i) + " is cut short";
            return CacheLoad::Corrupt;
        }
        // Checked in the copy Detour will own: aligned as its structs need.
        auto* copy = static_cast<unsigned char*>(dtAlloc(tileSize, DT_ALLOC_PERM));
        if (!copy) {
            why = "no memory for tile " + std::to_string(i);
            return CacheLoad::Corrupt;
        }
        std::memcpy(copy, data, tileSize);
        std::string fault;
        if (!CheckNavTile(copy, tileSize, params, fault)) {
            dtFree(copy);
            why = "tile " + std::to_string(i) + " " + fault;
            return CacheLoad::Corrupt;
        }
        // DT_TILE_FREE_DATA hands copy to the mesh, but only on success; after a failure it is
        // still ours to free. Tiles added earlier go with the mesh when the function returns. The
        // 0 lets Detour choose the tile's slot.
        if (dtStatusFailed(
                mesh->addTile(copy, static_cast<int>(tileSize), DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(copy);
            why = "tile " + std::to_string(i) + " refused by Detour (a repeated place?)";
            return CacheLoad::Corrupt;
        }
    }
    // Catches a tile count lower than the number of tiles stored.
    if (!r.done()) {
        why = "bytes after the last tile";
        return CacheLoad::Corrupt;
    }
    out = std::move(mesh);
    return CacheLoad::Loaded;
}

bool SaveNavMeshCache(const std::string& path, uint64_t key, const dtNavMesh& mesh,
                      std::string& why) {
    std::vector<unsigned char> file(sizeof(Header));  // filled in once the payload is known
    const dtNavMeshParams* params = mesh.getParams();
    Put(file, params->orig[0]);
    Put(file, params->orig[1]);
    Put(file, params->orig[2]);
    Put(file, params->tileWidth);
    Put(file, params->tileHeight);
    Put(file, params->maxTiles);
    Put(file, params->maxPolys);
    uint32_t tileCount = 0;
    for (int i = 0; i < mesh.getMaxTiles(); ++i)
        if (const dtMeshTile* t = mesh.getTile(i); t && t->header && t->dataSize > 0) ++tileCount;
    // The count precedes the tiles, hence two passes. Both must skip the same slots, or the reader
    // would run short or find bytes left over.
    Put(file, tileCount);
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* t = mesh.getTile(i);
        if (!t || !t->header || t->dataSize <= 0) continue;
        Put(file, static_cast<uint32_t>(t->dataSize));
        file.insert(file.end(), t->data, t->data + t->dataSize);
    }
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof(kMagic));
    h.version = kVersion;
    h.headerSize = sizeof(Header);
    h.key = key;
    h.payloadSize = file.size() - sizeof(Header);
    h.checksum = Fnv1a(file.data() + sizeof(Header), h.payloadSize);
    // Comes last because size and checksum cover the finished payload; the header itself is
    // outside the checksum.
    std::memcpy(file.data(), &h, sizeof(Header));
    // A temporary file of its own (never a name another writer or a planted link
    // holds), then the rename: readers see the old file or the new one, never half.
    return ReplaceFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(file.data()), file.size()), why);
}

}  // namespace dash
