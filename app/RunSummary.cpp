#include "app/RunSummary.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "content/Scenes.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Widgets.h"
#include "game/match/CanvasController.h"
#include "game/match/GameController.h"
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
        // Supported when another collider's top meets the crystal's bottom
        // within its footprint (it may rest on a roof edge or a corner).
        auto* own = crystal->GetComponent<Collider>();
        Collider::Bounds b = own ? own->bounds() : Collider::Bounds{p, p};
        bool onSurface = false;
        float surface = 0;
        float reach = glm::length(b.max - b.min);
        for (Collider* c : Physics::OverlapSphere(p, reach)) {
            if (c == own || c->isTrigger()) continue;
            Collider::Bounds o = c->bounds();
            bool under = o.min.x <= b.max.x && o.max.x >= b.min.x && o.min.z <= b.max.z &&
                         o.max.z >= b.min.z && std::abs(o.max.y - b.min.y) < 0.1f;
            if (under && (!onSurface || o.max.y > surface)) {
                onSurface = true;
                surface = o.max.y;
            }
        }
        list.push_back({{"position", {p.x, p.y, p.z}},
                        {"surfaceHeight", onSurface ? nlohmann::json(surface) : nlohmann::json()},
                        {"resting", still && onSurface}});
    }
    return list;
}

}  // namespace

std::string MakeRunSummary(int64_t frames, const std::string& edition) {
    nlohmann::json j;
    GameController* gc = GameController::instance.Get();
    // The untranslated outcome, whatever language the labels are in.
    j["result"] = gc && gc->finished() ? gc->result() : std::string("none");
    j["score"] = gc ? gc->Score() : 0.0f;
    j["timeLeft"] = gc ? gc->TimeLeft() : 0.0f;
    j["frames"] = frames;
    j["hunters"] = FindGameObjectsWithTag("Hunter").size();
    j["edition"] = edition;
    if (GameObject* runner = FindWithTag("Player")) {
        Vector3 p = runner->transform().position();
        j["runner"] = {p.x, p.y, p.z};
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
