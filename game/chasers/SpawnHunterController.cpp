#include "game/chasers/SpawnHunterController.h"

#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/SingleInstance.h"
#include "game/match/StoredSettings.h"
#include "game/world/SpawnCloud.h"
#include "game/world/SpawnFolder.h"

namespace dash {

void SpawnHunterController::Awake() {
    PublishNewest(instance, this);
    hunterFolder = FindOrCreateFolder("HunterFolder");
    int level = PlayerPrefs::GetDecimal(kLevelSetting);
    maxHunterCount = 10 * level + 10;
}

void SpawnHunterController::Start() {
    player = FindWithTag("Player");
    spawnCloud = FindObjectOfType<SpawnCloud>();
}

void SpawnHunterController::InitSpawn() {
    SpawnCloud* cloud = spawnCloud.Get();
    if (!hunterPrefab || !cloud || cloud->listWaypoint.empty()) {
        Log::Info("SpawnHunterController: no chaser template or no waypoints; no chaser placed");
        return;
    }
    for (int i = 0; i < maxHunterCount; ++i) {
        Vector3 p = cloud->GetNewGroundPositionAwayFromPlayer(20);
        transform().SetPosition(p);
        SpawnHunter(transform());
    }
}

GameObject* SpawnHunterController::SpawnHunter(const Transform& place) {
    return Instantiate(*hunterPrefab, place.position(), place.rotation(),
                       FolderTransform(hunterFolder));
}

}  // namespace dash
