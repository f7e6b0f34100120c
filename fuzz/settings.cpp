// Fuzz target: the stored-settings reader and the ranged number reads on top.
//
// Whatever the text, parsing ends with a verdict, and every number the game reads
// comes back inside its range.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"

namespace {

constexpr dash::DecimalSetting kSettings[] = {
    {"str_level", 0, 0, 2}, {"str_tilt", 0, 0, 1}, {"str_cameraID", 0, 0, 1}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    dash::Log::Clear();
    dash::SettingsMap values;
    std::string why;
    dash::SettingsText verdict = dash::ParseSettingsText(
        std::string_view(reinterpret_cast<const char*>(data), size), values, why);
    if (verdict != dash::SettingsText::Ok && (why.empty() || !values.empty())) std::abort();
    dash::PlayerPrefs::Reset();
    for (const auto& [key, value] : values) dash::PlayerPrefs::SetString(key, value);
    for (const dash::DecimalSetting& s : kSettings) {
        int v = dash::PlayerPrefs::GetDecimal(s);
        if (v < s.min || v > s.max) std::abort();
    }
    for (const auto& [key, value] : values) dash::PlayerPrefs::GetDecimal(key, 0);
    return 0;
}
