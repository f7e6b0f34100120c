#include "game/player/RunnerAutopilot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/VirtualInput.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Physics.h"
#include "game/match/GameController.h"
#include "game/player/PlayerCharacter.h"
#include "game/player/PlayerPowerUp.h"

namespace dash {

namespace {

constexpr float kChaserSpeed = 4;    // the faster (red) chasers, to be safe
constexpr float kFleeRadius = 16;    // flee goals lie this far out
constexpr int kFleeDirections = 12;  // and this many around
constexpr float kRoofRise = 3;       // a goal this much higher is a roof
constexpr float kCornerReached = 0.8f;
constexpr float kAirWatch = 25;  // chasers this near steer a flight away

float Flat(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

float PathLength(const Vector3& from, const std::vector<Vector3>& corners) {
    float length = 0;
    Vector3 at = from;
    for (const Vector3& c : corners) {
        length += glm::distance(at, c);
        at = c;
    }
    return length;
}

}  // namespace

bool RunnerAutopilot::FindRunner() {
    if (runner_) return true;
    runner_ = FindWithTag("Player");
    if (GameObject* r = runner_.Get()) {
        motor_ = r->GetComponent<PlayerCharacter>();
        powerUp_ = r->GetComponent<PlayerPowerUp>();
    }
    hunterFolder_ = Find("HunterFolder");
    itemFolder_ = Find("ItemFolder");
    // The area the minimap shows: the spawn cloud's rectangle.
    if (GameObject* cloud = Find("SpawnCloud")) {
        const Vector3 c = cloud->transform().position(),
                      half = cloud->transform().localScale() * 0.5f;
        mapLow_ = c - half;
        mapHigh_ = c + half;
    }
    camera_ = FindWithTag("MainCamera");
    path_.clear();
    return static_cast<bool>(runner_);
}

void RunnerAutopilot::OnDisable() {
    VirtualInput::SetAxis(VirtualInput::kHorizontal, 0);
    VirtualInput::SetAxis(VirtualInput::kVertical, 0);
    if (jumpHeld_) VirtualInput::SetButtonUp(VirtualInput::kJump);
    jumpHeld_ = false;
}

void RunnerAutopilot::Update() {
    const GameController* game = GameController::instance.Get();
    if (!FindRunner() || !game || !game->isPlaying) {
        Steer(vec3::zero, false);
        mode_ = Mode::Idle;
        return;
    }
    Look();
    sincePlan_ += Time::deltaTime();
    const bool grounded = !motor_ || motor_->onGround;
    const Vector3 here = runner_->transform().position();
    if (!grounded) {
        // In the air the motor still steers: away from the chasers gathering below, or on
        // the way it took off when none is near.
        Vector3 away{0, 0, 0};
        for (const Seen& c : chasers_) {
            if (c.distance > kAirWatch) break;
            Vector3 off(here.x - c.position.x, 0, here.z - c.position.z);
            away += off / std::max(c.distance * c.distance, 1.0f);
        }
        if (SqrMagnitude(away) > 1e-8f) heading_ = Normalized(away);
        Steer(heading_, false);
        return;
    }
    const bool threatened = !chasers_.empty() && chasers_.front().distance < kCornered;
    if (sincePlan_ >= kPlanInterval || path_.empty() || threatened) {
        sincePlan_ = 0;
        Plan();
    }
    Vector3 toward = NextCorner() - here;
    toward.y = 0;
    heading_ = SqrMagnitude(toward) > 1e-4f ? Normalized(toward) : vec3::zero;
    // Steering without getting anywhere: something holds the runner. A jump frees it.
    progressTime_ += Time::deltaTime();
    if (heading_ == vec3::zero || Flat(here, progressFrom_) > 0.5f) {
        progressFrom_ = here;
        progressTime_ = 0;
    } else if (progressTime_ > kStuckTime) {
        wantJump_ = true;
        progressFrom_ = here;
        progressTime_ = 0;
    }
    Steer(heading_, wantJump_);
    wantJump_ = false;
}

void RunnerAutopilot::Look() {
    chasers_.clear();
    crystals_.clear();
    const Vector3 here = runner_->transform().position();
    if (GameObject* folder = hunterFolder_.Get()) {
        for (const Transform* child : folder->transform().children()) {
            const GameObject& o = child->gameObject();
            if (!o.CompareTag("Hunter")) continue;
            // One that was struck down is falling over: no danger.
            const Collider* body = o.GetComponent<Collider>();
            if (body && body->isTrigger()) continue;
            // Across the ground: a chaser below a jump is as near as one beside it.
            const float d = Flat(here, child->position());
            if (d < kSight) chasers_.push_back({child->position(), d});
        }
    }
    std::sort(chasers_.begin(), chasers_.end(),
              [](const Seen& a, const Seen& b) { return a.distance < b.distance; });
    if (GameObject* folder = itemFolder_.Get())
        for (const Transform* child : folder->transform().children())
            if (child->gameObject().CompareTag("Crystal")) crystals_.push_back(child->position());
}

void RunnerAutopilot::Plan() {
    const Vector3 here = runner_->transform().position();
    const PlayerPowerUp* power = powerUp_.Get();
    const float powerLeft = power && power->isPowerUp ? power->powerUpTime : 0;
    // Powered up: strike the nearest chaser that can be reached in time.
    for (const Seen& c : chasers_) {
        if (c.distance / kRunnerSpeed + 0.5f >= powerLeft) break;
        if (PathTo(c.position)) {
            mode_ = Mode::Strike;
            goal_ = c.position;
            return;
        }
    }
    if (!chasers_.empty() && chasers_.front().distance < kDanger) {
        bool cornered = false;
        const bool way = PlanFlee(cornered);
        mode_ = Mode::Flee;
        if (cornered || !way) wantJump_ = true;
        if (!way) path_ = {here + (here - chasers_.front().position)};
        return;
    }
    // The nearest crystal that no chaser stands by.
    std::vector<Vector3> order = crystals_;
    std::sort(order.begin(), order.end(), [&](const Vector3& a, const Vector3& b) {
        return glm::distance(a, here) < glm::distance(b, here);
    });
    int tries = 0;
    for (const Vector3& crystal : order) {
        const bool guarded = std::any_of(chasers_.begin(), chasers_.end(), [&](const Seen& c) {
            return glm::distance(c.position, crystal) < kCrystalGuard;
        });
        if (guarded) continue;
        if (PathTo(crystal)) {
            mode_ = Mode::Crystal;
            goal_ = crystal;
            return;
        }
        if (++tries == 3) break;
    }
    mode_ = Mode::Idle;
    path_.clear();
}

// The goal around the runner that it reaches with the most time to spare before any
// seen chaser could (straight-line chasers at the red ones' speed: a safe guess).
bool RunnerAutopilot::PlanFlee(bool& cornered) {
    const Vector3 here = runner_->transform().position();
    float best = -1e9f;
    std::vector<Vector3> bestPath;
    bool bestIsRoof = false;
    for (int i = 0; i < kFleeDirections; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / kFleeDirections;
        const Vector3 probe = here + Vector3(std::sin(a), 0, std::cos(a)) * kFleeRadius;
        NavMeshHit hit;
        if (!NavMesh::SamplePosition(probe, hit, 6)) continue;
        const Vector3 goal = hit.position;
        float chaserTime = 1e9f;
        for (const Seen& c : chasers_)
            chaserTime = std::min(chaserTime, glm::distance(c.position, goal) / kChaserSpeed);
        // No path can beat the straight line: skip what cannot win.
        if (chaserTime - Flat(here, goal) / kRunnerSpeed - EdgePenalty(goal) <= best) continue;
        if (!NavMesh::CalculatePath(here, goal, scratch_) || scratch_.empty()) continue;
        const float length = PathLength(here, scratch_);
        if (length > 2.5f * kFleeRadius) continue;  // a long way round
        // The first leg must not run into a chaser close by.
        Vector3 first = scratch_.front();
        for (const Vector3& c : scratch_)
            if (Flat(c, here) > kCornerReached) {
                first = c;
                break;
            }
        const Vector3 lead = Normalized(Vector3(first.x - here.x, 0, first.z - here.z));
        bool blocked = false;
        for (const Seen& c : chasers_) {
            if (c.distance > 8) break;
            const Vector3 to = Normalized(Vector3(c.position.x - here.x, 0, c.position.z - here.z));
            blocked |= glm::dot(lead, to) > 0.75f;
        }
        if (blocked) continue;
        const float margin = chaserTime - length / kRunnerSpeed - EdgePenalty(goal);
        if (margin > best) {
            best = margin;
            bestPath = scratch_;
            bestIsRoof = goal.y > here.y + kRoofRise;
        }
    }
    if (bestPath.empty()) {
        cornered = true;
        return false;
    }
    path_ = std::move(bestPath);
    // No way that stays ahead of them: jump (a goal on a roof is where the jump lands).
    cornered = chasers_.front().distance < kCornered && (best < 0.5f || bestIsRoof);
    return true;
}

float RunnerAutopilot::EdgePenalty(const Vector3& goal) const {
    constexpr float kEdge = 24;  // closer than this to the edge leaves fewer ways on
    const float edge = std::min(
        {goal.x - mapLow_.x, mapHigh_.x - goal.x, goal.z - mapLow_.z, mapHigh_.z - goal.z});
    return edge < kEdge ? (kEdge - edge) * 0.15f : 0;
}

bool RunnerAutopilot::PathTo(const Vector3& goal) {
    const Vector3 here = runner_->transform().position();
    if (!NavMesh::CalculatePath(here, goal, scratch_) || scratch_.empty()) return false;
    path_ = scratch_;
    return true;
}

Vector3 RunnerAutopilot::NextCorner() {
    const Vector3 here = runner_->transform().position();
    while (!path_.empty() && Flat(path_.front(), here) < kCornerReached) path_.erase(path_.begin());
    if (!path_.empty()) return path_.front();
    // The way's end is reached; what is to be touched is run into, not stopped short of.
    const bool touch = mode_ == Mode::Crystal || mode_ == Mode::Strike;
    return touch && Flat(goal_, here) < 2 * kCornerReached ? goal_ : here;
}

void RunnerAutopilot::Steer(const Vector3& direction, bool jump) {
    float h = direction.x, v = direction.z;
    if (const GameObject* cam = camera_.Get()) {
        // The stick moves along the camera's flattened forward and its right.
        Vector3 forward = cam->transform().forward();
        forward.y = 0;
        Vector3 right = cam->transform().right();
        right.y = 0;
        if (SqrMagnitude(forward) > 1e-8f && SqrMagnitude(right) > 1e-8f) {
            v = glm::dot(direction, Normalized(forward));
            h = glm::dot(direction, Normalized(right));
        }
    }
    VirtualInput::SetAxis(VirtualInput::kHorizontal, h);
    VirtualInput::SetAxis(VirtualInput::kVertical, v);
    if (jumpHeld_) {
        VirtualInput::SetButtonUp(VirtualInput::kJump);
        jumpHeld_ = false;
    } else if (jump) {
        VirtualInput::SetButtonDown(VirtualInput::kJump);
        jumpHeld_ = true;
        ++jumps_;
    }
}

}  // namespace dash
