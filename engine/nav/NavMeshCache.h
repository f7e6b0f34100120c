// Internal to engine/nav: the on-disk cache of a built navmesh.
//
// One file holds a header (magic, version, key, payload size, payload checksum) and
// the Detour tiles. Load checks all of them before trusting a byte, and checks each
// tile's own header against its data before Detour sees it: a checksum only proves
// that the bytes are the ones written, not that whoever wrote them was sound. Save
// writes a temporary file of its own and renames it over the old one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/nav/NavMeshBuilder.h"

namespace dash {

inline constexpr uint64_t kFnvOffset = 1469598103934665603ull;
/// 64-bit FNV-1a of `size` bytes, continuing from `hash`.
uint64_t Fnv1a(const void* data, size_t size, uint64_t hash = kFnvOffset);

enum class CacheLoad {
    Loaded,
    Missing,    ///< no file, or one too large to be a cache of this input
    Stale,      ///< an older version, or another input's key
    Truncated,  ///< shorter than its header says
    Corrupt,    ///< damaged: rebuilt and written over
    Newer,      ///< written by a newer version: not read, left as it is
    NotAFile,   ///< a directory, FIFO, device ...: not read, left as it is
};

/// Whether a rebuilt mesh may be written over what a load found.
inline bool MayReplaceNavMeshCache(CacheLoad r) {
    return r != CacheLoad::Newer && r != CacheLoad::NotAFile;
}

/// The largest cache file `input` can have: a bound per tile of its tile grid.
size_t NavMeshCacheByteLimit(const NavMeshInput& input, const NavMeshBuildSettings& settings);

/// Loads the mesh stored under `key` from a file of at most `maxBytes`; `why`
/// names the fault when not Loaded.
CacheLoad LoadNavMeshCache(const std::string& path, uint64_t key, size_t maxBytes,
                           DetourMeshPtr& out, std::string& why);
/// The same for the bytes of a file already read.
CacheLoad ReadNavMeshCache(const unsigned char* bytes, size_t size, uint64_t key,
                           DetourMeshPtr& out, std::string& why);
/// Writes `mesh` under `key` (ReplaceFileAtomically); false, with `why`, and nothing
/// replaced when the file cannot be written.
bool SaveNavMeshCache(const std::string& path, uint64_t key, const dtNavMesh& mesh,
                      std::string& why);

}  // namespace dash
