// Particles: the burst, the rate over the emitting time, ageing out, their
// own random draws, and size and colour over a particle's life.
#include "TestScene.h"
#include "engine/core/Random.h"
#include "engine/render/ParticleSystem.h"

namespace dash {
namespace {

class ParticleSystemTest : public test::SceneTest {
protected:
    ParticleSystem* Add() { return CreateGameObject("Effect")->AddComponent<ParticleSystem>(); }
};

TEST_F(ParticleSystemTest, BurstsWhenItStartsAndAgesOut) {
    ParticleSystem* p = Add();
    p->burst = 30;
    p->lifetime = 0.5f;  // each lives 0.35 .. 0.65 s
    p->duration = 0.1f;
    Frames(1);
    EXPECT_EQ(p->particles().size(), 30u);
    Frames(30);  // half a second
    EXPECT_LT(p->particles().size(), 30u);
    Frames(12);  // past the longest life
    EXPECT_TRUE(p->particles().empty());
    EXPECT_FALSE(p->isPlaying());
}

TEST_F(ParticleSystemTest, EmitsAtItsRateWhilePlaying) {
    ParticleSystem* p = Add();
    p->burst = 0;
    p->rate = 60;
    p->duration = 1;
    p->lifetime = 10;
    Frames(31);  // Start, then half a second of Updates
    EXPECT_NEAR(static_cast<int>(p->particles().size()), 30, 1);
    Frames(60);
    EXPECT_NEAR(static_cast<int>(p->particles().size()), 60, 1);  // stopped after one second
}

TEST_F(ParticleSystemTest, NeverExceedsItsLimit) {
    ParticleSystem* p = Add();
    p->burst = 500;
    p->maxParticles = 64;
    Frames(1);
    EXPECT_EQ(p->particles().size(), 64u);
}

TEST_F(ParticleSystemTest, UsesItsOwnDrawsNotTheGames) {
    Random::Seed(7);
    const float expected = Random::value();
    Random::Seed(7);
    ParticleSystem* p = Add();
    p->burst = 50;
    Frames(3);
    EXPECT_EQ(Random::value(), expected);
    // The same seed makes the same particles.
    ParticleSystem* q = Add();
    q->burst = 50;
    Frames(1);
    p->Play();
    q->Play();
    ASSERT_EQ(p->particles().size(), q->particles().size());
    for (size_t i = 0; i < p->particles().size(); ++i)
        EXPECT_EQ(p->particles()[i].velocity, q->particles()[i].velocity);
}

TEST_F(ParticleSystemTest, StartsWithinTheSpreadAroundItsUpAxisAndFalls) {
    ParticleSystem* p = Add();
    p->burst = 100;
    p->spreadDegrees = 30;
    p->startRadius = 0;
    p->gravity = 0;
    p->drag = 0;
    Frames(1);
    for (const auto& particle : p->particles())
        EXPECT_LE(Angle(particle.velocity, vec3::up), 30.01f);
    p->gravity = 10;
    const float before = p->particles()[0].velocity.y;
    p->Simulate(0.1f);
    EXPECT_NEAR(p->particles()[0].velocity.y, before - 1, 1e-4f);
}

TEST_F(ParticleSystemTest, SizeAndColourMoveFromStartToEndOverALife) {
    ParticleSystem* p = Add();
    p->startSize = 1;
    p->endSize = 0;
    p->startColor = {1, 1, 1, 1};
    p->endColor = {0, 0, 0, 0};
    ParticleSystem::Particle half;
    half.lifetime = 2;
    half.age = 1;
    EXPECT_FLOAT_EQ(p->SizeOf(half), 0.5f);
    EXPECT_FLOAT_EQ(p->ColorOf(half).a, 0.5f);
    half.age = 5;  // clamped at the end
    EXPECT_FLOAT_EQ(p->SizeOf(half), 0);
}

}  // namespace
}  // namespace dash
