// Fixture for match tests: the real "Field" scene in a fresh engine, with
// stored settings in memory only.
#pragma once

#include <gtest/gtest.h>

#include "content/Scenes.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "game/chasers/SpawnHunterController.h"
#include "game/match/CanvasController.h"
#include "game/match/GameController.h"

namespace dash::test {

class FieldTest : public ::testing::Test {
protected:
    /// Headless frames are 1/60 s.
    static constexpr int kFramesPerSecond = 60;
    /// The start sequence's wait in whole frames (2.5 s: 150).
    static constexpr int kStartWaitFrames =
        static_cast<int>(GameController::kStartWaitSeconds * kFramesPerSecond + 0.5f);

    void SetUp() override {
        Log::Clear();
        PlayerPrefs::Reset();
        Application::SetSystemLanguage(SystemLanguage::English);
        Application::SetProductName("Velda Dash Off");
        RegisterScenes();
    }
    void TearDown() override {
        Application::SetSystemLanguage(SystemLanguage::English);
        PlayerPrefs::Reset();
    }
    /// Loads "Field" (or another scene) and runs its first frame.
    void LoadField(const char* scene = "Field") {
        SceneManager::LoadScene(scene);
        engine.ProcessLoads();
        Frames(1);
    }
    /// Loads "Field" on an empty map (no chaser, so the run can only be won)
    /// and runs its first frame.
    void LoadEmptyField() {
        SceneManager::LoadScene("Field");
        engine.ProcessLoads();
        SpawnHunterController::instance->hunterPrefab = nullptr;
        Frames(1);
    }
    void Frames(int n, double dt = 1.0 / kFramesPerSecond) {
        for (int i = 0; i < n; ++i) engine.RunFrame(dt);
    }
    GameController& game() { return *GameController::instance.Get(); }
    CanvasController& hud() { return *CanvasController::instance.Get(); }
    std::string Label(const char* name) {
        GameObject* o = Find(name);
        Text* t = o ? o->GetComponent<Text>() : nullptr;
        return t ? t->text : "<no label " + std::string(name) + ">";
    }
    /// Frames until play starts, after LoadField's first frame.
    void SkipStart() { Frames(kStartWaitFrames); }

    Engine engine;
};

}  // namespace dash::test
