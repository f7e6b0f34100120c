// Fuzz target: the command-line parser. The input is the arguments, split at NUL
// bytes. Whatever they are, the parser stops with an exit code or hands back
// options inside their ranges.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args{"dashoff"};
    std::string current;
    for (size_t i = 0; i < size && args.size() < 64; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    if (!current.empty()) args.push_back(current);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    dash::PlayOptions options;
    std::ostringstream out, err;
    auto code =
        dash::ParseCommandLine(static_cast<int>(args.size()), argv.data(), options, out, err);
    if (code) return 0;
    if (!std::isfinite(options.dt) || options.dt < dash::kMinFrameSeconds ||
        options.dt > dash::kMaxFrameSeconds)
        std::abort();
    if (options.frames < -1 || options.frames > dash::kMaxFrames) std::abort();
    if (options.level < -1 || options.level > 2) std::abort();
    return 0;
}
