// A bot that plays the runner through the input layer, as a player would:
// it moves the "Horizontal" and "Vertical" axes (relative to the main camera,
// as the player's stick does) and presses "Jump". It plays whole runs headless
// (tests, soak runs) and in a window (a demo).
//
// It looks only at what a player sees: the runner itself (where it is, whether
// it stands on the ground, the power-up gauge), the chasers within sight and
// the crystals (the minimap shows them all); it knows the map's walkable ways
// as a player learns them (the navmesh). A few times a second it picks a goal:
//  - powered up with time to spare: the nearest chaser it can reach, to strike;
//  - with no chaser near: the nearest crystal no chaser stands by;
//  - with chasers near: the reachable point around it farthest from them;
// and walks the navmesh path there. Cornered (a chaser within reach and no
// way out) it jumps, toward a roof when one is in range: the runner cannot be
// caught in the air. Held fast while steering (a kerb, a railing, a chaser in
// the way) it jumps too.
#pragma once

#include <vector>

#include "engine/core/GameObject.h"

namespace dash {

class PlayerCharacter;
class PlayerPowerUp;

class RunnerAutopilot : public Component {
public:
    static constexpr float kSight = 45;           ///< chasers farther away are not seen
    static constexpr float kDanger = 14;          ///< a chaser this close makes it flee
    static constexpr float kCornered = 4;         ///< a chaser this close makes it jump
    static constexpr float kCrystalGuard = 10;    ///< a crystal with a chaser this close is left
    static constexpr float kPlanInterval = 0.2f;  ///< seconds between goal choices
    static constexpr float kRunnerSpeed = 5.5f;   ///< for timing a strike
    static constexpr float kStuckTime = 0.5f;     ///< steering this long without moving: jump

    /// Before the runner's input reads the axes in the same frame.
    int ExecutionOrder() const override { return -50; }
    void Update() override;
    void OnDisable() override;

    enum class Mode { Idle, Crystal, Flee, Strike };
    Mode mode() const { return mode_; }
    int jumps() const { return jumps_; }

private:
    struct Seen {
        Vector3 position;
        float distance;
    };
    bool FindRunner();
    void Look();
    void Plan();
    bool PlanFlee(bool& cornered);
    bool PathTo(const Vector3& goal);
    /// Seconds of lead a goal this close to the map's edge is worth less: a dead end.
    float EdgePenalty(const Vector3& goal) const;
    void Steer(const Vector3& direction, bool jump);
    Vector3 NextCorner();

    Handle<GameObject> runner_;
    Handle<PlayerCharacter> motor_;
    Handle<PlayerPowerUp> powerUp_;
    Handle<GameObject> camera_;
    Handle<GameObject> hunterFolder_;
    Handle<GameObject> itemFolder_;
    Vector3 mapLow_{-1e9f, 0, -1e9f}, mapHigh_{1e9f, 0, 1e9f};  // the walkable area's rectangle
    std::vector<Seen> chasers_;
    std::vector<Vector3> crystals_;
    std::vector<Vector3> path_;  // corners still ahead
    Vector3 goal_{0, 0, 0};      // a crystal or a chaser to touch: steered into at the end
    std::vector<Vector3> scratch_;
    Vector3 heading_{0, 0, 0};       // the way it last steered, kept through a flight
    Vector3 progressFrom_{0, 0, 0};  // where it stood when the stuck check last began
    float progressTime_ = 0;
    Mode mode_ = Mode::Idle;
    float sincePlan_ = kPlanInterval;
    bool jumpHeld_ = false;
    bool wantJump_ = false;
    int jumps_ = 0;
};

}  // namespace dash
