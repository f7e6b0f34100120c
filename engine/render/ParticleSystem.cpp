/*
 * Emits, moves and ages particles on the CPU; the enabled systems are listed for the renderer to
 * read. Play() resets the generator and the list and emits the burst. Each Update() then passes
 * the frame time to Simulate(), which moves the old particles before it emits new ones. The same
 * seed and the same steps repeat the same effect.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/Registry.h"

namespace dash {

namespace {
std::vector<ParticleSystem*> gSystems;

Color Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}
}  // namespace

ParticleSystem::~ParticleSystem() {
    OnDisable();
}

void ParticleSystem::OnEnable() {
    render_detail::Join(gSystems, this, slot_);
}

void ParticleSystem::OnDisable() {
    render_detail::Leave(gSystems, this, slot_, [](ParticleSystem& s) -> int& { return s.slot_; });
}

const std::vector<ParticleSystem*>& ParticleSystem::enabledSystems() {
    return gSystems;
}

void ParticleSystem::Start() {
    Play();
}

void ParticleSystem::Update() {
    Simulate(Time::deltaTime());
}

void ParticleSystem::Play() {
    // xorshift never leaves a state of 0, so a seed of 0 becomes 1.
    state_ = seed ? seed : 1;
    particles_.clear();
    particles_.reserve(static_cast<size_t>(std::max(maxParticles, 0)));
    playing_ = true;
    playTime_ = 0;
    emitDebt_ = 0;
    Emit(burst);
}

float ParticleSystem::NextRandom() {
    // xorshift32: cheap, and apart from the game's seeded source.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The upper 24 bits fit a float exactly, so the result starts at 0 and stays below 1.
    return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Emit(int count) {
    const Vector3 origin = transform().position();
    const Quaternion rotation = transform().rotation();
    const float spread = std::clamp(spreadDegrees, 0.0f, 180.0f) * kDeg2Rad;
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        // A direction within `spread` of the up axis, even over the cap's area.
        float cosMin = std::cos(spread);
        // A spread of 60 degrees gives cosMin 0.5 and cosTheta between 0.5 and 1; 180 gives -1 to
        // 1, the whole sphere.
        float cosTheta = 1 - NextRandom() * (1 - cosMin);
        float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
        float phi = NextRandom() * 6.2831853f;
        Vector3 dir{sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi)};
        dir = rotation * dir;
        Particle p;
        p.position = origin + dir * (startRadius * NextRandom());
        p.velocity = dir * (startSpeed * (0.6f + 0.8f * NextRandom()));
        // The floor keeps SizeOf() and ColorOf() from dividing by zero.
        p.lifetime = std::max(0.05f, lifetime * (0.7f + 0.6f * NextRandom()));
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    // A step long enough to make the factor negative stops the particle instead of turning it
    // round.
    const float keep = std::max(0.0f, 1 - drag * dt);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.velocity *= keep;
        p.position += p.velocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    if (!playing_) return;
    playTime_ += dt;
    // Only emission ends here; live particles go on moving until they expire.
    if (duration > 0 && playTime_ >= duration) {
        playing_ = false;
        return;
    }
    // Carries the fraction over: a rate of 30 at 60 steps a second adds 0.5 each time, so one
    // particle comes every second step.
    emitDebt_ += rate * dt;
    int count = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(count);
    Emit(count);
}

float ParticleSystem::SizeOf(const Particle& p) const {
    float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return startSize + (endSize - startSize) * t;
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    return Mix(startColor, endColor, std::clamp(p.age / p.lifetime, 0.0f, 1.0f));
}

}  // namespace dash
