#include "engine/core/Application.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/AppFocus.h"
#include "engine/core/LocalClock.h"
#include "engine/core/Screen.h"

namespace dash {

SystemLanguage Application::LanguageFromCode(std::string_view code) {
    if (code.size() >= 2 && (code[0] == 'j' || code[0] == 'J') &&
        (code[1] == 'a' || code[1] == 'A') &&
        (code.size() == 2 || code[2] == '_' || code[2] == '-' || code[2] == '.'))
        return SystemLanguage::Japanese;
    return SystemLanguage::English;
}

SystemLanguage Application::LanguageFromEnvironment() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) return LanguageFromCode(v);
    }
    return SystemLanguage::English;
}

void Application::ResetRunState() {
    Screen::Reset();
    AppFocus::Reset();
    LocalClock::Reset();
    targetFrameRate_ = -1;
    runInBackground_ = true;
    quitRequested_ = false;
    busy_ = false;
}

namespace {

// $<xdgVariable>, else $HOME/<homeFallback>; empty when neither is set.
std::filesystem::path UserDirectory(const char* xdgVariable, const char* homeFallback) {
    if (const char* xdg = std::getenv(xdgVariable); xdg && *xdg) return xdg;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / homeFallback;
    return {};
}

}  // namespace

std::string Application::persistentDataPath() {
    namespace fs = std::filesystem;
    if (storageFolderName_.empty()) return {};
    fs::path base = UserDirectory("XDG_DATA_HOME", ".local/share");
    if (base.empty()) return {};
    // Names from outside (--product) never choose where files go: each is one safe
    // component below the user's data directory.
    fs::path storage = base / SafeFileName(storageFolderName_);
    fs::path dir = storage / SafeFileName(productName_);
    std::error_code ec;
    // Earlier builds used the product name as it was ("Velda Dash Off"); a plain
    // name of one component (no separator, not a dot name) moves to the safe name.
    fs::path earlier = storage / productName_;
    const bool plain = !productName_.empty() && productName_ != "." && productName_ != ".." &&
                       productName_.find_first_of(std::string("/\0", 2)) == std::string::npos;
    if (plain && earlier != dir && !fs::exists(dir, ec) && fs::is_directory(earlier, ec)) {
        fs::rename(earlier, dir, ec);
        if (ec) {
            Log::Info("Stored data stays in {}: it could not be renamed to {} ({})",
                      earlier.string(), dir.string(), ec.message());
            return earlier.string();
        }
        Log::Info("Stored data moved from {} to {}", earlier.string(), dir.string());
    }
    fs::create_directories(dir, ec);
    if (ec) return {};
    return dir.string();
}

std::string Application::cachePath() {
    if (storageFolderName_.empty()) return {};
    std::filesystem::path base = UserDirectory("XDG_CACHE_HOME", ".cache");
    if (base.empty()) return {};
    return (base / SafeFileName(storageFolderName_)).string();
}

}  // namespace dash
