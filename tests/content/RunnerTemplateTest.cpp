// The runner's template and the runner in the four real cities: what the
// object carries, the ground ray finding every kind of city surface, and
// the runner's measured top speed and jump.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string_view>

#include "content/RunnerController.h"
#include "content/RunnerTemplate.h"
#include "content/cities/CityScene.h"
#include "content/cities/CityStyles.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "game/player/PlayerCharacter.h"
#include "game/player/PlayerUserControl.h"
#include "game/world/AppChanger.h"

namespace dash {
namespace {

using Kind = CityPiece::Kind;

/// Hands a move to the motor every physics step, as the player input does.
class Driver : public Component {
public:
    Vector3 move{0, 0, 0};
    // A request for a single jump. The next physics step hands it to the motor and clears it.
    bool jump = false;
    /// It stands in for the player input, which it switches off.
    void Start() override {
        // The check lets the driver also work on an object without that component.
        if (auto* input = gameObject().GetComponent<PlayerUserControl>()) input->SetEnabled(false);
    }
    // The last argument is a point 100 units along the move. With no move it is the runner's own
    // position.
    void FixedUpdate() override {
        gameObject().GetComponent<PlayerCharacter>()->Move(move, false, jump,
                                                           transform().position() + move * 100.0f);
        // Without this the motor would be asked to jump again at each following physics step, also
        // right after landing.
        jump = false;
    }
};

class RunnerTemplateTest : public ::testing::Test {
protected:
    // System<T>() is called here for its effect, and the returned references are dropped. The
    // scenes are registered before any Load, which finds them by name.
    void SetUp() override {
        Log::Clear();
        engine.System<PhysicsSystem>();
        engine.System<AnimatorSystem>();
        RegisterCityScenes();
        SceneManager::RegisterBuilder("Empty", [](Scene&) {});
    }
    // The load has been carried out when this returns, so a test can create objects in the scene
    // straight away.
    void Load(const char* scene) {
        SceneManager::LoadScene(scene);
        engine.ProcessLoads();
    }
    // The frame time is fixed at 1/60 s, so Frames(60) is one second of game time however fast the
    // test itself runs.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.RunFrame(1.0 / 60);
    }
    Engine engine;
};

TEST_F(RunnerTemplateTest, CarriesOneBodyOneColliderAndTheRunnersParts) {
    Load("Empty");
    GameObject* r = Instantiate(*RunnerTemplate(), {}, kIdentity);
    EXPECT_EQ(r->tag, "Player");
    std::vector<Collider*> colliders;
    r->GetComponentsInChildren(colliders, true);
    // This has to stop the test on failure, because the next line reads the first element.
    ASSERT_EQ(colliders.size(), 1u);
    EXPECT_EQ(colliders[0]->kind(), Collider::Kind::Capsule);
    Rigidbody* body = r->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->mass, 1);
    // Comparing with the whole mask requires every bit of it to be set, where a test for non-zero
    // would accept just one. Further constraints are allowed.
    EXPECT_EQ(body->constraints & Rigidbody::FreezeRotation, Rigidbody::FreezeRotation);
    EXPECT_NE(r->GetComponent<AudioSource>(), nullptr);
    Animator* anim = r->GetComponent<Animator>();
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->runtimeAnimatorController(), RunnerController());
    auto* motor = r->GetComponent<PlayerCharacter>();
    ASSERT_NE(motor, nullptr);
    // The template and the city tests share this mask, so a ray that finds the ground in
    // RunnerInCityTest finds it for the motor too.
    EXPECT_EQ(motor->groundCheckMask, kRunnerGroundMask);
    // Comparing the two materials with each other also rules out that both are null.
    EXPECT_NE(motor->advancedSettings.zeroFrictionMaterial,
              motor->advancedSettings.highFrictionMaterial);

    Transform* look = r->transform().Find(kRunnerBodyName);
    ASSERT_NE(look, nullptr);
    // The material is compared by identity: the body has to carry the very object that
    // RunnerNormalMaterial returns, not an equal copy.
    EXPECT_EQ(look->gameObject().GetComponent<MeshRenderer>()->material, RunnerNormalMaterial());
    // If both were one material, swapping them would leave the runner looking the same.
    EXPECT_NE(RunnerPowerUpMaterial(), RunnerNormalMaterial());
    int hands = 0;
    for (Transform* child : r->transform().children())
        if (child->gameObject().CompareTag("PowerHand")) {
            // The hands are counted by tag among the direct children only. They have to exist in
            // the template but start switched off.
            ++hands;
            EXPECT_FALSE(child->gameObject().activeSelf()) << child->gameObject().name;
        }
    EXPECT_EQ(hands, 2);
}

// Runs each TEST_P once per city. The parameter serves as scene name, as key of the layout and as
// key of the edition, so all three have to agree.
class RunnerInCityTest : public RunnerTemplateTest,
                         public ::testing::WithParamInterface<const char*> {
protected:
    const CityLayout& city() const { return CityLayoutFor(GetParam()); }
};

TEST_P(RunnerInCityTest, GroundRayFindsEverySurfaceKind) {
    Load(GetParam());
    std::vector<Collider*> colliders = FindObjectsOfType<Collider>();
    ASSERT_FALSE(colliders.empty());
    // Bit n of the mask stands for layer n, so shifting right by the layer brings its bit to the
    // lowest place. A collider on a layer outside the mask would be ground the runner falls to but
    // never detects.
    for (Collider* c : colliders)
        EXPECT_TRUE((kRunnerGroundMask >> c->gameObject().layer) & 1) << c->name();

    // The motor's own ray, from just above the top of pieces of each kind.
    int kinds = 0;
    for (Kind kind : {Kind::Ground, Kind::Road, Kind::Building, Kind::Ramp, Kind::Stairs,
                      Kind::Bridge, Kind::Plaza}) {
        // At most 12 pieces of each kind are tried, which bounds the number of rays in a large
        // city.
        int tried = 0;
        for (const CityPiece& p : city().pieces) {
            if (p.kind != kind || tried == 12) continue;
            ++tried;
            // Half the height is measured along the piece's own up axis and then rotated. For a
            // tilted piece this gives the middle of its sloping top face, where adding to y alone
            // would miss it.
            Vector3 top = p.center + p.rotation * Vector3(0, 0.5f * p.size.y, 0);
            RaycastHit hit;
            // The lift puts the start of the ray just outside the surface, and the length is the
            // motor's own. A hit therefore means that a runner standing at this point counts as
            // grounded.
            EXPECT_TRUE(Physics::Raycast(top + Vector3(0, PlayerCharacter::kGroundRayLift, 0),
                                         -vec3::up, hit, PlayerCharacter::kGroundRayLength,
                                         kRunnerGroundMask, false))
                << CityPieceKindName(kind) << " at " << top.x << ", " << top.y << ", " << top.z;
        }
        // Adds one if the city has a piece of this kind, and nothing otherwise.
        kinds += tried > 0;
    }
    // A city may lack some of the seven kinds, but without this minimum the test could pass having
    // cast hardly any rays.
    EXPECT_GE(kinds, 5);
}

TEST_P(RunnerInCityTest, RunnerStandsAtTheEditionsStart) {
    Load(GetParam());
    // By the text of the key: the parameter is a literal of this file.
    auto edition = std::find_if(Editions().begin(), Editions().end(), [&](const Edition& x) {
        return std::string_view(x.key) == GetParam();
    });
    // The iterator is dereferenced next, so a missing edition has to end the test here.
    ASSERT_NE(edition, Editions().end());
    const Edition& e = *edition;
    GameObject* r =
        Instantiate(*RunnerTemplate(), e.runnerPosition, AngleAxis(e.runnerHeading, vec3::up));
    // The driver keeps its zero move, so the runner gets no input and any drift is the fault of
    // the start position or the physics.
    r->AddComponent<Driver>();
    Frames(120);
    auto* motor = r->GetComponent<PlayerCharacter>();
    EXPECT_TRUE(motor->onGround);
    EXPECT_NEAR(r->transform().position().x, e.runnerPosition.x, 0.05f);
    EXPECT_NEAR(r->transform().position().z, e.runnerPosition.z, 0.05f);
    // The start position may lie above the ground: in the two seconds the runner may sink by less
    // than 1.6 units, but may not be pushed up by more than 0.01.
    EXPECT_LT(r->transform().position().y, e.runnerPosition.y + 0.01f);
    EXPECT_GT(r->transform().position().y, e.runnerPosition.y - 1.6f);
}

// The runner's figures in a real city: its top speed on the road ahead of
// Velda's start, and a jump from standing and from a run.
TEST_F(RunnerTemplateTest, TopSpeedOnARoadAndJumpHeightInVelda) {
    Load("Velda");
    // The first edition has to be Velda's, because its position is used in the scene loaded above.
    const Edition& e = Editions()[0];
    // The identity rotation makes the runner face +z, the direction of the move below, so no time
    // is lost on turning. The edition's heading is not used.
    GameObject* r = Instantiate(*RunnerTemplate(), e.runnerPosition, kIdentity);
    auto* driver = r->AddComponent<Driver>();
    auto* motor = r->GetComponent<PlayerCharacter>();
    auto* body = r->GetComponent<Rigidbody>();
    Frames(60);
    // The height read next is the reference for the level road, so it only makes sense once the
    // runner stands.
    ASSERT_TRUE(motor->onGround);
    const float groundY = r->transform().position().y;

    driver->move = {0, 0, 1};
    float topSpeed = 0;
    // Four seconds at full input. The fastest single frame counts, and the vertical part is left
    // out so that small bumps do not add to it.
    for (int i = 0; i < 240; ++i) {
        Frames(1);
        Vector3 v = body->velocity();
        topSpeed = std::max(topSpeed, std::sqrt(v.x * v.x + v.z * v.z));
    }
    // Checks that the runner is still over a road at the end of the run. The ray starts 0.1 above
    // its origin so as not to begin on the surface itself.
    RaycastHit below;
    ASSERT_TRUE(Physics::Raycast(r->transform().position() + Vector3(0, 0.1f, 0), -vec3::up, below,
                                 1, kRunnerGroundMask, false));
    EXPECT_TRUE(below.collider->CompareTag("Road"));
    EXPECT_TRUE(motor->onGround);
    EXPECT_NEAR(topSpeed, kRunnerRunSpeed, 0.1f);
    EXPECT_NEAR(r->transform().position().y, groundY, 0.02f);  // the road is level

    // A standing jump: no move, straight up and back down.
    driver->move = {};
    // One second to come to rest, so that the first jump starts without speed.
    Frames(60);
    // Makes one jump with the given move held until landing, and returns the height gained and the
    // horizontal distance covered.
    auto jump = [&](Vector3 move) {
        Vector3 from = r->transform().position();
        driver->move = move;
        driver->jump = true;
        float peak = from.y;
        int airFrames = 0;
        // The request needs a physics step before the runner leaves the ground. Without these
        // frames the loop below could find it still grounded and end at once.
        Frames(2);
        // The limit of 600 frames, ten seconds, ends the loop for a runner that never lands. A
        // normal jump takes about 4.1 s.
        while (!motor->onGround && airFrames < 600) {
            Frames(1);
            ++airFrames;
            peak = std::max(peak, r->transform().position().y);
        }
        // Taken before the move is cleared and the runner comes to rest, so the distance does not
        // include the run-out after landing.
        Vector3 to = r->transform().position();
        driver->move = {};
        Frames(30);
        return std::pair{peak - from.y,
                         glm::distance(Vector3(from.x, 0, from.z), Vector3(to.x, 0, to.z))};
    };
    auto [standingHeight, standingCarry] = jump({});
    auto [runningHeight, runningCarry] = jump({0, 0, 1});
    std::cout << "Runner in Velda: top speed on a road " << topSpeed << " units/s; standing jump "
              << standingHeight << " up, " << standingCarry << " across; running jump "
              << runningHeight << " up, " << runningCarry << " across\n";
    EXPECT_TRUE(motor->onGround);
    // Jump power 40 against twice gravity: about 40.8 up, 4.1 s aloft, 24 across at 6 units/s.
    EXPECT_NEAR(standingHeight, 40.8f, 1.0f);
    EXPECT_LT(standingCarry, 0.5f);
    // A sideways move does not change the rise, so the height is the same as from standing: 40 x
    // 40 / (2 x 19.62) = 40.8, and the time aloft is 2 x 40 / 19.62 = 4.1 s.
    EXPECT_NEAR(runningHeight, 40.8f, 1.0f);
    EXPECT_NEAR(runningCarry, 24.5f, 1.5f);
}

// The last argument names each test after its city. These names become part of the test's name, so
// a city listed here may contain only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Editions, RunnerInCityTest,
                         ::testing::Values("Velda", "Torsk", "Mirelo", "Quenbry"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace dash
