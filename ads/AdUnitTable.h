// The ad-unit table: the comma-separated text that names each product's
// ad-unit identifiers, one row per product.
//
//   ProductName,AppIDAndroid,AppIDiOS,BannerIDAndroid,...
//   Velda Dash Off,ca-app-pub-0000000000000000~0000000001,...
//
// Read exactly: a line ends at LF, CR or CR LF, and a break after the last
// line adds none; the first line is the header; every field is cut at each
// comma, with no quoting, escaping or trimming (spaces, and a byte-order
// mark, belong to the text). Field i of a row belongs to column i; fields
// beyond the header's columns are ignored.
//
// A table the game cannot trust is refused whole, so that no ad is asked
// for with a half-read identifier: an empty text, a header without one of
// kAdUnitColumns or naming a column twice, or a row (an empty line too)
// with fewer fields than the header has columns.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace dash::ads {

/// One row of the table: column name to text.
using AdUnitRow = std::map<std::string, std::string, std::less<>>;

/// The columns every table must have; others are allowed and ignored.
inline constexpr const char* kAdUnitColumns[] = {
    "ProductName",       "AppIDAndroid",    "AppIDiOS",
    "BannerIDAndroid",   "BannerIDiOS",     "InterstitialIDAndroid",
    "InterstitialIDiOS", "OpenAdIDAndroid", "OpenAdIDiOS"};

/// The table file's largest size: a row per product is a few hundred bytes.
inline constexpr size_t kMaxAdUnitTableBytes = 64 * 1024;

/// Reads the table's rows into `rows` (emptied first). False, with `why`
/// saying what is wrong in words and `rows` empty, when it is refused.
bool ParseAdUnitTable(std::string_view text, std::vector<AdUnitRow>& rows, std::string& why);

}  // namespace dash::ads
