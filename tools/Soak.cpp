// Soak runs: whole headless runs over seeds, levels and cities, summarised as
// one table. The autopilot plays unless --stand is given (then the runner
// stands where it starts and should be caught).
//
//   ./dash soak                       20 seeds, every level, every city
//   ./dash soak --seeds 5 --levels 2 --cities Velda,Torsk --stand
//
// For each city and level: how many runs were won, the mean time left when
// lost, knock-downs, red chasers, the chaser count during play, the recovery
// lines of the log, chasers that ended outside the map or below its lowest
// ground, and the frame cost. Exits 1 when a run did not finish or a chaser
// fell out of the world.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/RunGame.h"
#include "game/world/AppChanger.h"

namespace {

namespace fs = std::filesystem;

struct Tally {
    int runs = 0, wins = 0, unfinished = 0, fallen = 0;
    double lossTimeLeft = 0, meanFrameMs = 0, worstFrameMs = 0;
    int knockdowns = 0, reds = 0, minHunters = 1 << 30, maxHunters = 0;
    int stackInAir = 0, fallingDown = 0, occupied = 0;
};

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');)
        if (!item.empty()) out.push_back(item);
    return out;
}

/// Chasers outside the map's rectangle (x -340..0, z -280..0) or below its lowest ground.
int Fallen(const nlohmann::json& s) {
    const double lowest = s["lowestGround"].is_number() ? s["lowestGround"].get<double>() : -1e9;
    int fallen = 0;
    for (const auto& p : s["hunterPositions"]) {
        const double x = p[0], y = p[1], z = p[2];
        if (x < -340 || x > 0 || z < -280 || z > 0 || y < lowest - 0.5) ++fallen;
    }
    return fallen;
}

void Add(Tally& t, const nlohmann::json& s) {
    ++t.runs;
    const std::string result = s.value("result", "none");
    if (result == "Clear!!") ++t.wins;
    if (result == "Failed.") t.lossTimeLeft += s.value("timeLeft", 0.0);
    if (result == "none") ++t.unfinished;
    t.fallen += Fallen(s);
    t.knockdowns += s.value("knockdowns", 0);
    t.reds += s.value("redHunters", 0);
    const auto& during = s["huntersDuringPlay"];
    if (during["min"].is_number()) t.minHunters = std::min(t.minHunters, during["min"].get<int>());
    if (during["max"].is_number()) t.maxHunters = std::max(t.maxHunters, during["max"].get<int>());
    const auto& lines = s["recoveryLines"];
    t.stackInAir += lines.value("Stack in air", 0);
    t.fallingDown += lines.value("FallingDown", 0);
    t.occupied += lines.value("SpawnHunter: already exists", 0);
    t.meanFrameMs += s["frameMs"].value("mean", 0.0);
    t.worstFrameMs = std::max(t.worstFrameMs, s["frameMs"].value("worst", 0.0));
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app("Dash Off soak runs");
    int seeds = 20;
    std::string levels = "0,1,2", cities = "all";
    bool stand = false;
    app.add_option("--seeds", seeds, "Seeds per city and level (1, 2, ...)")
        ->check(CLI::Range(1, 1000));
    app.add_option("--levels", levels, "Levels, comma separated (0, 1, 2)");
    app.add_option("--cities", cities, "Cities, comma separated, or all");
    app.add_flag("--stand", stand, "The runner stands still instead of the autopilot playing");
    CLI11_PARSE(app, argc, argv);

    std::vector<std::string> cityKeys;
    for (const auto& e : dash::Editions())
        if (cities == "all" || cities.find(e.key) != std::string::npos) cityKeys.push_back(e.key);
    std::vector<int> levelList;
    for (const std::string& l : Split(levels)) {
        const int level = std::atoi(l.c_str());
        if (level < 0 || level > 2) {
            std::fprintf(stderr, "level %s is not 0, 1 or 2\n", l.c_str());
            return 2;
        }
        levelList.push_back(level);
    }
    if (cityKeys.empty() || levelList.empty()) {
        std::fprintf(stderr, "nothing to run\n");
        return 2;
    }
    const fs::path dir = fs::temp_directory_path() / ("dash_soak_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The runs print the engine log: it goes to the null device, the table to stderr.
    if (!std::freopen("/dev/null", "w", stdout)) std::fprintf(stderr, "the log stays on stdout\n");

    std::fprintf(stderr,
                 "| city | level | won | mean time left when lost | knock-downs | red | "
                 "chasers (min..max) | Stack in air | FallingDown | already exists | "
                 "fell out | frame ms (mean, worst) |\n|---|---|---|---|---|---|---|---|---|"
                 "---|---|---|\n");
    bool ok = true;
    std::vector<std::string> notes;  // the runs worth a second look
    for (const std::string& city : cityKeys)
        for (int level : levelList) {
            Tally t;
            for (int seed = 1; seed <= seeds; ++seed) {
                dash::PlayOptions o;
                o.headless = true;
                o.autoplay = !stand;
                o.level = level;
                o.seed = static_cast<uint64_t>(seed);
                o.product = city + " Dash Off";
                o.prefs = (dir / "settings.txt").string();
                o.summaryJson = (dir / "summary.json").string();
                if (dash::RunGame(o) != 0) {
                    ++t.runs;
                    ++t.unfinished;
                    notes.push_back(city + " level " + std::to_string(level) + " seed " +
                                    std::to_string(seed) + ": the run failed to start");
                    continue;
                }
                std::ifstream in(o.summaryJson);
                const nlohmann::json summary = nlohmann::json::parse(in, nullptr, false);
                Add(t, summary);
                if (const int fallen = Fallen(summary); fallen > 0)
                    notes.push_back(city + " level " + std::to_string(level) + " seed " +
                                    std::to_string(seed) + ": " + std::to_string(fallen) +
                                    " chaser(s) out of the world");
            }
            const int losses = t.runs - t.wins - t.unfinished;
            std::fprintf(
                stderr,
                "| %s | %d | %d/%d | %.1f | %d | %d | %d..%d | %d | %d | %d | %d | %.3f, %.1f |\n",
                city.c_str(), level, t.wins, t.runs, losses > 0 ? t.lossTimeLeft / losses : 0.0,
                t.knockdowns, t.reds, t.minHunters == 1 << 30 ? 0 : t.minHunters, t.maxHunters,
                t.stackInAir, t.fallingDown, t.occupied, t.fallen,
                t.meanFrameMs / std::max(t.runs, 1), t.worstFrameMs);
            ok = ok && t.unfinished == 0 && t.fallen == 0;
        }
    for (const std::string& note : notes) std::fprintf(stderr, "- %s\n", note.c_str());
    fs::remove_all(dir);
    return ok ? 0 : 1;
}
