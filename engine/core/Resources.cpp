/*
 * Builds resource paths under the folder set by the caller or, through Linux's /proc/self/exe
 * link, beside the running program.
 */
#include "engine/core/Resources.h"

#include <filesystem>
#include <system_error>

namespace dash {

std::string Resources::directory() {
    if (!directory_.empty()) return directory_;
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // This fallback is relative to the working directory.
    if (ec || exe.empty()) return "assets";
    return (exe.parent_path() / "assets").string();
}

std::string Resources::PathOf(std::string_view name) {
    return (std::filesystem::path(directory()) / name).string();
}

}  // namespace dash
