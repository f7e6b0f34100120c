// Splitting a table's text into lines, shared by the ad-unit table and the
// simulated ads' settings.
#pragma once

#include <string_view>
#include <vector>

namespace dash::ads {

/// The lines of `text` without their ends (LF, CR LF or a lone CR); a break
/// after the last line adds none.
inline std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++end;
        start = end + 1;
    }
    return lines;
}

}  // namespace dash::ads
