/*
 * Gathers the figures of a run in stats_ from two sources. A log listener counts three exact lines
 * as they are logged, while AfterFrame times each frame and counts the children tagged "Hunter" in
 * the spawner's folder. On every sixth call it also runs LookAtChasers, which uses chasers_ to
 * remember what was already counted for each chaser.
 */
#include "app/RunRecorder.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/chasers/KyleDead.h"
#include "game/chasers/KyleRed.h"
#include "game/chasers/SpawnHunterController.h"
#include "game/match/GameController.h"

namespace dash {

namespace {
// A downed chaser stays a second and a red one stays red: a look every tenth of a
// second misses neither, at a sixth of the cost of a look every frame.
constexpr int64_t kLookEvery = 6;
}  // namespace

RunRecorder::RunRecorder() {
    listener_ = Log::AddListener([this](std::string_view line) {
        if (line == "Stack in air")
            ++stats_.stackInAir;
        else if (line == "FallingDown")
            ++stats_.fallingDown;
        else if (line == "SpawnHunter: already exists")
            ++stats_.spawnOccupied;
    });
}

RunRecorder::~RunRecorder() {
    // The listener captures this, so it must not outlive the recorder.
    Log::RemoveListener(listener_);
}

void RunRecorder::AfterFrame(double frameMs) {
    ++stats_.frames;
    totalMs_ += frameMs;
    stats_.meanFrameMs = totalMs_ / static_cast<double>(stats_.frames);
    stats_.worstFrameMs = std::max(stats_.worstFrameMs, frameMs);

    if (!folder_) {
        SpawnHunterController* spawner = SpawnHunterController::instance.Get();
        folder_ = spawner ? spawner->folder() : nullptr;
    }
    const GameController* gc = GameController::instance.Get();
    if (GameObject* folder = folder_.Get(); folder && gc && gc->isPlaying) {
        int count = 0;
        for (const Transform* child : folder->transform().children())
            count += child->gameObject().CompareTag("Hunter");
        // -1 means no sample yet, so the first count replaces it: counts 4, 2, 5 leave min 2 and
        // max 5.
        stats_.minHunters = stats_.minHunters < 0 ? count : std::min(stats_.minHunters, count);
        stats_.maxHunters = std::max(stats_.maxHunters, count);
    }
    // The old value is tested, so calls 1, 7, 13 look.
    if (sampled_++ % kLookEvery == 0) LookAtChasers();
}

void RunRecorder::LookAtChasers() {
    // Entries of vanished objects go first, as their dead and red are plain pointers into those
    // objects.
    std::erase_if(chasers_, [](const Chaser& c) { return !c.object; });
    GameObject* folder = folder_.Get();
    if (!folder) return;
    for (const Transform* child : folder->transform().children()) {
        GameObject& o = child->gameObject();
        if (!o.CompareTag("Hunter")) continue;
        auto known = std::find_if(chasers_.begin(), chasers_.end(),
                                  [&](const Chaser& c) { return c.object.Get() == &o; });
        if (known == chasers_.end()) {
            chasers_.push_back({&o, o.GetComponent<KyleDead>(), o.GetComponent<KyleRed>()});
            // push_back may move the storage, which invalidates the earlier iterator.
            known = chasers_.end() - 1;
        }
        Chaser& c = *known;
        // The flag is never reset, so a chaser downed twice counts once.
        if (!c.downCounted && c.dead && c.dead->isDown()) {
            c.downCounted = true;
            ++stats_.knockdowns;
        }
        if (!c.redChecked && c.red && c.red->started()) {
            // Set whether red or not: isRed() is read once, at the first look after the start.
            c.redChecked = true;
            stats_.redHunters += c.red->isRed();
        }
    }
}

}  // namespace dash
