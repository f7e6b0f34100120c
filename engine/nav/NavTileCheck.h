// Internal to engine/nav: checks a Detour tile read from outside before Detour
// takes it.
//
// dtNavMesh::addTile and the queries after it trust every count, index and
// coordinate in a tile: a wrong one reads past the data, divides by zero or walks
// polygons in circles. CheckNavTile holds a tile to what dtCreateNavMeshData and our
// builder write, field by field.
#pragma once

#include <cstddef>
#include <string>

struct dtNavMeshParams;

namespace dash {

/// Coordinates are finite and within 1e6 units of the origin.
bool WithinNavWorld(const float* values, size_t count);

/// True when `data` (aligned as Detour's structs need) is a tile `mesh` can take;
/// otherwise `why` says what is wrong, as a phrase after "tile N".
bool CheckNavTile(const unsigned char* data, size_t size, const dtNavMeshParams& mesh,
                  std::string& why);

}  // namespace dash
