// Object templates the scenes share: the crystal and the waypoint marker.
#pragma once

#include "engine/core/Scene.h"

namespace dash {

/// A power-up crystal (tag "Crystal"): a light solid body that floats down
/// from where it is placed and comes to rest on the first surface below.
TemplateRef CrystalTemplate();
/// A small visible marker with no collider, left at waypoints on request.
TemplateRef WaypointMarkerTemplate();

}  // namespace dash
