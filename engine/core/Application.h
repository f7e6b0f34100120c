// Application and device facts: product name, storage folder, system language,
// frame-rate target, quitting, running in the background, the busy indicator.
//
// The engine knows no product of its own: the app sets the product name (from
// the build, or --product), the storage folder name (the folder under the
// user's data and cache directories that holds its files) and the language
// (from --lang or the locale environment) before the first scene. The screen's
// size and safe area are in engine/core/Screen.h.
#pragma once

#include <string>
#include <string_view>

namespace dash {

enum class SystemLanguage { English, Japanese, Unknown };

class Application {
public:
    /// Empty until the app sets it.
    static const std::string& productName() { return productName_; }
    static void SetProductName(std::string name) { productName_ = std::move(name); }
    /// Empty until the app sets it; while empty there is no data or cache folder.
    static const std::string& storageFolderName() { return storageFolderName_; }
    static void SetStorageFolderName(std::string name) { storageFolderName_ = std::move(name); }

    static SystemLanguage systemLanguage() { return language_; }
    static void SetSystemLanguage(SystemLanguage l) { language_ = l; }
    /// "ja", "ja_JP.UTF-8", "ja-JP" ... are Japanese; anything else English.
    static SystemLanguage LanguageFromCode(std::string_view code);
    /// From LC_ALL, LC_MESSAGES, LANG (the first that is set), else English.
    static SystemLanguage LanguageFromEnvironment();

    static int targetFrameRate() { return targetFrameRate_; }
    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    static bool runInBackground() { return runInBackground_; }
    static void SetRunInBackground(bool on) { runInBackground_ = on; }

    /// Asks the loop to end after the current frame.
    static void Quit() { quitRequested_ = true; }
    static bool quitRequested() { return quitRequested_; }

    /// The system's busy (activity) indicator.
    static void StartActivityIndicator() { busy_ = true; }
    static void StopActivityIndicator() { busy_ = false; }
    static bool activityIndicatorShown() { return busy_; }

    /// Directory for stored settings: $XDG_DATA_HOME (else ~/.local/share), then
    /// the storage folder, then the product name, each as a safe file name
    /// (SafeFileName in engine/core/Files.h: "Velda Dash Off" is "Velda_Dash_Off").
    /// Created on demand; empty when no storage folder is set or no writable place
    /// can be found. A folder that an earlier build made under the product name as
    /// it was, spaces and all, is renamed to the safe name.
    static std::string persistentDataPath();
    /// Directory for caches: $XDG_CACHE_HOME (else ~/.cache), then the storage
    /// folder as a safe file name. Not created here; empty when no storage folder
    /// or home is known.
    static std::string cachePath();

private:
    friend class Engine;
    /// Clears what belongs to one run (quit, busy indicator, frame target, screen,
    /// focus, local clock).
    static void ResetRunState();

    static inline std::string productName_;
    static inline std::string storageFolderName_;
    static inline SystemLanguage language_ = SystemLanguage::English;
    static inline int targetFrameRate_ = -1;
    static inline bool runInBackground_ = true;
    static inline bool quitRequested_ = false;
    static inline bool busy_ = false;
};

}  // namespace dash
