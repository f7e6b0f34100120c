// Packaged resources: the files of assets/, installed beside the executable
// (build/app/assets for the game, beside each test binary for the tests).
//
//   std::string path = Resources::PathOf("voice/fight.wav");
//
// The folder is the one set with SetDirectory, else "assets" beside the
// running executable. Names are fixed names in code, never outside input.
#pragma once

#include <string>
#include <string_view>

namespace dash {

class Resources {
public:
    /// The resource folder (without a trailing slash).
    static std::string directory();
    /// Another folder from now on; empty goes back to the one beside the executable.
    static void SetDirectory(std::string dir) { directory_ = std::move(dir); }
    /// The path of the resource `name` ("voice/fight.wav").
    static std::string PathOf(std::string_view name);

private:
    static inline std::string directory_;
};

}  // namespace dash
