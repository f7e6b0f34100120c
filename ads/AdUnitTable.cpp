/*
 * Turns comma-separated text into one map per product row, or refuses it whole. The first line is
 * checked as the header, then each later line is paired with it by position. Cells are views into
 * the caller's text until a row copies them into strings, so the text need only outlive the call.
 */
#include "ads/AdUnitTable.h"

#include <fmt/format.h>
#include <set>

#include "ads/TextLines.h"

namespace dash::ads {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Gives at least one field: an empty line yields one empty field, and "a,,b" yields "a", "" and
// "b".
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    while (true) {
        size_t comma = line.find(',', start);
        if (comma == std::string_view::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, comma - start));
        // After a trailing comma this equals the line's length, which substr accepts, giving an
        // empty last field.
        start = comma + 1;
    }
}

bool Refuse(std::vector<AdUnitRow>& rows, std::string& why, std::string reason) {
    rows.clear();
    why = std::move(reason);
    return false;
}

}  // namespace

bool ParseAdUnitTable(std::string_view text, std::vector<AdUnitRow>& rows, std::string& why) {
    rows.clear();
    const std::vector<std::string_view> lines = SplitLines(text);
    if (lines.empty()) return Refuse(rows, why, "is empty");

    const std::vector<std::string_view> header = Fields(lines[0]);
    std::set<std::string_view> names;
    for (std::string_view name : header)
        if (!names.insert(name).second)
            return Refuse(rows, why, fmt::format("names the column \"{}\" twice", name));
    std::string missing;
    for (const char* column : kAdUnitColumns)
        if (!names.contains(column))
            missing += fmt::format("{}\"{}\"", missing.empty() ? "" : ", ", column);
    if (!missing.empty()) {
        std::string reason = fmt::format("has no column {}", missing);
        if (lines[0].starts_with(kByteOrderMark))
            reason +=
                " (it starts with a byte-order mark, which belongs to the first column's name)";
        return Refuse(rows, why, reason);
    }

    // Cannot wrap below zero, since an empty list of lines was refused above.
    rows.reserve(lines.size() - 1);
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string_view> fields = Fields(lines[i]);
        if (fields.size() < header.size())
            return Refuse(
                rows, why,
                fmt::format("line {} has {} field{}, fewer than the header's {} columns", i + 1,
                            fields.size(), fields.size() == 1 ? "" : "s", header.size()));
        AdUnitRow row;
        // Runs over the header, not the fields, so extra fields fall away; the names are known to
        // be unique, so no emplace is lost.
        for (size_t c = 0; c < header.size(); ++c) row.emplace(header[c], fields[c]);
        rows.push_back(std::move(row));
    }
    return true;
}

}  // namespace dash::ads
