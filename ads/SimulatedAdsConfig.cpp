/*
 * Reads key=value text into a checked SimulatedAdsConfig. A file's text and the stored settings
 * both end in SetSimulatedAdsKey, which finds number keys in one table with their ranges and
 * handles "thread" and "errors" itself. That function changes the config only once a value has
 * passed, so the stored settings can be applied to the caller's config one by one. A file is all
 * or nothing instead: its lines go into a copy, which replaces the config after the last line.
 * Faults travel up as text, each level adding where it happened.
 */
#include "ads/SimulatedAdsConfig.h"

#include <fmt/format.h>
#include <charconv>
#include <cmath>
#include <set>

#include "ads/TextLines.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"

namespace dash::ads {

namespace {

constexpr size_t kMaxConfigBytes = 64 * 1024;
constexpr double kDay = 86400;

struct NumberKey {
    std::string_view key;
    double SimulatedAdsConfig::*field;
    double min, max;
};

// One row makes a number setting work everywhere: SetSimulatedAdsKey parses it and
// SimulatedAdsKeys lists it, so it can be stored too. Both bounds are included, and the header's
// comments and the refusal text state the same ranges.
constexpr NumberKey kNumbers[] = {
    {"init_delay", &SimulatedAdsConfig::initDelay, 0, kDay},
    {"fill_rate", &SimulatedAdsConfig::fillRate, 0, 1},
    {"empty_rate", &SimulatedAdsConfig::emptyRate, 0, 1},
    {"load_latency", &SimulatedAdsConfig::loadLatency, 0, kDay},
    {"load_jitter", &SimulatedAdsConfig::loadJitter, 0, kDay},
    {"expiry", &SimulatedAdsConfig::expiry, 0, 1e7},
    {"show_seconds", &SimulatedAdsConfig::showSeconds, 0, kDay},
    {"close_button_seconds", &SimulatedAdsConfig::closeButtonSeconds, 0, 60},
    {"click_through", &SimulatedAdsConfig::clickThrough, 0, 1},
    {"away_seconds", &SimulatedAdsConfig::awaySeconds, 0, kDay},
    {"worker_delay", &SimulatedAdsConfig::workerDelay, 0, 10},
};

bool ParseNumber(std::string_view text, double min, double max, double& out) {
    double v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || p != text.data() + text.size()) return false;
    // The explicit finite test is needed because NaN compares false with both bounds and would
    // pass them. `out` is written only after every test, which is what leaves a setting as it was
    // on a refusal.
    if (!std::isfinite(v) || v < min || v > max) return false;
    out = v;
    return true;
}

/// The text's lines (see SplitLines), a leading byte-order mark dropped.
std::vector<std::string_view> Lines(std::string_view text) {
    // Left in place, the mark would become part of the first key, or hide the '#' of a first
    // comment line.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return SplitLines(text);
}

}  // namespace

// Built once, at the first call. The views point at string literals, so they stay valid for the
// whole run.
const std::vector<std::string_view>& SimulatedAdsKeys() {
    static const std::vector<std::string_view> keys = [] {
        std::vector<std::string_view> k;
        for (const NumberKey& n : kNumbers) k.push_back(n.key);
        k.push_back("errors");
        k.push_back("thread");
        return k;
    }();
    return keys;
}

bool SetSimulatedAdsKey(SimulatedAdsConfig& config, std::string_view key, std::string_view value,
                        std::string& why) {
    for (const NumberKey& n : kNumbers) {
        if (n.key != key) continue;
        if (ParseNumber(value, n.min, n.max, config.*n.field)) return true;
        why =
            fmt::format("{} must be a number from {} to {}, not \"{}\"", key, n.min, n.max, value);
        return false;
    }
    if (key == "thread") {
        if (value == "frame" || value == "worker") {
            config.workerThread = value == "worker";
            return true;
        }
        why = fmt::format("thread must be frame or worker, not \"{}\"", value);
        return false;
    }
    if (key == "errors") {
        std::vector<std::string> messages;
        size_t start = 0;
        // "No fill.|Network error." gives [0, 8), then everything from 9 on, where no further bar
        // ends the loop. An empty value and a bar at either end both yield an empty piece and are
        // refused, so the list never becomes empty.
        while (true) {
            size_t bar = value.find('|', start);
            std::string_view one =
                value.substr(start, bar == std::string_view::npos ? bar : bar - start);
            if (one.empty()) {
                why = "errors must be messages with '|' between them, none of them empty";
                return false;
            }
            messages.emplace_back(one);
            if (bar == std::string_view::npos) break;
            start = bar + 1;
        }
        // The new messages replace the whole list, the default one included.
        config.errorMessages = std::move(messages);
        return true;
    }
    why = fmt::format("unknown key \"{}\"", key);
    return false;
}

bool ParseSimulatedAdsConfig(std::string_view text, SimulatedAdsConfig& config, std::string& why) {
    SimulatedAdsConfig read = config;
    // Holds views into `text`. A repeat is refused only within one text; the same key may still
    // override an earlier source.
    std::set<std::string_view> seen;
    int number = 0;
    for (std::string_view line : Lines(text)) {
        // Blank and comment lines count as well, so the number matches what an editor shows.
        ++number;
        if (line.empty() || line[0] == '#') continue;
        // The first '=' splits, so a message may contain more of them. Nothing is trimmed:
        // "fill_rate =1" asks for the key "fill_rate " and is refused as unknown.
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            why = fmt::format("line {}: not key=value", number);
            return false;
        }
        std::string_view key = line.substr(0, eq);
        if (!seen.insert(key).second) {
            why = fmt::format("line {}: {} is set twice", number, key);
            return false;
        }
        std::string one;
        if (!SetSimulatedAdsKey(read, key, line.substr(eq + 1), one)) {
            why = fmt::format("line {}: {}", number, one);
            return false;
        }
    }
    config = std::move(read);
    return true;
}

void ApplyStoredAdsSettings(SimulatedAdsConfig& config) {
    for (std::string_view key : SimulatedAdsKeys()) {
        std::string stored = "ads." + std::string(key);
        if (!PlayerPrefs::HasKey(stored)) continue;
        std::string why;
        if (!SetSimulatedAdsKey(config, key, PlayerPrefs::GetString(stored), why))
            Log::Info("Stored setting {}: {}; keeping the value before", stored, why);
    }
}

bool LoadSimulatedAdsConfig(const std::string& path, SimulatedAdsConfig& config, std::string& why) {
    std::string bytes, problem;
    if (ReadRegularFile(path, kMaxConfigBytes, bytes, problem) != FileRead::Read) {
        why = path + " " + problem;
        return false;
    }
    std::string fault;
    if (!ParseSimulatedAdsConfig(bytes, config, fault)) {
        why = path + ": " + fault;
        return false;
    }
    return true;
}

}  // namespace dash::ads
