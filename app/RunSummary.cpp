#include "app/RunSummary.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "app/RunRecorder.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Widgets.h"
#include "game/ads/AdLog.h"
#include "game/match/CanvasController.h"
#include "game/match/GameController.h"
#include "game/player/PlayerCharacter.h"
#include "game/player/PlayerStatistics.h"
#include "game/world/SpawnCloud.h"

namespace dash {

namespace {

/// Each crystal with its height and whether it rests on a surface: still,
/// with a collider just below its footprint (a crystal may rest on an edge).
nlohmann::json CrystalSummary() {
    nlohmann::json list = nlohmann::json::array();
    for (GameObject* crystal : FindGameObjectsWithTag("Crystal")) {
        Vector3 p = crystal->transform().position();
        auto* body = crystal->GetComponent<Rigidbody>();
        bool still = !body || SqrMagnitude(body->velocity()) < 0.01f;
        // The crystal's own box ends half its height below its centre.
        // Supported when a short ray from its bottom's centre or a corner meets
        // another collider (it may rest on a slope, a roof edge or a corner).
        auto* own = crystal->GetComponent<Collider>();
        bool onSurface = false;
        float surface = 0;
        for (Vector3 local :
             {Vector3(0, -0.5f, 0), Vector3(-0.5f, -0.5f, -0.5f), Vector3(0.5f, -0.5f, -0.5f),
              Vector3(-0.5f, -0.5f, 0.5f), Vector3(0.5f, -0.5f, 0.5f)}) {
            Vector3 from = crystal->transform().TransformPoint(local) + Vector3(0, 0.05f, 0);
            for (const RaycastHit& h : Physics::RaycastAll(from, -vec3::up, 0.15f)) {
                if (h.collider == own || (h.collider && h.collider->isTrigger())) continue;
                if (!onSurface || h.point.y > surface) surface = h.point.y;
                onSurface = true;
                break;
            }
        }
        list.push_back({{"position", {p.x, p.y, p.z}},
                        {"surfaceHeight", onSurface ? nlohmann::json(surface) : nlohmann::json()},
                        {"resting", still && onSurface}});
    }
    return list;
}

/// Where the runner's time went (the score rate's counters) and how it stands now.
nlohmann::json RunnerStatistics(const GameObject& runner) {
    nlohmann::json j = nlohmann::json::object();
    if (const auto* motor = runner.GetComponent<PlayerCharacter>()) j["onGround"] = motor->onGround;
    if (const auto* stats = runner.GetComponent<PlayerStatistics>()) {
        static constexpr const char* kStatus[] = {"OnGround", "OnBuilding", "InAir"};
        j["status"] = kStatus[static_cast<int>(stats->status)];
        j["timeOnGround"] = stats->timeOnGround;
        j["timeOnBuilding"] = stats->timeOnBuilding;
        j["timeInAir"] = stats->timeInAir;
    }
    return j;
}

/// The lowest top of the static colliders tagged "Ground" or "Road" (null without any).
nlohmann::json LowestGround() {
    bool found = false;
    float lowest = 0;
    ForEachObject([&](GameObject& o) {
        if (!o.CompareTag("Ground") && !o.CompareTag("Road")) return true;
        const Collider* c = o.GetComponent<Collider>();
        if (!c || c->attachedRigidbody() || !c->inWorld()) return true;
        const float top = c->bounds().max.y;
        if (!found || top < lowest) lowest = top;
        found = true;
        return true;
    });
    return found ? nlohmann::json(lowest) : nlohmann::json();
}

}  // namespace

std::string MakeRunSummary(int64_t frames, const std::string& edition, const RunStats* recorded) {
    nlohmann::json j;
    GameController* gc = GameController::instance.Get();
    // The untranslated outcome, whatever language the labels are in.
    j["result"] = gc && gc->Finished() ? gc->Result() : std::string("none");
    j["score"] = gc ? gc->Score() : 0.0f;
    j["timeLeft"] = gc ? gc->TimeLeft() : 0.0f;
    j["frames"] = frames;
    j["hunters"] = FindGameObjectsWithTag("Hunter").size();
    // Where each chaser ended, and the lowest ground of the map: one below it fell out.
    nlohmann::json where = nlohmann::json::array();
    for (GameObject* hunter : FindGameObjectsWithTag("Hunter")) {
        const Vector3 p = hunter->transform().position();
        where.push_back({p.x, p.y, p.z});
    }
    j["hunterPositions"] = where;
    j["lowestGround"] = LowestGround();
    j["edition"] = edition;
    Scene* active = SceneManager::GetActiveScene();
    j["scene"] = active ? active->name() : std::string();
    // Each ad component's log line by its text, with how often it came.
    nlohmann::json adLines = nlohmann::json::object();
    for (const auto& [line, count] : AdLogBook::Counts()) adLines[line] = count;
    j["ads"] = adLines;
    if (GameObject* runner = FindWithTag("Player")) {
        Vector3 p = runner->transform().position();
        j["runner"] = {p.x, p.y, p.z};
        j["runnerStatistics"] = RunnerStatistics(*runner);
    }
    if (SpawnCloud* cloud = FindObjectOfType<SpawnCloud>()) {
        j["waypoints"] = cloud->listWaypoint.size();
        j["spawnCloudMs"] = cloud->buildMilliseconds();
    }
    j["navmeshMs"] = NavMesh::lastBuildMilliseconds();
    j["navmeshFromCache"] = NavMesh::lastLoadedFromCache();
    j["crystals"] = CrystalSummary();

    nlohmann::json labels = nlohmann::json::object();
    if (CanvasController* hud = CanvasController::instance.Get()) {
        std::vector<Text*> texts;
        hud->gameObject().GetComponentsInChildren(texts, true);
        for (Text* t : texts) labels[t->name()] = t->text;
    }
    j["labels"] = labels;
    if (recorded) {
        const RunStats& r = *recorded;
        j["knockdowns"] = r.knockdowns;
        j["redHunters"] = r.redHunters;
        // While the match ran; null when it never did.
        auto count = [](int n) { return n < 0 ? nlohmann::json() : nlohmann::json(n); };
        j["huntersDuringPlay"] = {{"min", count(r.minHunters)}, {"max", count(r.maxHunters)}};
        j["recoveryLines"] = {{"Stack in air", r.stackInAir},
                              {"FallingDown", r.fallingDown},
                              {"SpawnHunter: already exists", r.spawnOccupied}};
        j["frameMs"] = {{"mean", r.meanFrameMs}, {"worst", r.worstFrameMs}};
    }
    return j.dump(2) + "\n";
}

bool WriteTextFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out || !(out << text) || !out.flush()) {
        Log::Info("Cannot write {}", path);
        return false;
    }
    return true;
}

}  // namespace dash
