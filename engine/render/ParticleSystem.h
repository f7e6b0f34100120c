// Particles: short-lived glowing points for effects (a spawn's column of
// light, a knock-down's spark). The system moves its particles in its own
// Update, so a headless run keeps the same state; the renderer draws the
// live ones as small camera-facing discs.
//
//   auto* spark = effect->AddComponent<ParticleSystem>();
//   spark->burst = 40;                 // all at once when it starts
//   spark->startSpeed = 6;
//   spark->startColor = {1, 0.9f, 0.3f, 1};
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/GameObject.h"

namespace dash {

class ParticleSystem : public Component {
public:
    struct Particle {
        Vector3 position{0, 0, 0};  ///< world units
        Vector3 velocity{0, 0, 0};  ///< world units per second
        float age = 0;              ///< seconds since it was emitted
        float lifetime = 1;         ///< seconds it lives
    };

    int burst = 20;         ///< emitted at once when it starts playing
    float rate = 0;         ///< further particles per second while playing
    float duration = 1;     ///< seconds it emits at `rate`; 0 or less: forever
    float lifetime = 0.8f;  ///< seconds each particle lives (each a little more or less)
    float startSpeed = 4;   ///< world units per second
    /// Spread of the start direction around the object's up axis, degrees
    /// (0: straight up, 180: every direction).
    float spreadDegrees = 180;
    float startRadius = 0.1f;  ///< particles start within this distance of the object
    float gravity = 4;         ///< downward pull, world units per second squared
    float drag = 1;            ///< fraction of the speed lost per second
    float startSize = 0.25f;   ///< world units across
    float endSize = 0.05f;
    Color startColor{1, 0.9f, 0.4f, 1};
    Color endColor{1, 0.3f, 0.1f, 0};
    bool additive = true;  ///< glows (added to what is behind); off: blended
    int maxParticles = 256;
    uint32_t seed = 1;  ///< its own draws: effects never change the game's random numbers

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    ~ParticleSystem() override;

    /// Starts emitting again from the beginning (the burst included).
    void Play();
    /// Moves the particles by `dt` seconds and emits what the rate asks for.
    void Simulate(float dt);
    const std::vector<Particle>& particles() const { return particles_; }
    bool isPlaying() const { return playing_; }
    /// The size and colour of a particle at its age.
    float SizeOf(const Particle& p) const;
    Color ColorOf(const Particle& p) const;

    /// Every enabled particle system on an active object.
    static const std::vector<ParticleSystem*>& enabledSystems();

private:
    void Emit(int count);
    float NextRandom();  // 0..1

    std::vector<Particle> particles_;
    bool playing_ = false;
    float playTime_ = 0;
    float emitDebt_ = 0;
    uint32_t state_ = 0;
    int slot_ = -1;
};

}  // namespace dash
