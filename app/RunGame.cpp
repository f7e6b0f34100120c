// Sets the engine up from the command line and runs the chosen loop.
#include "app/RunGame.h"

#include <chrono>
#include <filesystem>
#include <memory>

#include "ads/AdsSystem.h"
#include "ads/SimulatedAds.h"
#include "app/RunRecorder.h"
#include "app/RunSummary.h"
#include "content/Scenes.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/LocalClock.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/InputScript.h"
#include "engine/platform/BusySpinner.h"
#include "engine/platform/HeadlessLoop.h"
#include "engine/platform/ScriptedInput.h"
#include "engine/platform/Window.h"
#include "game/chasers/SpawnHunterController.h"
#include "game/match/GameController.h"
#include "game/player/RunnerAutopilot.h"
#include "game/world/AppChanger.h"

#ifndef DASH_PRODUCT_NAME
#define DASH_PRODUCT_NAME "Velda Dash Off"
#endif

namespace dash {

namespace {

/// The folder under the user's data and cache directories that holds the game's files.
constexpr const char* kStorageFolderName = "DashOff";

std::string EditionKey(const std::string& product) {
    int index = AppChanger::ChooseEdition(product);
    return index < 0 ? std::string() : Editions()[index].key;
}

void ApplyLanguage(const std::string& lang) {
    if (lang.empty()) {
        Application::SetSystemLanguage(Application::LanguageFromEnvironment());
        return;
    }
    SystemLanguage l = Application::LanguageFromCode(lang);
    if (l == SystemLanguage::English && lang != "en" && lang.rfind("en_", 0) != 0 &&
        lang.rfind("en-", 0) != 0)
        Log::Info("Unknown language \"{}\"; using English", lang);
    Application::SetSystemLanguage(l);
}

/// The settings file given with --prefs, else the game's own in its data folder.
void LoadPrefs(const std::string& given) {
    if (!given.empty()) {
        PlayerPrefs::Load(given, SettingsPlace::Given);
        return;
    }
    std::string dir = Application::persistentDataPath();
    if (dir.empty()) {
        Log::Info("No user data directory; settings are kept in memory only");
        PlayerPrefs::Load({});
        return;
    }
    PlayerPrefs::Load((std::filesystem::path(dir) / "settings.txt").string(),
                      SettingsPlace::OwnFolder);
}

/// The simulated ads from the stored settings, then the --ads file. False
/// (with a log line) when the file is refused: a half-read file would run
/// other ads than asked for.
bool SetUpAds(Engine& engine, const PlayOptions& o) {
    ads::SimulatedAdsConfig config;
    ads::ApplyStoredAdsSettings(config);
    if (!o.ads.empty()) {
        std::string why;
        if (!ads::LoadSimulatedAdsConfig(o.ads, config, why)) {
            Log::Info("Ads settings refused: {}", why);
            return false;
        }
    }
    engine.System<ads::AdsSystem>().SetProvider(
        std::make_unique<ads::SimulatedAds>(config, o.seed));
    return true;
}

}  // namespace

int RunGame(const PlayOptions& o) {
    Log::SetEcho(true);
    // A malformed script stops the run before it starts: half a script would
    // steer the runner somewhere nobody asked for.
    InputScript script;
    if (!o.input.empty()) {
        std::string error;
        if (!LoadInputScript(o.input, script, error)) {
            Log::Info("Input script \"{}\" refused: {}", o.input, error);
            return 2;
        }
        Log::Info("Input script \"{}\": {} events", o.input, script.events.size());
    }
    EngineConfig config;
    config.seed = o.seed;
    Engine engine(config);

    Application::SetProductName(o.product.empty() ? DASH_PRODUCT_NAME : o.product);
    Application::SetStorageFolderName(kStorageFolderName);
    ApplyLanguage(o.lang);
    LoadPrefs(o.prefs);
    if (o.level >= 0) PlayerPrefs::SetString("str_level", std::to_string(o.level));

    if (!SetUpAds(engine, o)) return 2;

    RegisterScenes();
    if (!o.scene.empty() && !SceneManager::HasBuilder(o.scene)) {
        Log::Info("No scene named \"{}\"", o.scene);
        return 2;
    }
    // The window opens before the first scene so that the interface is laid
    // out for its size. Without a display the demo plays itself headless.
    Window window;
    bool autoplay = o.autoplay;
    if (!o.headless) {
        std::string why;
        const WindowOptions windowOptions{o.width, o.height, o.gles, o.fullscreen,
                                          Application::productName()};
        if (!window.Open(windowOptions, why)) {
            Log::Info("No display ({}): running the autopilot demo headless", why);
            autoplay = true;
        }
    }
    if (!window.isOpen() && !o.screenshot.empty())
        Log::Info("Screenshots need the window: none taken");
    // In a window the sound is heard (or, with no sound card, goes to the
    // dummy driver); headless runs mix without a device, to the same state.
    if (window.isOpen()) {
        engine.System<AudioSystem>().OpenDevice();
        engine.System<BusySpinner>();
    }
    // In a window a full-screen ad waits for its close button, as on a phone.
    if (auto* sim = engine.System<ads::AdsSystem>().ProviderAs<ads::SimulatedAds>())
        sim->SetWindowed(window.isOpen());
    const std::string firstScene = FirstScene(o, window.isOpen());

    if (o.safeArea) {
        const auto& [left, top, right, bottom] = *o.safeArea;
        if (!Screen::SetSafeAreaInsets({float(left), float(top), float(right), float(bottom)}))
            Log::Info("--safe-area {},{},{},{} leaves nothing of the {}x{} screen; ignored", left,
                      top, right, bottom, Screen::width(), Screen::height());
    }
    if (!window.isOpen()) {
        // Headless, the device's clock runs with the frames: a run repeats
        // exactly, and a long one sees a loaded ad grow old.
        LocalClock::SetSource([start = LocalClock::Now()] {
            return start + std::chrono::duration_cast<LocalTime::duration>(
                               std::chrono::duration<double>(Time::realtimeSinceStartup()));
        });
    }

    SceneManager::LoadScene(firstScene);
    engine.ProcessLoads();
    if (o.noChasers) {
        // Built but not started: without a template the spawner places nobody.
        if (SpawnHunterController* hunters = SpawnHunterController::instance.Get())
            hunters->hunterPrefab = nullptr;
    }
    if (!o.input.empty()) PlayInputScript(engine, std::move(script));
    if (autoplay) {
        // It outlives scene changes (a restart, the title and back) and finds each runner.
        GameObject* pilot = CreateGameObject("Autopilot");
        pilot->AddComponent<RunnerAutopilot>();
        DontDestroyOnLoad(pilot);
        Log::Info("Autopilot: the runner plays itself");
    }

    RunRecorder recorder;
    int64_t frames = 0;
    if (window.isOpen()) {
        WindowLoopOptions loop;
        loop.maxFrames = o.frames;
        loop.screenshotPath = o.screenshot;
        loop.screenshotFrame = o.screenshotFrame;
        // A screenshot is of game time, however slowly the frames are drawn.
        if (!o.screenshot.empty()) loop.fixedFrameSeconds = o.dt;
        frames = RunWindowed(engine, window, loop);
        window.Close();
    } else {
        HeadlessOptions loop;
        loop.frameSeconds = o.dt;
        loop.maxFrames = o.frames;
        // A run ends with its finish, unless a script still has input for it
        // (back to the title and into another run, say).
        const InputScriptPlayer* scriptPlayer = engine.FindSystem<InputScriptPlayer>();
        // Called after every frame: the time since the last call is that frame's cost.
        auto last = std::chrono::steady_clock::now();
        loop.stopWhen = [&recorder, &last, scriptPlayer] {
            const auto now = std::chrono::steady_clock::now();
            recorder.AfterFrame(std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
            GameController* gc = GameController::instance.Get();
            return gc && gc->Finished() && (!scriptPlayer || scriptPlayer->finished());
        };
        frames = RunHeadless(engine, loop);
    }

    if (!o.summaryJson.empty() &&
        !WriteTextFile(o.summaryJson, MakeRunSummary(frames, EditionKey(Application::productName()),
                                                     &recorder.stats())))
        return 1;
    return 0;
}

}  // namespace dash
