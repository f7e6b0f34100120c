/*
 * Keeps string settings in a static map and moves them between memory and one escaped text file.
 * Load reads the file, has its text parsed and judged, and then takes its values, sets it aside or
 * leaves it alone; that choice also settles whether path_ stays set. An empty path_ makes Save
 * refuse to write, which protects files that are not ours. Getters and setters touch memory only,
 * so a change reaches the disk at the next successful Save. Load clears the store first, so values
 * set before it are lost.
 */
#include "engine/core/PlayerPrefs.h"

#include <charconv>
#include <filesystem>
#include <set>
#include <system_error>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace dash {

namespace {

// Keys whose bad stored value has already been logged. Load and Reset empty it, and SetString
// removes its key, so a newly stored bad value is logged again.
std::set<std::string, std::less<>> gWarnedKeys;

// '%' must be escaped along with the separators, or Unescape could not tell a literal "%3D" from
// an escaped '='. For example "a=b%" becomes "a%3Db%25".
std::string Escape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
            case '%':
                out += "%25";
                break;
            case '=':
                out += "%3D";
                break;
            case '\r':
                out += "%0D";
                break;
            case '\n':
                out += "%0A";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Accepts any two hex digits after '%', not just the four codes Escape writes. On false, `out`
// holds the part decoded so far and must not be used.
bool Unescape(std::string_view s, std::string& out) {
    out.clear();
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        // Both digits must be there: "%2" has size 2, so at i = 0 the test 2 >= 2 rejects it,
        // while "%25" passes.
        if (i + 2 >= s.size()) return false;
        unsigned value = 0;
        auto [p, ec] = std::from_chars(s.data() + i + 1, s.data() + i + 3, value, 16);
        // from_chars stops at the first character that is not a hex digit, so "%2G" yields 2 with
        // p one short of the end and is refused.
        if (ec != std::errc() || p != s.data() + i + 3) return false;
        out += static_cast<char>(value);
        i += 2;
    }
    return true;
}

void SetAside(const std::string& path, const std::string& why) {
    std::error_code ec;
    // Never over an earlier damaged copy: .damaged, .damaged.1, .damaged.2 ...
    std::string aside = path + ".damaged";
    for (int n = 1; std::filesystem::exists(aside, ec) && n < 1000; ++n)
        aside = path + ".damaged." + std::to_string(n);
    std::filesystem::rename(path, aside, ec);
    if (ec)
        Log::Info("PlayerPrefs: {} is damaged ({}); it could not be set aside ({}); starting empty",
                  path, why, ec.message());
    else
        Log::Info("PlayerPrefs: {} is damaged ({}); kept as {}; starting empty", path, why, aside);
}

}  // namespace

// from_chars takes a leading '-' but no '+', so the plus is skipped by hand; "+7" gives 7, while
// "+" and "+-7" are refused. `out` may be changed even on false: "12x" leaves 12 in it.
bool ParseDecimal(std::string_view text, int& out) {
    if (text.empty()) return false;
    const char* first = text.data();
    if (*first == '+') {
        ++first;
        if (first == text.data() + text.size() || *first == '-') return false;
    }
    auto [p, ec] = std::from_chars(first, text.data() + text.size(), out, 10);
    return ec == std::errc() && p == text.data() + text.size() && first != p;
}

// Both outputs are cleared first, and `out` is filled only when the result is Ok. A key that
// appears twice keeps its last value.
SettingsText ParseSettingsText(std::string_view text, SettingsMap& out, std::string& why) {
    out.clear();
    why.clear();
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    if (text.substr(0, kBom.size()) == kBom) text.remove_prefix(kBom.size());
    // CR and LF inside keys and values are escaped, so a raw CR can only be part of
    // a line end (CRLF from an editor, or a lone CR).
    auto nextLine = [&text](std::string_view& line) {
        // A line end at the very end of the text does not produce one more empty line. For
        // "a\r\nb" the CR is at 1 and LF follows, so 3 characters go and "b" is next.
        if (text.empty()) return false;
        size_t end = text.find_first_of("\r\n");
        line = text.substr(0, end);
        if (end == std::string_view::npos) {
            text = {};
        } else {
            bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
            text.remove_prefix(end + (crlf ? 2 : 1));
        }
        return true;
    };
    std::string_view line;
    // An empty text gives no line at all, so `line` stays empty and the result is Foreign.
    if (!nextLine(line) || line != PlayerPrefs::kHeader) {
        constexpr std::string_view kOurs = "# Dash Off stored settings v";
        unsigned version = 0;
        if (line.substr(0, kOurs.size()) == kOurs) {
            std::string_view number = line.substr(kOurs.size());
            auto [p, ec] = std::from_chars(number.data(), number.data() + number.size(), version);
            // The whole rest of the line must be a number above 1: "v2" is Newer, while "v0",
            // "v2x" or a number too large for unsigned falls through to Foreign.
            if (ec == std::errc() && p == number.data() + number.size() && version > 1) {
                why = "written by a newer version (v" + std::to_string(version) + ")";
                return SettingsText::Newer;
            }
        }
        why = "not a Dash Off settings file";
        return SettingsText::Foreign;
    }
    int number = 1;
    while (nextLine(line)) {
        ++number;
        if (line.empty()) continue;
        // The first '=' splits the line, since Escape leaves none in a key. A raw one further on
        // stays in the value: "a=b=c" reads as "a" and "b=c".
        size_t eq = line.find('=');
        std::string key, value;
        if (eq == std::string_view::npos || !Unescape(line.substr(0, eq), key) ||
            !Unescape(line.substr(eq + 1), value)) {
            out.clear();
            why = "line " + std::to_string(number) + " is not key=value";
            return SettingsText::Damaged;
        }
        out[std::move(key)] = std::move(value);
    }
    return SettingsText::Ok;
}

void PlayerPrefs::Reset() {
    values_.clear();
    path_.clear();
    gWarnedKeys.clear();
}

// After each return, path_ tells Save what it may do: it stays set when the file was read, missing
// or damaged, and is cleared when the file must not be overwritten.
void PlayerPrefs::Load(const std::string& path, SettingsPlace place) {
    values_.clear();
    gWarnedKeys.clear();
    path_ = path;
    if (path.empty()) return;
    const bool own = place == SettingsPlace::OwnFolder;
    std::string text, why;
    switch (ReadRegularFile(path, kMaxFileBytes, text, why)) {
        case FileRead::Missing:
            // path_ stays set, so the first Save creates the file.
            return;
        case FileRead::Read:
            break;
        case FileRead::Unreadable:
            Log::Info("PlayerPrefs: cannot read {}: it {}; settings are kept in memory", path, why);
            path_.clear();
            return;
        case FileRead::TooLarge:
            if (own) {
                SetAside(path, "it " + why);
                return;
            }
            [[fallthrough]];
        default:
            // Not damaged, just not a settings file we can read: never overwrite it.
            Log::Info("PlayerPrefs: {} {}; it is left as it is and settings are kept in memory",
                      path, why);
            path_.clear();
            return;
    }
    // Parsed into a local map, so the store is replaced only by a complete, valid file.
    SettingsMap read;
    switch (ParseSettingsText(text, read, why)) {
        case SettingsText::Ok:
            values_ = std::move(read);
            return;
        case SettingsText::Damaged:
            SetAside(path, why);
            return;
        case SettingsText::Foreign:
            // In the game's own folder a missing or broken header counts as damage, and path_ is
            // kept so that the next Save starts a new file there.
            if (own) {
                SetAside(path, why);
                return;
            }
            [[fallthrough]];
        case SettingsText::Newer:
            Log::Info("PlayerPrefs: {} is {}; it is left as it is and settings are kept in memory",
                      path, why);
            path_.clear();
            return;
    }
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view fallback) {
    auto it = values_.find(key);
    return it == values_.end() ? std::string(fallback) : it->second;
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    values_[std::string(key)] = std::string(value);
    gWarnedKeys.erase(std::string(key));
}

bool PlayerPrefs::HasKey(std::string_view key) {
    return values_.find(key) != values_.end();
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    // Found first and erased by iterator, because std::map::erase takes no string_view key before
    // C++23.
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
}

void PlayerPrefs::DeleteAll() {
    values_.clear();
}

// A failed write changes neither the store nor path_, so a later call can try again.
bool PlayerPrefs::Save() {
    if (path_.empty()) {
        Log::Info("PlayerPrefs: no settings file; settings are kept in memory only");
        return false;
    }
    std::string text = std::string(kHeader) + "\n";
    // The map is sorted by key, so equal stores give identical files whatever order the keys were
    // set in.
    for (auto& [k, v] : values_) text += Escape(k) + "=" + Escape(v) + "\n";
    std::string why;
    if (!ReplaceFileAtomically(path_, text, why)) {
        Log::Info("PlayerPrefs: {} could not be written: {}; settings are kept in memory only",
                  path_, why);
        return false;
    }
    return true;
}

int PlayerPrefs::GetDecimal(std::string_view key, int fallback) {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    int value = 0;
    if (ParseDecimal(it->second, value)) return value;
    // insert reports true only for a key not yet in the set, which limits the log to one line per
    // key.
    if (gWarnedKeys.insert(std::string(key)).second)
        Log::Info("PlayerPrefs: stored \"{}\" is \"{}\", not a decimal integer; using {}", key,
                  it->second, fallback);
    return fallback;
}

int PlayerPrefs::GetDecimal(const DecimalSetting& setting) {
    auto it = values_.find(std::string_view(setting.key));
    if (it == values_.end()) return setting.fallback;
    int value = 0;
    if (ParseDecimal(it->second, value) && value >= setting.min && value <= setting.max)
        return value;
    if (gWarnedKeys.insert(setting.key).second) {
        // Digits too many for an int are a number out of range, not a non-number.
        std::string_view digits = it->second;
        // One sign is dropped to test the rest for digits. "99999999999" fails ParseDecimal by
        // overflow yet is reported as out of range, whereas "12x" is reported as not a decimal
        // integer.
        if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) digits.remove_prefix(1);
        bool number = !digits.empty() && digits.find_first_not_of("0123456789") == digits.npos;
        Log::Info("PlayerPrefs: stored \"{}\" is \"{}\", {}; using {}", setting.key, it->second,
                  number ? fmt::format("outside {} to {}", setting.min, setting.max)
                         : std::string("not a decimal integer"),
                  setting.fallback);
    }
    return setting.fallback;
}

}  // namespace dash
