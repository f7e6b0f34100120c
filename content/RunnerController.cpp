/*
 * Describes the runner's animation as plain data and turns it into one controller. Each state
 * function fills poses, wraps them in clips and returns a state; RunnerDef joins these states with
 * the parameters and transitions, and RunnerController creates the controller from the result.
 * States, parameters and transitions refer to each other by string, so a renamed state or
 * parameter has to change wherever its name is repeated.
 */
#include "content/RunnerController.h"

namespace dash {

namespace {

using Type = AnimatorParameterType;
using Mode = ConditionMode;

constexpr const char* kFootStep = "PlaySoundFootStep";

// Leaves the clip without events; footsteps come only from clips made through Gait.
AnimationClipDef Clip(const char* name, float length, float rootSpeed, const ClipPose& pose,
                      bool loop = true) {
    AnimationClipDef c;
    c.name = name;
    c.length = length;
    c.loop = loop;
    c.rootSpeed = rootSpeed;
    c.pose = pose;
    return c;
}

/// A gait's clip with a foot contact where each leg reaches its forward
/// peak (the left at a quarter of the cycle, the right at three quarters).
AnimationClipDef Gait(const char* name, float length, float rootSpeed, const ClipPose& pose,
                      bool loop = true) {
    AnimationClipDef c = Clip(name, length, rootSpeed, pose, loop);
    // Event times are fractions of the cycle, not seconds: in the 1.1 second walk the steps fall
    // at 0.275 and 0.825 seconds, and they keep to the legs if the length changes.
    c.events = {{0.25f, kFootStep, {}}, {0.75f, kFootStep, {}}};
    return c;
}

AnimatorStateDef Grounded() {
    ClipPose idle;
    idle.elbowBend = 8;
    idle.hipsBob = 0.01f;  // breathing

    ClipPose walk;
    walk.legSwing = 25;
    walk.kneeSwing = 25;
    walk.armSwing = 15;
    walk.elbowBend = 12;
    walk.hipsBob = 0.02f;

    ClipPose run;
    run.spineLean = 12;
    run.legSwing = 45;
    run.kneeBend = 10;
    run.kneeSwing = 70;
    run.armSwing = 40;
    run.elbowBend = 80;
    run.hipsBob = 0.05f;

    ClipPose crouch;
    crouch.spineLean = 25;
    crouch.kneeBend = 70;
    crouch.hipsDrop = 0.35f;
    crouch.elbowBend = 30;
    // Starts as a copy of the still crouch, so lean, knee bend and hip drop match and blending
    // between the two changes only the limbs' swing.
    ClipPose crouchWalk = crouch;
    crouchWalk.legSwing = 20;
    crouchWalk.kneeSwing = 20;
    crouchWalk.armSwing = 10;

    AnimatorStateDef s{"Grounded", {}};
    s.motion.blendParameter = "Forward";
    // The number before each clip is its place on "Forward", in rising order: 0.75 lies halfway
    // between walk and run.
    s.motion.clips = {{0, Clip("Idle", 2.0f, 0, idle)},
                      {0.5f, Gait("Walk", 1.1f, kRunnerWalkSpeed, walk)},
                      {1, Gait("Run", 0.7f, kRunnerRunSpeed, run)}};
    s.motion.altBool = "Crouch";
    // Crouched there are only two clips, so the walk sits at 1 instead of 0.5 and full "Forward"
    // means 2 units per second, not the run's 5.5.
    s.motion.altClips = {{0, Clip("CrouchIdle", 2.0f, 0, crouch)},
                         {1, Gait("CrouchWalk", 1.2f, 2.0f, crouchWalk)}};
    s.motion.turnParameter = "Turn";
    s.motion.turnDegreesPerSecond = 90;
    return s;
}

AnimatorStateDef Airborne() {
    // Unmirrored the left leg leads; a negative "JumpLeg" puts the right one forward.
    ClipPose rising;
    rising.legLead = 40;
    rising.kneeBend = 70;
    rising.armForward = 25;
    rising.elbowBend = 40;
    ClipPose apex;
    apex.legLead = 30;
    apex.kneeBend = 40;
    apex.armRaise = 30;
    apex.elbowBend = 30;
    ClipPose falling;
    falling.legLead = 15;
    falling.kneeBend = 15;
    falling.armRaise = 45;
    falling.elbowBend = 20;

    AnimatorStateDef s{"Airborne", {}};
    s.motion.blendParameter = "Jump";
    // Keyed by vertical speed, falling first: a "Jump" of 10 lies halfway between apex and rise.
    // The clips have a root speed of 0, so they add no travel of their own.
    s.motion.clips = {{-20, Clip("Fall", 1, 0, falling)},
                      {0, Clip("Apex", 1, 0, apex)},
                      {20, Clip("Rise", 1, 0, rising)}};
    s.motion.mirrorParameter = "JumpLeg";
    return s;
}

// Both clips share the arm pose and last 0.5 seconds, so the punch takes the same time at a stand
// and at a run. The running one is a gait and keeps its footsteps.
AnimatorStateDef Attack() {
    ClipPose stand;
    stand.spineLean = 10;
    stand.punch = 90;
    stand.elbowBend = 20;
    ClipPose run = stand;
    run.legSwing = 45;
    run.kneeSwing = 70;

    AnimatorStateDef s{"Attack", {}};
    // The punch keeps the runner's pace, so a knock-down does not stop it dead.
    s.motion.blendParameter = "Forward";
    s.motion.clips = {{0, Clip("Punch", 0.5f, 0, stand, false)},
                      {1, Gait("RunPunch", 0.5f, kRunnerRunSpeed, run, false)}};
    return s;
}

AnimatorStateDef Win() {
    ClipPose cheer;
    cheer.armRaise = 150;
    cheer.elbowBend = 20;
    cheer.headPitch = -15;
    cheer.hipsBob = 0.08f;
    AnimatorStateDef s{"Win", {}};
    // Loops for as long as the state lasts, unlike the slump of "Lose", which plays once.
    s.motion.clips = {{0, Clip("Cheer", 1.2f, 0, cheer)}};
    return s;
}

AnimatorStateDef Lose() {
    ClipPose slump;
    slump.spineLean = 50;
    slump.headPitch = 30;
    slump.kneeBend = 60;
    slump.hipsDrop = 0.4f;
    slump.armForward = -10;
    AnimatorStateDef s{"Lose", {}};
    s.motion.clips = {{0, Clip("Slump", 1.5f, 0, slump, false)}};
    return s;
}

AnimatorControllerDef RunnerDef() {
    AnimatorControllerDef d;
    d.name = "Runner";
    // "OnGround" starts at 1: with false, the transition from "Grounded" to "Airborne" would apply
    // before anything had reported the ground.
    d.parameters = {{"Forward", Type::Float}, {"Turn", Type::Float},   {"Jump", Type::Float},
                    {"JumpLeg", Type::Float}, {"Crouch", Type::Bool},  {"OnGround", Type::Bool, 1},
                    {"Win", Type::Trigger},   {"Lose", Type::Trigger}, {"Attack", Type::Trigger}};
    d.states = {Grounded(), Airborne(), Attack(), Win(), Lose()};
    d.defaultState = "Grounded";
    const AnimatorConditionDef onGround{Mode::If, "OnGround"};
    const AnimatorConditionDef inTheAir{Mode::IfNot, "OnGround"};
    // The end of a run wins over everything else; nothing leaves "Win" or "Lose".
    for (const char* from : {"Grounded", "Airborne", "Attack"}) {
        d.transitions.push_back({from, "Lose", {{Mode::If, "Lose"}}});
        d.transitions.push_back({from, "Win", {{Mode::If, "Win"}}});
    }
    // "Attack" can begin on the ground or in the air, but has no transition to itself, so a second
    // trigger does not restart a punch under way.
    d.transitions.push_back({"Grounded", "Attack", {{Mode::If, "Attack"}}});
    d.transitions.push_back({"Airborne", "Attack", {{Mode::If, "Attack"}}});
    d.transitions.push_back({"Grounded", "Airborne", {inTheAir}});
    d.transitions.push_back({"Airborne", "Grounded", {onGround}});
    // The trailing 1 holds the punch for one full cycle before it may end. The two conditions are
    // opposites, so one of them applies whenever that moment comes.
    d.transitions.push_back({"Attack", "Grounded", {onGround}, 1});
    d.transitions.push_back({"Attack", "Airborne", {inTheAir}, 1});
    return d;
}

}  // namespace

// Built on the first call and kept; later calls return the same controller, so a change to it
// would reach every runner.
AnimatorControllerRef RunnerController() {
    static const AnimatorControllerRef controller = AnimatorController::Create(RunnerDef());
    return controller;
}

}  // namespace dash
