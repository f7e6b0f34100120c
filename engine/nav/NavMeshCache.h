// Internal to engine/nav: the on-disk cache of a built navmesh.
//
// One file holds a header (magic, version, key, payload size, payload checksum) and
// the Detour tiles. Load checks all of them before trusting a byte; Save writes a
// temporary file and renames it over the old one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/nav/NavMeshBuilder.h"

namespace dash {

inline constexpr uint64_t kFnvOffset = 1469598103934665603ull;
/// 64-bit FNV-1a of `size` bytes, continuing from `hash`.
uint64_t Fnv1a(const void* data, size_t size, uint64_t hash = kFnvOffset);

enum class CacheLoad { Loaded, Missing, Stale, Truncated, Corrupt };

/// Loads the mesh stored under `key`; `why` names the fault when not Loaded.
CacheLoad LoadNavMeshCache(const std::string& path, uint64_t key, DetourMeshPtr& out,
                           std::string& why);
/// Writes `mesh` under `key`; false (and nothing replaced) when the file cannot be written.
bool SaveNavMeshCache(const std::string& path, uint64_t key, const dtNavMesh& mesh);

}  // namespace dash
