// Stored settings: a string key/value store kept in one file.
//
// Load(path) reads the file (a missing file is an empty store); Save() writes
// it atomically (temporary file, flush, rename, folder flush). A damaged file
// never stops the game: a file of ours (our header and version) that is damaged
// is set aside as "<file>.damaged", the log says so, and the store starts empty.
// Anything else at a path given from outside (not a regular file, over
// kMaxFileBytes, another program's file, a file of a newer version) is left as
// it is: the log says so and the store works in memory only, so that Save()
// never overwrites it. At the game's own path (SettingsPlace::OwnFolder) only
// the game writes, so a regular file there that is not a settings file (a
// damaged header, over kMaxFileBytes) is a damaged one of ours: it is set aside
// in the same way, and the player's next choices are saved again instead of
// living in memory run after run. A newer version's file is left alone there
// too. Without a path (or when the file cannot be written) the store still
// works in memory and Save() logs why it could not write.
//
// File format: a header line, then one "key=value" line each, with '%',
// '=', CR and LF in keys and values written as %25, %3D, %0D, %0A. Files that
// went through an editor are read too: a UTF-8 byte-order mark and CRLF or CR
// line ends.
//
// Numbers: each key the game reads has a range (DecimalSetting); a stored value
// outside it is logged once and read as the key's default.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace dash {

/// A stored integer the game reads: its key, default and allowed range.
struct DecimalSetting {
    const char* key;
    int fallback = 0;  ///< when absent, not a decimal integer, or out of range
    int min = 0;
    int max = 0;
};

using SettingsMap = std::map<std::string, std::string, std::less<>>;

/// What a settings text turned out to be.
enum class SettingsText {
    Ok,       ///< ours; `out` holds its values
    Foreign,  ///< no header of ours: another program's file
    Newer,    ///< our header with a newer version
    Damaged,  ///< our header and version, but a line that is not key=value
};

/// Parses the text of a settings file; `why` names the fault when not Ok.
SettingsText ParseSettingsText(std::string_view text, SettingsMap& out, std::string& why);

/// Whose the settings path is.
enum class SettingsPlace {
    Given,      ///< named from outside (--prefs): it may be any file
    OwnFolder,  ///< the game's own file in its data folder
};

class PlayerPrefs {
public:
    static constexpr const char* kHeader = "# Dash Off stored settings v1";
    /// A settings file holds a few short keys; anything larger is not one of ours.
    static constexpr size_t kMaxFileBytes = 64 * 1024;

    /// Replaces the store with the file's contents.
    static void Load(const std::string& path, SettingsPlace place = SettingsPlace::Given);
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
    /// The same within [setting.min, setting.max]: a value outside is read as
    /// `setting.fallback`, with one log line per key.
    static int GetDecimal(const DecimalSetting& setting);

private:
    static inline SettingsMap values_;
    static inline std::string path_;
};

/// Parses a whole string as a decimal integer (optional sign, digits only).
bool ParseDecimal(std::string_view text, int& out);

}  // namespace dash
