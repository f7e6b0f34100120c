// Fixture for ads tests: an Engine with an empty scene and a simulated
// provider the test configures.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "ads/AdsSystem.h"
#include "ads/SimulatedAds.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace dash::test {

class AdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::Clear();
        SceneManager::RegisterBuilder("Empty", [](Scene&) {});
        SceneManager::LoadScene("Empty");
        engine.ProcessLoads();
    }
    /// A simulated provider with `config` from now on; answers after 1 s by default.
    ads::SimulatedAds& Use(ads::SimulatedAdsConfig config, uint64_t seed = 1) {
        auto provider = std::make_unique<ads::SimulatedAds>(config, seed);
        ads::SimulatedAds& ref = *provider;
        system().SetProvider(std::move(provider));
        return ref;
    }
    static ads::SimulatedAdsConfig Quick() {
        ads::SimulatedAdsConfig c;
        c.initDelay = 0.5;
        c.loadLatency = 1;
        c.loadJitter = 0;
        return c;
    }
    ads::AdsSystem& system() { return engine.System<ads::AdsSystem>(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.RunFrame(1.0 / 60);
    }
    void Seconds(double s) { Frames(static_cast<int>(std::lround(s * 60))); }

    Engine engine;
};

}  // namespace dash::test
