// Reads every #include of the source tree against the layer order.
//
//   engine < ads < game < content < app      (tests and bench see all)
//
// Inside the engine each service folder sees only engine/core and itself;
// nav also sees physics (it builds the navmesh from the static colliders),
// and platform, the loop that ties the services together, sees them all.
// Library headers (Bullet, Recast/Detour, SDL, OpenGL) belong to the
// engine's own files, and no file outside the engine may reach one through
// an engine header either: the game sees the engine's types only.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kRoot = DASH_SOURCE_DIR;

/// The unit a file belongs to: "engine/<service>" inside the engine, else
/// the top folder ("game", "tests", ...).
std::string UnitOf(const std::string& relative) {
    const auto slash = relative.find('/');
    const std::string top = relative.substr(0, slash);
    if (top != "engine") return top;
    const auto next = relative.find('/', slash + 1);
    if (next == std::string::npos) return "engine";
    return relative.substr(0, next);
}

bool IsEngineUnit(const std::string& unit) {
    return unit.rfind("engine", 0) == 0;
}

/// May a file of unit `from` include a file of unit `to`?
bool MayInclude(const std::string& from, const std::string& to) {
    if (from == to) return true;
    static const std::vector<std::string> kLayers = {"engine", "ads", "game", "content", "app"};
    auto rank = [](const std::string& unit) {
        const std::string layer = unit.substr(0, unit.find('/'));
        const auto it = std::find(kLayers.begin(), kLayers.end(), layer);
        return it == kLayers.end() ? -1 : int(it - kLayers.begin());
    };
    if (from == "tests" || from == "bench") return to != "tests" && to != "bench";
    if (IsEngineUnit(from) && IsEngineUnit(to)) {
        if (to == "engine/core") return true;
        if (from == "engine/nav" && to == "engine/physics") return true;
        return from == "engine/platform";
    }
    const int f = rank(from);
    const int t = rank(to);
    return f >= 0 && t >= 0 && t <= f;
}

/// Headers of the libraries that only the engine may use.
bool IsLibraryHeader(const std::string& name) {
    static const std::regex kLibrary(
        R"(^(bt[A-Z].*|Bullet[A-Za-z0-9]*/.*|LinearMath/.*|Recast.*|Detour.*|DebugDraw.*|SDL.*|)"
        R"(SDL2/.*|epoxy/.*|GL/.*|GLES[0-9]*/.*|KHR/.*|EGL/.*))");
    return std::regex_match(name, kLibrary);
}

struct Include {
    int line;
    std::string name;    ///< as written
    bool angled;         ///< <...> rather than "..."
    std::string target;  ///< resolved project file, relative to the root; empty if none
};

struct Source {
    std::string unit;
    std::vector<Include> includes;
};

std::optional<std::string> Resolve(const fs::path& file, const std::string& name) {
    for (const fs::path& base : {file.parent_path(), kRoot, kRoot / "tests"}) {
        const fs::path candidate = (base / name).lexically_normal();
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec))
            return candidate.lexically_relative(kRoot).generic_string();
    }
    return std::nullopt;
}

std::map<std::string, Source> ReadTree() {
    static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::map<std::string, Source> tree;
    for (const char* top : {"engine", "ads", "game", "content", "app", "tests", "bench"}) {
        if (!fs::exists(kRoot / top)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(kRoot / top)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".hpp"))
                continue;
            const std::string relative = entry.path().lexically_relative(kRoot).generic_string();
            Source& source = tree[relative];
            source.unit = UnitOf(relative);
            std::ifstream in(entry.path());
            std::string text;
            for (int line = 1; std::getline(in, text); ++line) {
                std::smatch m;
                if (!std::regex_search(text, m, kInclude)) continue;
                Include inc{line, m[2].str(), m[1].str() == "<", ""};
                if (!inc.angled) inc.target = Resolve(entry.path(), inc.name).value_or("");
                source.includes.push_back(std::move(inc));
            }
        }
    }
    return tree;
}

std::string Where(const std::string& file, const Include& inc) {
    return file + ":" + std::to_string(inc.line) + ": #include " + (inc.angled ? "<" : "\"") +
           inc.name + (inc.angled ? ">" : "\"");
}

/// The first library header reachable from `file` through project includes,
/// as the chain that reaches it; empty when there is none.
std::string LibraryChain(const std::map<std::string, Source>& tree, const std::string& file,
                         std::set<std::string>& seen) {
    if (!seen.insert(file).second) return {};
    const auto it = tree.find(file);
    if (it == tree.end()) return {};
    for (const Include& inc : it->second.includes) {
        if (IsLibraryHeader(inc.name)) return Where(file, inc);
        if (inc.target.empty()) continue;
        const std::string deeper = LibraryChain(tree, inc.target, seen);
        if (!deeper.empty()) return Where(file, inc) + "\n    -> " + deeper;
    }
    return {};
}

}  // namespace

TEST(LayeringTest, RulesSeeTheLayersInOrder) {
    struct Case {
        const char* from;
        const char* to;
        bool allowed;
    };
    for (const Case c :
         {Case{"game", "engine/core", true}, Case{"game", "content", false},
          Case{"engine/core", "engine/ui", false}, Case{"engine/physics", "engine/render", false},
          Case{"engine/nav", "engine/physics", true}, Case{"engine/physics", "engine/nav", false},
          Case{"engine/platform", "engine/render", true}, Case{"ads", "game", false},
          Case{"app", "content", true}, Case{"content", "app", false}, Case{"tests", "app", true},
          Case{"engine/render", "tests", false}}) {
        EXPECT_EQ(MayInclude(c.from, c.to), c.allowed) << c.from << " -> " << c.to;
    }
    EXPECT_TRUE(IsLibraryHeader("btBulletDynamicsCommon.h"));
    EXPECT_TRUE(IsLibraryHeader("DetourCrowd.h"));
    EXPECT_TRUE(IsLibraryHeader("SDL2/SDL.h"));
    EXPECT_TRUE(IsLibraryHeader("epoxy/gl.h"));
    EXPECT_FALSE(IsLibraryHeader("glm/glm.hpp"));
    EXPECT_FALSE(IsLibraryHeader("fmt/format.h"));
}

TEST(LayeringTest, NoIncludePointsUpward) {
    const auto tree = ReadTree();
    ASSERT_GT(tree.size(), 50u) << "source tree not found at " << kRoot;
    std::vector<std::string> faults;
    for (const auto& [file, source] : tree)
        for (const Include& inc : source.includes) {
            if (inc.target.empty()) continue;
            const std::string to = UnitOf(inc.target);
            if (!MayInclude(source.unit, to))
                faults.push_back(Where(file, inc) + "  (" + source.unit + " may not see " + to +
                                 ")");
        }
    for (const std::string& f : faults) ADD_FAILURE() << f;
}

TEST(LayeringTest, LibraryHeadersStayInsideTheEngine) {
    const auto tree = ReadTree();
    std::vector<std::string> faults;
    for (const auto& [file, source] : tree) {
        if (IsEngineUnit(source.unit)) continue;
        std::set<std::string> seen;
        const std::string chain = LibraryChain(tree, file, seen);
        if (!chain.empty()) faults.push_back(chain);
    }
    for (const std::string& f : faults)
        ADD_FAILURE() << "a library header outside the engine:\n  " << f;
}
