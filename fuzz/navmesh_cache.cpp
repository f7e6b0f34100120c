// Fuzz target: the navmesh cache reader, then queries on whatever it accepts.
//
// An input that starts with the cache magic is a whole file, read with the key its
// header names. Any other input is a payload (mesh settings and tiles) wrapped in a
// sound header with its checksum, so that the fuzzer reaches the tile checks and
// Detour behind them instead of stopping at the checksum. A mesh that loads must
// answer queries without fault.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "engine/nav/NavMeshCache.h"

namespace {

constexpr char kMagic[8] = {'D', 'A', 'S', 'H', 'N', 'A', 'V', '\0'};
constexpr uint64_t kKey = 0x5eed;

std::string Sealed(const uint8_t* payload, size_t size) {
    std::string file(40, '\0');
    const uint32_t version = 1, headerSize = 40;
    const uint64_t payloadSize = size, checksum = dash::Fnv1a(payload, size);
    std::memcpy(&file[0], kMagic, 8);
    std::memcpy(&file[8], &version, 4);
    std::memcpy(&file[12], &headerSize, 4);
    std::memcpy(&file[16], &kKey, 8);
    std::memcpy(&file[24], &payloadSize, 8);
    std::memcpy(&file[32], &checksum, 8);
    file.append(reinterpret_cast<const char*>(payload), size);
    return file;
}

void Query(const dtNavMesh& mesh) {
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    if (!query || dtStatusFailed(query->init(&mesh, 256))) {
        dtFreeNavMeshQuery(query);
        return;
    }
    dtQueryFilter filter;
    const float extents[3] = {40, 40, 40};
    dtPolyRef refs[2] = {0, 0};
    float points[2][3] = {};
    for (int i = 0, found = 0; i < mesh.getMaxTiles() && found < 2; ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (!tile || !tile->header) continue;
        const float* lo = tile->header->bmin;
        const float* hi = tile->header->bmax;
        const float centre[3] = {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
        if (dtStatusSucceed(
                query->findNearestPoly(centre, extents, &filter, &refs[found], points[found])) &&
            refs[found])
            ++found;
    }
    if (refs[0] && refs[1]) {
        dtPolyRef path[64];
        int count = 0;
        query->findPath(refs[0], refs[1], points[0], points[1], &filter, path, &count, 64);
        float straight[64 * 3];
        int corners = 0;
        if (count > 0)
            query->findStraightPath(points[0], points[1], path, count, straight, nullptr, nullptr,
                                    &corners, 64);
        float t = 0, normal[3];
        query->raycast(refs[0], points[0], points[1], &filter, &t, normal, path, &count, 64);
        float height = 0;
        query->getPolyHeight(refs[1], points[1], &height);
    }
    dtFreeNavMeshQuery(query);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    dash::Log::Clear();
    std::string file = size >= 8 && std::memcmp(data, kMagic, 8) == 0
                           ? std::string(reinterpret_cast<const char*>(data), size)
                           : Sealed(data, size);
    uint64_t key = kKey;
    if (file.size() >= 24) std::memcpy(&key, &file[16], 8);
    dash::DetourMeshPtr mesh;
    std::string why;
    if (dash::ReadNavMeshCache(reinterpret_cast<const unsigned char*>(file.data()), file.size(),
                               key, mesh, why) == dash::CacheLoad::Loaded)
        Query(*mesh);
    return 0;
}
