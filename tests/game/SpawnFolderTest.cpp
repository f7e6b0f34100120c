// The spawners' folders: each spawner parents its copies under the scene's
// own folder object when there is one, and makes exactly one when there is not.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "game/chasers/SpawnHunterController.h"
#include "game/world/SpawnFolder.h"
#include "game/world/SpawnItemController.h"

namespace dash {
namespace {

int ObjectsNamed(const char* name) {
    int n = 0;
    ForEachObject(
        [&](GameObject& o) {
            n += o.name == name;
            return true;
        },
        true);
    return n;
}

TEST(SpawnFolderTest, SpawnersUseTheScenesFolderOrMakeOne) {
    struct Case {
        const char* folderName;
        void (*addSpawner)(Scene&);
        GameObject* (*folderOf)();  // the spawner's folder() once the scene is loaded
    };
    // The lambdas capture nothing, so they convert to plain function pointers. folderOf is a
    // function because the spawner it looks up exists only after the load.
    const Case spawners[] = {
        {"ItemFolder",
         [](Scene& s) { s.CreateObject("Items")->AddComponent<SpawnItemController>(); },
         [] { return FindObjectOfType<SpawnItemController>()->folder(); }},
        {"HunterFolder",
         [](Scene& s) { s.CreateObject("Hunters")->AddComponent<SpawnHunterController>(); },
         [] { return FindObjectOfType<SpawnHunterController>()->folder(); }},
    };
    for (const Case& c : spawners)
        for (bool sceneHasFolder : {true, false}) {
            // Each of the four passes gets its own engine and scene.
            Engine engine;
            GameObject* designed = nullptr;
            // The builder captures this pass's locals by reference, so it has to run before the
            // pass ends; ProcessLoads sees to that.
            SceneManager::RegisterBuilder("Spawn", [&](Scene& s) {
                // Created ahead of the spawner, so it is there whenever the spawner looks for it.
                if (sceneHasFolder) designed = s.CreateObject(c.folderName);
                c.addSpawner(s);
            });
            SceneManager::LoadScene("Spawn");
            engine.ProcessLoads();
            GameObject* used = c.folderOf();
            SCOPED_TRACE(std::string(c.folderName) + (sceneHasFolder ? " designed" : " absent"));
            ASSERT_NE(used, nullptr);
            EXPECT_EQ(used->name, c.folderName);
            // Comparing pointers catches a second folder of the same name, which the name check
            // would accept.
            if (sceneHasFolder) {
                EXPECT_EQ(used, designed);
            }
            EXPECT_EQ(ObjectsNamed(c.folderName), 1);
        }
}

TEST(SpawnFolderTest, CopiesGoToTheSceneRootOnceTheFolderIsGone) {
    Engine engine;
    SceneManager::RegisterBuilder("Spawn", [](Scene& s) { s.CreateObject("ItemFolder"); });
    SceneManager::LoadScene("Spawn");
    engine.ProcessLoads();
    // A handle, unlike a raw pointer, can still be passed on after the object is destroyed.
    Handle<GameObject> folder = FindOrCreateFolder("ItemFolder");
    EXPECT_EQ(FolderTransform(folder), &folder->transform());
    Destroy(folder.Get());
    // Destroy only marks the folder; the frame removes it. The null transform that follows, used
    // as a parent, stands for the scene root.
    engine.RunFrame(1.0 / 60);
    EXPECT_EQ(FolderTransform(folder), nullptr);
}

}  // namespace
}  // namespace dash
