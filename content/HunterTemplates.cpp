/*
 * Builds the two kinds of chaser and their two particle effects as object templates. Each template
 * pairs a name with a function that fills in the object it is handed, and is made on the first
 * call and shared by later ones. Both chasers start from BuildChaserBody, which attaches the one
 * controller from ChaserController, and then add their own scripts. HunterTemplate also uses the
 * mesh object that BuildChaserBody returns, and passes SparkTemplate on as its knock-down effect.
 */
#include "content/HunterTemplates.h"

#include "content/RadarMarks.h"
#include "content/figures/HumanFigure.h"
#include "content/sounds/SoundBank.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/chasers/Hunter.h"
#include "game/chasers/HunterAILeg.h"
#include "game/chasers/HunterInAir.h"
#include "game/chasers/HunterJumpSensor.h"
#include "game/chasers/HunterLeg.h"
#include "game/chasers/HunterStackChecker.h"
#include "game/chasers/KyleDead.h"
#include "game/chasers/KyleRed.h"
#include "game/chasers/legacy/KyleAILeg.h"
#include "game/chasers/legacy/KyleJumpSensor.h"
#include "game/chasers/legacy/KyleLeg.h"

namespace dash {

namespace {

// The navmesh lies up to one voxel (0.2) above the ground it was built from, and the
// agent holds the body there: the ground ray must reach that far below the feet with
// room to spare, or a walking chaser would read airborne now and then.
constexpr float kChaserGroundCheck = 0.45f;

// Allocates a new material on every call, so callers keep the result in a static; otherwise each
// chaser built would get its own copy. Changing a shared one recolours every body that uses it.
MaterialRef MakeMaterial(const char* name, Color color) {
    return std::make_shared<Material>(Material{name, color});
}

// Copies the pose into the clip, so callers can pass a temporary. A `rootSpeed` of 0 marks a clip
// that carries the body nowhere; of the chasers' clips only the walk has another value.
AnimationClipDef Clip(const char* name, float length, bool loop, float rootSpeed,
                      const ClipPose& pose) {
    AnimationClipDef clip;
    clip.name = name;
    clip.length = length;
    clip.loop = loop;
    clip.rootSpeed = rootSpeed;
    clip.pose = pose;
    return clip;
}

}  // namespace

// The lambda runs once, on the first call, and every chaser body then gets the same controller.
// Parameters, states and transitions refer to each other by text, so a renamed one has to change
// in each place that spells it; the compiler will not catch a mismatch.
AnimatorControllerRef ChaserController() {
    static const AnimatorControllerRef controller = [] {
        using P = AnimatorParameterType;
        AnimatorControllerDef def;
        def.name = "Chaser";
        // A chaser starts standing: "OnGround" is on until the motor says otherwise.
        def.parameters = {{"Forward", P::Float}, {"Turn", P::Float},       {"Jump", P::Float},
                          {"JumpLeg", P::Float}, {"OnGround", P::Bool, 1}, {"Death", P::Trigger}};
        // The walk's root speed matches the agent's 3.5: the older motor turns it into
        // velocity; the current one leaves the carrying to the agent.
        AnimationClipDef idle =
            Clip("Idle", 2.0f, true, 0, ClipPose{.armSwing = 3, .hipsBob = 0.01f});
        AnimationClipDef walk = Clip("Walk", 0.9f, true, 3.5f,
                                     ClipPose{.spineLean = 8,
                                              .legSwing = 30,
                                              .kneeSwing = 35,
                                              .armSwing = 25,
                                              .elbowBend = 20,
                                              .hipsBob = 0.04f});
        AnimationClipDef rise =
            Clip("Rise", 1, true, 0, ClipPose{.legLead = 25, .kneeBend = 40, .armRaise = 50});
        AnimationClipDef fall =
            Clip("Fall", 1, true, 0, ClipPose{.legLead = 10, .kneeBend = 20, .armRaise = 80});
        // Does not loop: the body goes down once and stays in the last pose.
        AnimationClipDef death = Clip("Death", 1.2f, false, 0,
                                      ClipPose{.spineLean = 70,
                                               .headPitch = 30,
                                               .kneeBend = 80,
                                               .armForward = 40,
                                               .hipsDrop = 0.6f});
        AnimatorStateDef grounded;
        grounded.name = "Grounded";
        grounded.motion.blendParameter = "Forward";
        // The numbers are positions on "Forward": 0 is pure idle, 1 pure walk, and 0.5 lies midway
        // between them.
        grounded.motion.clips = {{0, idle}, {1, walk}};
        grounded.motion.turnParameter = "Turn";
        grounded.motion.mirrorParameter = "JumpLeg";
        AnimatorStateDef airborne;
        airborne.name = "Airborne";
        airborne.motion.blendParameter = "Jump";
        // "Jump" picks the pose between -10 (fall) and 10 (rise), so 0 lies halfway between the
        // two. Keep the entries in ascending order, as in "Grounded".
        airborne.motion.clips = {{-10, fall}, {10, rise}};
        AnimatorStateDef dead;
        dead.name = "Death";
        dead.motion.clips = {{0, death}};
        def.states = {grounded, airborne, dead};
        def.defaultState = "Grounded";
        // The empty source name stands for any state, so death can interrupt both walking and
        // jumping. No transition leads out of "Death". The other two test the same flag in
        // opposite senses, so they can never both hold and flip the state back and forth.
        def.transitions = {
            {"", "Death", {{ConditionMode::If, "Death"}}},
            {"Grounded", "Airborne", {{ConditionMode::IfNot, "OnGround"}}},
            {"Airborne", "Grounded", {{ConditionMode::If, "OnGround"}}},
        };
        return AnimatorController::Create(std::move(def));
    }();
    return controller;
}

// Expects a fresh object: it adds components without looking for existing ones. The result is the
// child that holds the mesh, not `o` itself, and physics, agent and animator stay on `o`.
GameObject* BuildChaserBody(GameObject& o) {
    // Without friction a capsule pressed against a wall or another chaser slides along it instead
    // of catching.
    static const PhysicsMaterialRef slippery =
        std::make_shared<PhysicsMaterial>(PhysicsMaterial{0, 0});
    static const MaterialRef skin = MakeMaterial("Chaser", {0.24f, 0.26f, 0.3f, 1});
    auto* body = o.AddComponent<Rigidbody>();
    body->mass = 1;
    // Contacts would otherwise tip the upright capsule over.
    body->constraints = Rigidbody::FreezeRotation;
    // A chaser falls from its jumps at up to 60 units a second: swept, it cannot pass
    // through the ground.
    body->collisionDetectionMode = Rigidbody::CollisionDetectionMode::Continuous;
    auto* capsule = o.AddComponent<CapsuleCollider>();
    // Half the height, so the capsule spans 0 to 1.8 and the object's origin lies at the feet.
    // Change the height and this has to follow, or the body sinks or floats.
    capsule->center = {0, 0.9f, 0};
    capsule->radius = 0.35f;
    capsule->height = 1.8f;
    capsule->SetMaterial(slippery);
    o.AddComponent<Animator>()->SetController(ChaserController());
    o.AddComponent<AudioSource>();
    auto* agent = o.AddComponent<NavMeshAgent>();
    // Tied to the root speed of the "Walk" clip: change both together, or the feet slide over the
    // ground.
    agent->speed = 3.5f;
    agent->angularSpeed = 120;
    agent->acceleration = 8;
    // Wider than the capsule's 0.35 on purpose of spacing: two agents whose circles just touch
    // stand 1.0 apart, which leaves 0.3 between their capsules.
    agent->radius = 0.5f;
    agent->height = 1.8f;
    // Thirty of them walk the streets at once: the cheapest avoidance keeps them apart well
    // enough at walking speed.
    agent->obstacleAvoidanceType = NavMeshAgent::ObstacleAvoidanceType::Low;
    // Made by hand because MakeMaterial sets only name and colour, and the eyes also need an
    // emission to glow.
    static const MaterialRef eyes = [] {
        auto m = std::make_shared<Material>("ChaserEyes", Color{1, 0.6f, 0.1f, 1});
        m->emission = {1, 0.45f, 0.05f, 1};
        return m;
    }();
    // HunterTemplate looks for the MeshRenderer on this very object, so the figure's mesh has to
    // stay here and not move to a further child.
    GameObject* look = CreateGameObject("Body", &o.transform());
    AddHumanFigure(*look, skin, eyes);
    AddChaserRadarMark(o);
    return look;
}

TemplateRef HunterTemplate() {
    static const TemplateRef hunter = std::make_shared<ObjectTemplate>(ObjectTemplate{
        "Hunter", [](GameObject& o) {
            // Only handed to KyleRed below, together with the renderer; every hunter leaves this
            // function in the dark skin.
            static const MaterialRef red = MakeMaterial("ChaserRed", {0.85f, 0.1f, 0.1f, 1});
            o.tag = "Hunter";
            // `skin` is the mesh's object, not a material; it is needed again for the variant's
            // renderer.
            GameObject* skin = BuildChaserBody(o);
            auto* leg = o.AddComponent<HunterLeg>();
            leg->seJump = sounds::Jump();
            leg->m_GroundCheckDistance = kChaserGroundCheck;
            o.AddComponent<HunterAILeg>();
            o.AddComponent<Hunter>();
            // On the root: its ray starts half a unit up and ahead of the feet, just
            // outside the capsule, and meets walls between knee and hip height.
            o.AddComponent<HunterJumpSensor>();
            o.AddComponent<HunterInAir>();
            o.AddComponent<HunterStackChecker>();
            auto* dead = o.AddComponent<KyleDead>();
            dead->sparkPrefab = SparkTemplate();
            // Separate from the crackle, which the spark object carries and plays itself.
            dead->seSpark = sounds::KnockDown();
            auto* variant = o.AddComponent<KyleRed>();
            variant->materialRed = red;
            variant->kyleRenderer = skin->GetComponent<MeshRenderer>();
        }});
    return hunter;
}

// Shares the hunter's body but has no recovery, knock-down or red variant. The jump sound goes to
// the driver here, where the hunter gives it to the motor.
TemplateRef KyleTemplate() {
    static const TemplateRef kyle = std::make_shared<ObjectTemplate>(
        ObjectTemplate{"Kyle", [](GameObject& o) {
                           o.tag = "Kyle";
                           BuildChaserBody(o);
                           o.AddComponent<KyleLeg>()->m_GroundCheckDistance = kChaserGroundCheck;
                           o.AddComponent<KyleAILeg>()->clipJump = sounds::Jump();
                           GameObject* sensor = CreateGameObject("JumpSensor", &o.transform());
                           // With the size below, the box covers heights 0.4 to 1.0 and reaches
                           // from 0.35 to 0.85 ahead, so it begins exactly where the capsule's
                           // front ends. A larger capsule radius needs the sensor moved forward.
                           sensor->transform().SetLocalPosition({0, 0.7f, 0.6f});
                           auto* volume = sensor->AddComponent<BoxCollider>();
                           volume->size = {0.6f, 0.6f, 0.5f};
                           // A trigger reports overlaps without pushing. As a solid box it would
                           // act as part of the chaser's body and stop it short of the walls it
                           // should notice.
                           volume->SetTrigger(true);
                           sensor->AddComponent<KyleJumpSensor>();
                       }});
    return kyle;
}

// Both parts sit 0.9 below the origin, half a chaser's height, so the effect belongs at the middle
// of the body: placed 0.9 above the ground, it has its ring at ground level.
TemplateRef SpawnEffectTemplate() {
    static const TemplateRef effect = std::make_shared<ObjectTemplate>(
        ObjectTemplate{"SpawnEffect", [](GameObject& o) {
                           // A ring of light bursting out at the feet, and sparkles rising round
                           // the body.
                           GameObject* ring = CreateGameObject("Ring", &o.transform());
                           ring->transform().SetLocalPosition({0, -0.9f, 0});
                           auto* burst = ring->AddComponent<ParticleSystem>();
                           // All 48 particles leave at once. Gravity 0 keeps the ring from sinking
                           // while drag slows its spread, and the end colour's zero alpha fades it
                           // out within 0.7 seconds.
                           burst->burst = 48;
                           burst->spreadDegrees = 90;
                           burst->startSpeed = 3.5f;
                           burst->gravity = 0;
                           burst->drag = 2.5f;
                           burst->lifetime = 0.7f;
                           burst->startSize = 0.35f;
                           burst->startColor = {0.75f, 0.45f, 1, 1};
                           burst->endColor = {0.4f, 0.2f, 1, 0};
                           burst->seed = 11;
                           GameObject* column = CreateGameObject("Column", &o.transform());
                           column->transform().SetLocalPosition({0, -0.9f, 0});
                           auto* rise = column->AddComponent<ParticleSystem>();
                           // Steady emission instead of a burst: 45 a second for 1.5 seconds gives
                           // about 67 particles. The last live another 1.1, so the object has to
                           // stay for about 2.6 seconds or the column is cut off.
                           rise->burst = 0;
                           rise->rate = 45;
                           rise->duration = 1.5f;
                           rise->spreadDegrees = 12;
                           rise->startRadius = 0.5f;
                           rise->startSpeed = 2.2f;
                           rise->gravity = -0.5f;  // rises
                           rise->drag = 0.2f;
                           rise->lifetime = 1.1f;
                           rise->startSize = 0.22f;
                           rise->endSize = 0.04f;
                           rise->startColor = {0.8f, 0.6f, 1, 1};
                           rise->endColor = {0.5f, 0.3f, 1, 0};
                           rise->seed = 12;
                       }});
    return effect;
}

TemplateRef SparkTemplate() {
    static const TemplateRef spark = std::make_shared<ObjectTemplate>(
        ObjectTemplate{"Spark", [](GameObject& o) {
                           GameObject* flash = CreateGameObject("Flash", &o.transform());
                           auto* sparks = flash->AddComponent<ParticleSystem>();
                           sparks->burst = 70;
                           sparks->startSpeed = 6.5f;
                           // Positive, so the sparks arc downwards, unlike the spawn column's
                           // negative value.
                           sparks->gravity = 9;
                           sparks->drag = 1.2f;
                           sparks->lifetime = 0.6f;
                           sparks->startSize = 0.18f;
                           sparks->endSize = 0.04f;
                           sparks->startColor = {1, 0.95f, 0.6f, 1};
                           sparks->endColor = {1, 0.4f, 0.05f, 0};
                           sparks->seed = 21;
                           auto* crackle = o.AddComponent<AudioSource>();
                           crackle->clip = sounds::Spark();
                           // Starts the sound as the object appears, so whoever places the effect
                           // needs no call to play it.
                           crackle->playOnAwake = true;
                       }});
    return spark;
}

}  // namespace dash
