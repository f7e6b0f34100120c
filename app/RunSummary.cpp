#include "app/RunSummary.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "content/Scenes.h"
#include "engine/core/Log.h"
#include "engine/ui/Widgets.h"
#include "game/match/CanvasController.h"
#include "game/match/GameController.h"

namespace dash {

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
