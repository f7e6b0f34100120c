/*
 * Looks a folder object up by name, making it when absent, and turns handles into parent
 * transforms.
 */
#include "game/world/SpawnFolder.h"

namespace dash {

GameObject* FindOrCreateFolder(const char* name) {
    GameObject* found = Find(name);
    return found ? found : CreateGameObject(name);
}

Transform* FolderTransform(const Handle<GameObject>& folder) {
    GameObject* o = folder.Get();
    return o ? &o->transform() : nullptr;
}

}  // namespace dash
