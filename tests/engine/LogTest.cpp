/*
 * Checks that a log listener is handed each line as it is written, even past the number the store
 * keeps, and hears nothing more once it is removed.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace dash {
namespace {

TEST(LogTest, ListenerSeesEveryLineBeyondWhatIsKeptUntilRemoved) {
    Log::Clear();
    int seen = 0, matching = 0;
    const int id = Log::AddListener([&](std::string_view line) {
        ++seen;
        matching += line == "Stack in air";
    });
    const int lines = static_cast<int>(Log::kMaxKept) + 500;
    for (int i = 0; i < lines; ++i) Log::Write(i % 2 ? "Stack in air" : "FallingDown");
    EXPECT_EQ(seen, lines);
    // Odd i writes the matching line, so the halves round down: 5 lines would match at i = 1 and
    // 3, which is 2.
    EXPECT_EQ(matching, lines / 2);
    EXPECT_LT(Log::Count("Stack in air"), lines / 2);  // the store keeps only the last lines
    Log::RemoveListener(id);
    Log::RemoveListener(id + 100);  // unknown: ignored
    Log::Write("Stack in air");
    EXPECT_EQ(seen, lines);
    Log::Clear();
}

}  // namespace
}  // namespace dash
