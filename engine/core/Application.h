// Application and device facts: product name, system language, frame-rate
// target, quitting, running in the background, the busy indicator.
//
// The app sets the product name (from the build, or --product) and the
// language (from --lang or the locale environment) before the first scene.
#pragma once

#include <string>
#include <string_view>

namespace dash {

enum class SystemLanguage { English, Japanese, Unknown };

/// The screen in pixels, origin at the lower left. Headless it is 1280 x 720
/// with no cut-outs; the window sets the real size.
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
};

class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    /// Sets the size; the safe area follows when it covered the whole screen.
    static void SetSize(int w, int h);
    /// The part of the screen free of cut-outs and system bars.
    static ScreenRect safeArea() { return safeArea_; }
    static void SetSafeArea(const ScreenRect& r) { safeArea_ = r; }

private:
    static inline int width_ = 1280;
    static inline int height_ = 720;
    static inline ScreenRect safeArea_{0, 0, 1280, 720};
};

class Application {
public:
    static const std::string& productName() { return productName_; }
    static void SetProductName(std::string name) { productName_ = std::move(name); }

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

    /// Directory for stored settings and caches, created on demand; empty when
    /// no writable place can be found.
    static std::string persistentDataPath();

private:
    friend class Engine;
    /// Clears what belongs to one run (quit, busy indicator, frame target).
    static void ResetRunState();

    static inline std::string productName_ = "Velda Dash Off";
    static inline SystemLanguage language_ = SystemLanguage::English;
    static inline int targetFrameRate_ = -1;
    static inline bool runInBackground_ = true;
    static inline bool quitRequested_ = false;
    static inline bool busy_ = false;
};

}  // namespace dash
