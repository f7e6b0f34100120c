// What a headless run records while it plays, for its summary: knock-downs,
// red chasers, the chaser count during play, the recovery lines of the log
// and the cost of each frame.
//
//   RunRecorder recorder;                 // listens to the log from now on
//   ... after every frame: recorder.AfterFrame(milliseconds);
//   recorder.stats().knockdowns
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"

namespace dash {

class KyleDead;
class KyleRed;

struct RunStats {
    int knockdowns = 0;   ///< chasers struck down
    int redHunters = 0;   ///< chasers that turned red
    int minHunters = -1;  ///< chasers in the scene while the match ran; -1: it never ran
    int maxHunters = -1;
    int stackInAir = 0;      ///< lines "Stack in air"
    int fallingDown = 0;     ///< lines "FallingDown"
    int spawnOccupied = 0;   ///< lines "SpawnHunter: already exists"
    int64_t frames = 0;      ///< frames timed
    double meanFrameMs = 0;  ///< wall time per frame
    double worstFrameMs = 0;
};

class RunRecorder {
public:
    RunRecorder();
    ~RunRecorder();
    RunRecorder(const RunRecorder&) = delete;
    RunRecorder& operator=(const RunRecorder&) = delete;

    /// Samples the scene after a frame that took `frameMs` of wall time.
    void AfterFrame(double frameMs);
    const RunStats& stats() const { return stats_; }

private:
    struct Chaser {
        Handle<GameObject> object;
        KyleDead* dead = nullptr;
        KyleRed* red = nullptr;
        bool downCounted = false;
        bool redChecked = false;
    };
    void LookAtChasers();

    RunStats stats_;
    double totalMs_ = 0;
    int listener_ = 0;
    int64_t sampled_ = 0;
    Handle<GameObject> folder_;
    std::vector<Chaser> chasers_;
};

}  // namespace dash
