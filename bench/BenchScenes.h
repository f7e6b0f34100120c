// Scenes the benchmarks time, built as the app builds them.
#pragma once

#include <filesystem>
#include <string>

#include "content/Scenes.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/nav/NavMeshSystem.h"

namespace dash::bench {

/// The benchmarks' own navmesh cache folder, so a warm-up run fills it once.
inline std::string NavCacheDirectory() {
    auto dir = std::filesystem::temp_directory_path() / "dash_bench_navcache";
    std::filesystem::create_directories(dir);
    return dir.string();
}

/// Loads "Field" in Velda at Hard (str_level 2), as a run of the app would.
inline void LoadHardField(Engine& engine) {
    engine.System<NavMeshSystem>().SetCacheDirectory(NavCacheDirectory());
    Application::SetProductName("Velda Dash Off");
    PlayerPrefs::Reset();
    PlayerPrefs::SetString("str_level", "2");
    RegisterScenes();
    SceneManager::LoadScene("Field");
    engine.ProcessLoads();
}

}  // namespace dash::bench
