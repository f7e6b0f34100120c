// Keeps the map populated with chasers: the level's count at the start of a
// run, placed away from the runner.
#pragma once

#include "engine/core/Scene.h"

namespace dash {

class SpawnCloud;

class SpawnHunterController : public Component {
public:
    static inline Handle<SpawnHunterController> instance;

    TemplateRef hunterPrefab;
    TemplateRef particlePrefab;

    int ExecutionOrder() const override { return -10; }
    void Awake() override;
    void Start() override;

    /// Places maxHunterCount chasers at once, each a clear waypoint more than
    /// 20 units from the runner.
    void InitSpawn();
    int maxHunterCountForLevel() const { return maxHunterCount; }
    GameObject* folder() const { return hunterFolder.Get(); }

private:
    GameObject* SpawnHunter(const Transform& place);

    int maxHunterCount = 10;
    float spawnInterval = 5;
    Handle<GameObject> player;
    Handle<GameObject> hunterFolder;
    Handle<SpawnCloud> spawnCloud;
};

}  // namespace dash
