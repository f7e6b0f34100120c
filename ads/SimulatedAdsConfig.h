// Settings of the simulated ads provider, and where they come from: the
// defaults below, then the stored settings ("ads.fill_rate" ...), then an
// --ads FILE, each overriding the one before.
//
// The file (and each stored setting) uses the same keys, one "key=value" a
// line; '#' starts a comment line, blank lines are skipped, and a UTF-8
// byte-order mark and CRLF line ends are read too:
//
//   # every third load fails, answers come slowly from a thread of their own
//   fill_rate=0.67
//   load_latency=3
//   errors=No fill.|Network error.
//   thread=worker
//
// Seconds are of unscaled game time (real time in a window) unless said.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dash::ads {

struct SimulatedAdsConfig {
    /// init_delay: seconds until initialisation completes [0, 86400].
    double initDelay = 0.5;
    /// fill_rate: the chance that a load brings an ad [0, 1].
    double fillRate = 1.0;
    /// empty_rate: the share of the unfilled loads that report no error either [0, 1].
    double emptyRate = 0.0;
    /// load_latency: seconds a load takes at least [0, 86400].
    double loadLatency = 1.0;
    /// load_jitter: up to this many seconds more, drawn per load [0, 86400].
    double loadJitter = 0.5;
    /// errors: the messages of failed loads, one drawn per failure ('|' between them).
    std::vector<std::string> errorMessages{"No fill."};
    /// expiry: seconds a loaded full-screen ad stays showable; 0 for ever [0, 1e7].
    double expiry = 0;
    /// show_seconds: headless, a full-screen ad closes itself after this long [0, 86400].
    double showSeconds = 5;
    /// close_button_seconds: in a window, the close button comes after this long [0, 60].
    double closeButtonSeconds = 3;
    /// click_through: the chance that a shown full-screen ad is clicked, and that a
    /// visible banner is clicked within a minute [0, 1].
    double clickThrough = 0;
    /// away_seconds: a click takes the user out of the app this long; 0 stays [0, 86400].
    double awaySeconds = 5;
    /// thread=worker: answers come from a thread of the provider's own (thread=frame:
    /// from the frame loop, the default, which repeats exactly under a seed).
    bool workerThread = false;
    /// worker_delay: real seconds, at most, that each answer takes on that thread [0, 10].
    double workerDelay = 0;
};

/// Sets one key from its text. False, with `why`, for an unknown key or a
/// value out of range (the config is then unchanged).
bool SetSimulatedAdsKey(SimulatedAdsConfig& config, std::string_view key, std::string_view value,
                        std::string& why);

/// Reads a config file's text over `config`. False, with `why` naming the
/// line, when any line is wrong: nothing of the text is taken then.
bool ParseSimulatedAdsConfig(std::string_view text, SimulatedAdsConfig& config, std::string& why);

/// The keys a config knows, in the order above.
const std::vector<std::string_view>& SimulatedAdsKeys();

/// Takes the stored settings "ads.<key>" over `config`; a wrong one is
/// logged and keeps the value before.
void ApplyStoredAdsSettings(SimulatedAdsConfig& config);

/// Reads `path` (a regular file of at most 64 KiB) over `config`. False,
/// with `why`, when it cannot be read or is wrong.
bool LoadSimulatedAdsConfig(const std::string& path, SimulatedAdsConfig& config, std::string& why);

}  // namespace dash::ads
