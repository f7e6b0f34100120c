/*
 * Passes each line to standard output when echo is on, then to the listeners, then into a bounded
 * in-memory list that the queries search.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace dash {

namespace {
std::vector<std::string> gLines;
bool gEcho = false;
struct Listener {
    int id;
    std::function<void(std::string_view)> fn;
};
std::vector<Listener> gListeners;
int gNextListener = 1;
}  // namespace

void Log::Write(std::string line) {
    if (gEcho) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    }
    // Listeners run before the line is stored, so Contains() called from one does not find it yet.
    // They must not add or remove listeners, as this loop walks that vector.
    for (const Listener& l : gListeners) l.fn(line);
    // Drops the older half at once: at 20000 lines, 10000 go, so the costly shift comes once per
    // 10000 writes.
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

int Log::AddListener(std::function<void(std::string_view)> listener) {
    gListeners.push_back({gNextListener, std::move(listener)});
    return gNextListener++;
}

void Log::RemoveListener(int id) {
    gListeners.erase(std::remove_if(gListeners.begin(), gListeners.end(),
                                    [id](const Listener& l) { return l.id == id; }),
                     gListeners.end());
}

}  // namespace dash
