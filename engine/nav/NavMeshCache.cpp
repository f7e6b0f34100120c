// Navmesh cache files: layout, checks and the atomic write.
//
// Layout (native byte order, this machine only):
//   header  "DASHNAV\0", u32 version, u32 header size, u64 key, u64 payload size,
//           u64 FNV-1a of the payload
//   payload dtNavMeshParams fields, u32 tile count, then per tile u32 size + Detour data
#include "engine/nav/NavMeshCache.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace dash {

namespace {

constexpr char kMagic[8] = {'D', 'A', 'S', 'H', 'N', 'A', 'V', '\0'};
constexpr uint32_t kVersion = 1;

struct Header {
    char magic[8];
    uint32_t version;
    uint32_t headerSize;
    uint64_t key;
    uint64_t payloadSize;
    uint64_t checksum;
};

template <class T>
void Put(std::vector<unsigned char>& out, const T& v) {
    const auto* p = reinterpret_cast<const unsigned char*>(&v);
    out.insert(out.end(), p, p + sizeof(T));
}

class Reader {
public:
    Reader(const unsigned char* p, size_t n) : p_(p), n_(n) {}
    template <class T>
    bool Get(T& v) {
        if (n_ - at_ < sizeof(T)) return false;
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

}  // namespace

uint64_t Fnv1a(const void* data, size_t size, uint64_t hash) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        hash ^= p[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

CacheLoad LoadNavMeshCache(const std::string& path, uint64_t key, DetourMeshPtr& out,
                           std::string& why) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        why = "missing";
        return CacheLoad::Missing;
    }
    std::vector<unsigned char> bytes;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        long size = std::ftell(f);
        if (size > 0) {
            bytes.resize(static_cast<size_t>(size));
            std::fseek(f, 0, SEEK_SET);
            bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
        }
    }
    std::fclose(f);

    Header h{};
    if (bytes.size() < sizeof(Header)) {
        why = "truncated header";
        return CacheLoad::Truncated;
    }
    std::memcpy(&h, bytes.data(), sizeof(Header));
    if (std::memcmp(h.magic, kMagic, sizeof(kMagic)) != 0 || h.headerSize != sizeof(Header)) {
        why = "not a navmesh cache file";
        return CacheLoad::Corrupt;
    }
    if (h.version != kVersion) {
        why = "version " + std::to_string(h.version) + " is not " + std::to_string(kVersion);
        return CacheLoad::Stale;
    }
    if (h.key != key) {
        why = "stale (the geometry or the settings changed)";
        return CacheLoad::Stale;
    }
    if (bytes.size() - sizeof(Header) != h.payloadSize) {
        why = bytes.size() - sizeof(Header) < h.payloadSize ? "truncated" : "wrong size";
        return bytes.size() - sizeof(Header) < h.payloadSize ? CacheLoad::Truncated
                                                             : CacheLoad::Corrupt;
    }
    const unsigned char* payload = bytes.data() + sizeof(Header);
    if (Fnv1a(payload, h.payloadSize) != h.checksum) {
        why = "checksum mismatch";
        return CacheLoad::Corrupt;
    }

    Reader r(payload, h.payloadSize);
    dtNavMeshParams params{};
    uint32_t tileCount = 0;
    bool ok = r.Get(params.orig[0]) && r.Get(params.orig[1]) && r.Get(params.orig[2]) &&
              r.Get(params.tileWidth) && r.Get(params.tileHeight) && r.Get(params.maxTiles) &&
              r.Get(params.maxPolys) && r.Get(tileCount);
    DetourMeshPtr mesh(dtAllocNavMesh());
    ok = ok && mesh && dtStatusSucceed(mesh->init(&params));
    for (uint32_t i = 0; ok && i < tileCount; ++i) {
        uint32_t size = 0;
        const unsigned char* data = r.Get(size) ? r.Take(size) : nullptr;
        if (!data || size == 0) {
            ok = false;
            break;
        }
        auto* copy = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
        std::memcpy(copy, data, size);
        if (dtStatusFailed(
                mesh->addTile(copy, static_cast<int>(size), DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(copy);
            ok = false;
        }
    }
    if (!ok || !r.done()) {
        why = "unreadable tiles";
        return CacheLoad::Corrupt;
    }
    out = std::move(mesh);
    return CacheLoad::Loaded;
}

bool SaveNavMeshCache(const std::string& path, uint64_t key, const dtNavMesh& mesh) {
    std::vector<unsigned char> payload;
    const dtNavMeshParams* params = mesh.getParams();
    Put(payload, params->orig[0]);
    Put(payload, params->orig[1]);
    Put(payload, params->orig[2]);
    Put(payload, params->tileWidth);
    Put(payload, params->tileHeight);
    Put(payload, params->maxTiles);
    Put(payload, params->maxPolys);
    uint32_t tileCount = 0;
    for (int i = 0; i < mesh.getMaxTiles(); ++i)
        if (const dtMeshTile* t = mesh.getTile(i); t && t->header && t->dataSize > 0) ++tileCount;
    Put(payload, tileCount);
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* t = mesh.getTile(i);
        if (!t || !t->header || t->dataSize <= 0) continue;
        Put(payload, static_cast<uint32_t>(t->dataSize));
        payload.insert(payload.end(), t->data, t->data + t->dataSize);
    }
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof(kMagic));
    h.version = kVersion;
    h.headerSize = sizeof(Header);
    h.key = key;
    h.payloadSize = payload.size();
    h.checksum = Fnv1a(payload.data(), payload.size());

    std::string temp = path + ".tmp" + std::to_string(::getpid());
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(&h, sizeof(h), 1, f) == 1 &&
              std::fwrite(payload.data(), 1, payload.size(), f) == payload.size();
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace dash
