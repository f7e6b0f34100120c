/*
 * Places copies of an item template at random points of the cloud's rectangle, under one folder.
 * Awake secures the folder and Start looks up the cloud, so InitSpawn has to come after both:
 * SpawnItem logs and returns null while the cloud handle is empty.
 */
#include "game/world/SpawnItemController.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SingleInstance.h"
#include "game/world/SpawnCloud.h"
#include "game/world/SpawnFolder.h"

namespace dash {

void SpawnItemController::Awake() {
    PublishNewest(instance, this);
    itemFolder = FindOrCreateFolder("ItemFolder");
}

void SpawnItemController::Start() {
    spawnCloud = FindObjectOfType<SpawnCloud>();
}

void SpawnItemController::InitSpawn() {
    for (int i = 0; i < maxCount; ++i) SpawnItem(powerItemPrefab);
}

GameObject* SpawnItemController::SpawnItem(const TemplateRef& tmpl) {
    SpawnCloud* cloud = spawnCloud.Get();
    if (!tmpl || !cloud) {
        Log::Info("SpawnItemController: no item template or no spawn cloud; item not placed");
        return nullptr;
    }
    if (cloud->listWaypoint.empty()) {
        // No walkable ground under the cloud (no city loaded): an item would fall forever.
        if (!warnedNoGround_)
            Log::Info("SpawnItemController: the map has no walkable ground; no item is placed");
        // Keeps the log to one line although InitSpawn goes on to try all maxCount items, 20 by
        // default.
        warnedNoGround_ = true;
        return nullptr;
    }
    Vector3 p = cloud->GetNewCloudPosition();
    GameObject* item = Instantiate(*tmpl, p, kIdentity, FolderTransform(itemFolder));
    item->transform().RotateAroundUp(Random::Range(0.0f, 360.0f));
    return item;
}

}  // namespace dash
