#include "engine/core/Application.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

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

void Screen::SetSize(int w, int h) {
    bool full = safeArea_.x == 0 && safeArea_.y == 0 && safeArea_.width == width_ &&
                safeArea_.height == height_;
    width_ = w;
    height_ = h;
    if (full) safeArea_ = {0, 0, static_cast<float>(w), static_cast<float>(h)};
}

void Application::ResetRunState() {
    Screen::SetSafeArea({0, 0, 1280, 720});
    Screen::SetSize(1280, 720);
    targetFrameRate_ = -1;
    runInBackground_ = true;
    quitRequested_ = false;
    busy_ = false;
}

std::string Application::persistentDataPath() {
    namespace fs = std::filesystem;
    fs::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = fs::path(home) / ".local" / "share";
    else
        return {};
    fs::path dir = base / "DashOff" / productName_;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return {};
    return dir.string();
}

}  // namespace dash
