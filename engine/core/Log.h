// The engine log: plain text lines, printed and kept for tests.
//
//   Log::Info("Waypoint Count:{}", n);
//   EXPECT_TRUE(Log::Contains("Waypoint Count:"));
//
// Lines go to standard output when echo is on (the app turns it on); the last
// kMaxKept lines are kept in memory either way. A listener sees every line
// as it is written, however many are kept (counts over a long run).
#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dash {

class Log {
public:
    static constexpr size_t kMaxKept = 20000;

    static void Write(std::string line);
    template <class... Args>
    static void Info(fmt::format_string<Args...> f, Args&&... args) {
        Write(fmt::format(f, std::forward<Args>(args)...));
    }

    static const std::vector<std::string>& Lines();
    /// True when some kept line contains `text`.
    static bool Contains(std::string_view text);
    /// Number of kept lines equal to `line`.
    static int Count(std::string_view line);
    static void Clear();
    static void SetEcho(bool echo);

    /// Calls `listener` with each line written from now on; returns its id.
    static int AddListener(std::function<void(std::string_view)> listener);
    /// Removes the listener of `id` (an unknown id is ignored).
    static void RemoveListener(int id);
};

}  // namespace dash
