// Fuzz target: the simulated ads' settings file (--ads FILE).
//
// Whatever the text, reading ends with a verdict; a refused text leaves the
// settings as they were, and taken settings are all within their ranges.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ads/SimulatedAdsConfig.h"

namespace {
bool Within(double v, double min, double max) {
    return std::isfinite(v) && v >= min && v <= max;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    dash::ads::SimulatedAdsConfig config;
    config.fillRate = 0.25;
    std::string why;
    if (!dash::ads::ParseSimulatedAdsConfig(text, config, why)) {
        if (why.empty() || config.fillRate != 0.25) std::abort();
        return 0;
    }
    if (!Within(config.fillRate, 0, 1) || !Within(config.emptyRate, 0, 1) ||
        !Within(config.clickThrough, 0, 1) || !Within(config.initDelay, 0, 86400) ||
        !Within(config.loadLatency, 0, 86400) || !Within(config.loadJitter, 0, 86400) ||
        !Within(config.expiry, 0, 1e7) || !Within(config.showSeconds, 0, 86400) ||
        !Within(config.closeButtonSeconds, 0, 60) || !Within(config.awaySeconds, 0, 86400) ||
        !Within(config.workerDelay, 0, 10) || config.errorMessages.empty())
        std::abort();
    for (const auto& message : config.errorMessages)
        if (message.empty()) std::abort();
    return 0;
}
