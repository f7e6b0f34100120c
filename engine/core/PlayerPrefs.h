// Stored settings: a string key/value store kept in one file.
//
// Load(path) reads the file (a missing file is an empty store); Save() writes
// it atomically (temporary file, flush, rename). A damaged file never stops
// the game: it is set aside as "<file>.damaged", the log says so, and the
// store starts empty. Without a path (or when the file cannot be written)
// the store still works in memory and Save() logs why it could not write.
//
// File format: a header line, then one "key=value" line each, with '%',
// '=', CR and LF in keys and values written as %25, %3D, %0D, %0A.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace dash {

class PlayerPrefs {
public:
    static constexpr const char* kHeader = "# Dash Off stored settings v1";

    /// Replaces the store with the file's contents.
    static void Load(const std::string& path);
    /// Forgets the store and the file (tests).
    static void Reset();
    static const std::string& path() { return path_; }

    static std::string GetString(std::string_view key, std::string_view fallback = "");
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    /// Writes the store to its file; false (with a log line) when it cannot.
    static bool Save();

    /// The value of `key` as a decimal integer: `fallback` when absent; when
    /// present but not a decimal integer, `fallback` and one log line per key.
    static int GetDecimal(std::string_view key, int fallback = 0);

private:
    static inline std::map<std::string, std::string, std::less<>> values_;
    static inline std::string path_;
};

/// Parses a whole string as a decimal integer (optional sign, digits only).
bool ParseDecimal(std::string_view text, int& out);

}  // namespace dash
