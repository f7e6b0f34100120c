#include "engine/core/PlayerPrefs.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include <unistd.h>

#include "engine/core/Log.h"

namespace dash {

namespace {

std::set<std::string, std::less<>> gWarnedKeys;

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

bool Unescape(std::string_view s, std::string& out) {
    out.clear();
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        if (i + 2 >= s.size()) return false;
        unsigned value = 0;
        auto [p, ec] = std::from_chars(s.data() + i + 1, s.data() + i + 3, value, 16);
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

void PlayerPrefs::Reset() {
    values_.clear();
    path_.clear();
    gWarnedKeys.clear();
}

void PlayerPrefs::Load(const std::string& path) {
    values_.clear();
    gWarnedKeys.clear();
    path_ = path;
    if (path.empty()) return;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;
    std::ifstream in(path, std::ios::binary);
    if (!std::filesystem::is_regular_file(path, ec) || !in) {
        // Not damaged, just unreadable: never overwrite it with an empty store.
        Log::Info("PlayerPrefs: cannot read {}; settings start empty and are kept in memory", path);
        path_.clear();
        return;
    }
    std::string line;
    if (!std::getline(in, line) || line != kHeader) {
        SetAside(path, "no header");
        return;
    }
    std::map<std::string, std::string, std::less<>> read;
    int number = 1;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty()) continue;
        size_t eq = line.find('=');
        std::string key, value;
        if (eq == std::string::npos || !Unescape(std::string_view(line).substr(0, eq), key) ||
            !Unescape(std::string_view(line).substr(eq + 1), value)) {
            SetAside(path, "line " + std::to_string(number) + " is not key=value");
            return;
        }
        read[std::move(key)] = std::move(value);
    }
    values_ = std::move(read);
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
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
}

void PlayerPrefs::DeleteAll() {
    values_.clear();
}

bool PlayerPrefs::Save() {
    if (path_.empty()) {
        Log::Info("PlayerPrefs: no settings file; settings are kept in memory only");
        return false;
    }
    std::string tmp = path_ + ".tmp";
    {
        std::FILE* f = std::fopen(tmp.c_str(), "wb");
        if (!f) {
            Log::Info("PlayerPrefs: cannot write {}; settings are kept in memory only", tmp);
            return false;
        }
        std::string text = std::string(kHeader) + "\n";
        for (auto& [k, v] : values_) text += Escape(k) + "=" + Escape(v) + "\n";
        bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
        ok = std::fflush(f) == 0 && ok;
        ok = ::fsync(::fileno(f)) == 0 && ok;  // on disk before the rename replaces the old file
        ok = std::fclose(f) == 0 && ok;
        if (!ok) {
            std::remove(tmp.c_str());
            Log::Info("PlayerPrefs: writing {} failed; settings are kept in memory only", tmp);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path_, ec);
    if (ec) {
        std::remove(tmp.c_str());
        Log::Info("PlayerPrefs: cannot replace {} ({}); settings are kept in memory only", path_,
                  ec.message());
        return false;
    }
    return true;
}

int PlayerPrefs::GetDecimal(std::string_view key, int fallback) {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    int value = 0;
    if (ParseDecimal(it->second, value)) return value;
    if (gWarnedKeys.insert(std::string(key)).second)
        Log::Info("PlayerPrefs: stored \"{}\" is \"{}\", not a decimal integer; using {}", key,
                  it->second, fallback);
    return fallback;
}

}  // namespace dash
