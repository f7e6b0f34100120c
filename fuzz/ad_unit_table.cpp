// Fuzz target: the ad-unit table reader.
//
// Whatever the text, reading ends with a verdict: a refusal has a reason and
// no rows; a table that is taken has every required column in every row, one
// row per line after the header.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ads/AdUnitTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<dash::ads::AdUnitRow> rows;
    std::string why;
    if (!dash::ads::ParseAdUnitTable(text, rows, why)) {
        if (why.empty() || !rows.empty()) std::abort();
        return 0;
    }
    size_t breaks = 0;
    for (size_t i = 0; i < size; ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == size || text[i + 1] != '\n'))) ++breaks;
    const bool endsWithBreak = text.back() == '\n' || text.back() == '\r';
    const size_t lines = breaks + (endsWithBreak ? 0 : 1);
    if (rows.size() + 1 != lines) std::abort();
    for (const auto& row : rows)
        for (const char* column : dash::ads::kAdUnitColumns)
            if (!row.contains(column)) std::abort();
    return 0;
}
