// Fixture for the ad components: an Engine, the ad-unit table in a folder of
// the test's own, and the simulated ads answering quickly (start-up 0.5 s,
// loads 1 s). Scenes are made of the objects each test names.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "ads/AdsSystem.h"
#include "ads/SimulatedAds.h"
#include "content/AdObjects.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Resources.h"
#include "game/ads/QuarnAdInit.h"

namespace dash::test {

inline const char* kAdTable =
    "ProductName,AppIDAndroid,AppIDiOS,BannerIDAndroid,BannerIDiOS,InterstitialIDAndroid,"
    "InterstitialIDiOS,OpenAdIDAndroid,OpenAdIDiOS\n"
    "Velda Dash Off,app-a,app-i,banner-a,banner-i,inter-a,inter-i,open-a,open-i\n"
    "Torsk Dash Off,t-app-a,t-app-i,t-banner-a,t-banner-i,t-inter-a,t-inter-i,t-open-a,t-open-i\n";

class AdTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::Clear();
        PlayerPrefs::Reset();
        Application::SetProductName("Velda Dash Off");
        Application::SetSystemLanguage(SystemLanguage::English);
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir = std::filesystem::temp_directory_path() /
              ("dash-ads-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        Resources::SetDirectory(dir.string());
        WriteTable(kAdTable);
        Use(Quick());
    }
    void TearDown() override {
        Resources::SetDirectory("");
        std::filesystem::remove_all(dir);
    }

    void WriteTable(const std::string& text) {
        std::ofstream(dir / "AdMobIDs.csv", std::ios::binary | std::ios::trunc) << text;
    }
    static ads::SimulatedAdsConfig Quick() {
        ads::SimulatedAdsConfig c;
        c.initDelay = 0.5;
        c.loadLatency = 1;
        c.loadJitter = 0;
        return c;
    }
    ads::SimulatedAds& Use(const ads::SimulatedAdsConfig& config) {
        auto provider = std::make_unique<ads::SimulatedAds>(config, 1);
        sim = provider.get();
        engine.System<ads::AdsSystem>().SetProvider(std::move(provider));
        return *sim;
    }

    /// Loads a scene built by `build` (alone) and carries the load out.
    void Load(const std::string& name, std::function<void(Scene&)> build) {
        SceneManager::RegisterBuilder(name, std::move(build));
        SceneManager::LoadScene(name);
        engine.ProcessLoads();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.RunFrame(1.0 / 60);
    }
    void Seconds(double s) { Frames(static_cast<int>(std::lround(s * 60))); }
    /// Frames until `done` holds, at most `seconds`; false when it never did.
    bool RunUntil(const std::function<bool()>& done, double seconds = 30) {
        for (int i = 0; i < std::lround(seconds * 60); ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
    /// Index of the first kept log line equal to `line`, or -1.
    static int IndexOf(std::string_view line) {
        const auto& lines = Log::Lines();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == line) return static_cast<int>(i);
        return -1;
    }
    static bool Ready() {
        QuarnAdInit* init = QuarnAdInit::instance.Get();
        return init && init->isMobileAdInitialized;
    }

    Engine engine;
    ads::SimulatedAds* sim = nullptr;
    std::filesystem::path dir;
};

}  // namespace dash::test
