// Scatters the power-up crystals over the map at the start of a run: each a
// copy of the item template at a random point of the spawn cloud's rectangle.
#pragma once

#include "engine/core/Scene.h"

namespace dash {

class SpawnCloud;

class SpawnItemController : public Component {
public:
    static inline Handle<SpawnItemController> instance;

    TemplateRef powerItemPrefab;
    int maxCount = 20;

    int ExecutionOrder() const override { return -10; }
    void Awake() override;
    void Start() override;

    /// Places maxCount copies of powerItemPrefab (the match controller's start calls it).
    void InitSpawn();
    /// Places one copy of `tmpl` at a random point of the cloud, turned at random.
    GameObject* SpawnItem(const TemplateRef& tmpl);
    GameObject* folder() const { return itemFolder.Get(); }

private:
    Handle<GameObject> itemFolder;
    Handle<SpawnCloud> spawnCloud;
    bool warnedNoGround_ = false;
};

}  // namespace dash
