#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace dash {

namespace {
std::vector<std::string> gLines;
bool gEcho = false;
}  // namespace

void Log::Write(std::string line) {
    if (gEcho) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    }
    if (gLines.size() >= kMaxKept) gLines.erase(gLines.begin(), gLines.begin() + kMaxKept / 2);
    gLines.push_back(std::move(line));
}

const std::vector<std::string>& Log::Lines() {
    return gLines;
}

bool Log::Contains(std::string_view text) {
    return std::any_of(gLines.begin(), gLines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

int Log::Count(std::string_view line) {
    return static_cast<int>(std::count(gLines.begin(), gLines.end(), line));
}

void Log::Clear() {
    gLines.clear();
}
void Log::SetEcho(bool echo) {
    gEcho = echo;
}

}  // namespace dash
