// The folder objects the spawners keep their copies under ("HunterFolder",
// "ItemFolder"): the scene's own when it has one, else made at creation.
#pragma once

#include "engine/core/Scene.h"

namespace dash {

/// The scene object named `name`, or a new empty one with that name.
GameObject* FindOrCreateFolder(const char* name);
/// Where to parent a copy: the folder's transform, or null (the scene's root)
/// once the folder is gone.
Transform* FolderTransform(const Handle<GameObject>& folder);

}  // namespace dash
