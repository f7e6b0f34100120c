/*
 * Loads the play scene and steps it frame by frame through the start wait, the timed run, the win
 * or loss and the restart, checking the controller's state together with the labels and panels
 * that show it. A test that needs a running clock or counted points calls SkipStart first, since
 * both stand still during the wait. Restarting replaces the controller, so those tests hold a
 * Handle, which turns false once its object is gone, and read GameController::instance afresh.
 * Stored preferences, keys and input axes outlive a scene, so the tests that use them reset or
 * release them.
 */
#include "FieldFixture.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/input/VirtualInput.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "game/cameras/SimpleAutoCam.h"
#include "game/match/SceneController.h"
#include "game/player/SimpleJoystick.h"

namespace dash {
namespace {

using test::FieldTest;

TEST_F(FieldTest, ClockHoldsAtNinetySecondsDuringTheStartWait) {
    LoadField();
    EXPECT_EQ(Label("LabelTime"), "Time Left 1'30.0");
    EXPECT_EQ(Label("LabelScore"), "SCORE 00000000");
    EXPECT_EQ(Application::targetFrameRate(), 60);
    EXPECT_FLOAT_EQ(GameController::kStartWaitSeconds, 2.5f);  // the frame counts below follow it
    // The start sequence began in LoadField's frame; its wait ends kStartWaitFrames later.
    Frames(kStartWaitFrames - 1);
    // The two checks sit one frame apart, so a wait that is a single frame too short or too long
    // fails. The full 90 seconds are still left when play begins.
    EXPECT_FALSE(game().isPlaying);
    EXPECT_TRUE(hud().panelStart->activeSelf());
    EXPECT_FLOAT_EQ(game().TimeLeft(), 90);
    Frames(1);
    EXPECT_TRUE(game().isPlaying);
    EXPECT_FALSE(hud().panelStart->activeSelf());
}

TEST_F(FieldTest, PointsCountOnlyWhilePlaying) {
    LoadField();
    game().AddScore(500);  // start wait
    SkipStart();
    game().AddScore(1000);
    // Of the 2500 points offered only the middle 1000 count. The label pads the score to eight
    // digits.
    EXPECT_FLOAT_EQ(game().Score(), 1000);
    EXPECT_EQ(Label("LabelScore"), "SCORE 00001000");
    game().Lose();
    game().AddScore(1000);  // after the end, e.g. a late crystal
    EXPECT_FLOAT_EQ(game().Score(), 1000);
}

TEST_F(FieldTest, WholeRunIsWonWhenTheClockReachesZero) {
    LoadEmptyField();
    SkipStart();
    int frames = 0;
    // The bound of 6000 frames is 100 seconds, so a clock that never reaches zero fails the checks
    // below instead of looping forever.
    while (!game().Finished() && frames < 6000) {
        Frames(1);
        ++frames;
    }
    // 90 seconds at 60 frames each are 5400 frames. Two frames of slack allow for rounding as the
    // small steps add up.
    EXPECT_NEAR(frames, 90 * 60, 2);
    EXPECT_EQ(game().Result(), "Clear!!");
    EXPECT_FLOAT_EQ(game().TimeLeft(), 0);
    EXPECT_FALSE(game().isPlaying);
    EXPECT_EQ(Label("LabelTime"), "Time Left 0'00.0");
    EXPECT_EQ(Label("TextFinishMessage"), "Clear!!");
    EXPECT_EQ(game().Player()->GetComponent<Animator>()->TriggerCount("Win"), 1);
    EXPECT_TRUE(FindObjectOfType<SimpleAutoCam>()->m_LookFromFront);
}

TEST_F(FieldTest, FrameLongerThanTheTimeLeftWinsInThatFrameAtExactlyZero) {
    LoadEmptyField();
    SkipStart();
    while (game().TimeLeft() > 0.2f && !game().Finished()) Frames(1);
    // The run must still be on here, with at most 0.2 s left, or the long frame would prove
    // nothing.
    ASSERT_FALSE(game().Finished());
    Frames(1, 0.3);  // longer than the time left, shorter than the 1/3 s cap
    // Compared exactly, because the time is held at zero. Merely subtracting 0.3 s would leave
    // about -0.1, and the label would be made from a negative time.
    EXPECT_EQ(game().TimeLeft(), 0.0f);
    EXPECT_EQ(Label("LabelTime"), "Time Left 0'00.0");
    EXPECT_EQ(game().Result(), "Clear!!");
}

TEST_F(FieldTest, LoseEndsTheRunWithTheLossMessage) {
    LoadField();
    SkipStart();
    game().Lose();
    EXPECT_EQ(game().Result(), "Failed.");
    EXPECT_EQ(Label("TextFinishMessage"), "Failed.");
    EXPECT_EQ(game().Player()->GetComponent<Animator>()->TriggerCount("Lose"), 1);
    // Half a second of further frames would show in the time left if the clock were still running.
    float left = game().TimeLeft();
    Frames(30);
    EXPECT_FLOAT_EQ(game().TimeLeft(), left);  // the clock stopped
}

TEST_F(FieldTest, ChasersPlayAtLowVolumeOneFrameAfterTheEnd) {
    LoadField();
    SkipStart();
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 3; ++i) {
        GameObject* h = CreateGameObject("Hunter");
        h->tag = "Hunter";
        sources.push_back(h->AddComponent<AudioSource>());
    }
    game().Lose();
    // Lose itself leaves the volumes alone; the change comes with the next frame. It is made once
    // for the chasers present then, which is why the late one below stays at 1.
    for (auto* s : sources) EXPECT_FLOAT_EQ(s->volume, 1);
    Frames(1);
    for (auto* s : sources) EXPECT_FLOAT_EQ(s->volume, 0.1f);
    GameObject* late = CreateGameObject("Hunter");
    late->tag = "Hunter";
    auto* lateSource = late->AddComponent<AudioSource>();
    Frames(2);
    EXPECT_FLOAT_EQ(lateSource->volume, 1);  // later chasers keep their own volume
}

TEST_F(FieldTest, StoredTiltSetsTheChaseCameraTilt) {
    struct Case {
        const char* stored;  // nullptr: no key
        bool tilt;
    };
    // Only 0 and 1 are choices; anything else is read as the default 0 (tilt on).
    for (Case c : {Case{nullptr, true}, Case{"0", true}, Case{"1", false}, Case{"7", true},
                   Case{"-1", true}, Case{"not a number", true}}) {
        // Preferences survive a scene load, so the key of the previous case has to go before the
        // absent or new value is set.
        PlayerPrefs::DeleteAll();
        if (c.stored) PlayerPrefs::SetString("str_tilt", c.stored);
        // Cleared before loading, so that a message about the previous case's value is not counted
        // for this one.
        Log::Clear();
        LoadField();
        EXPECT_EQ(FindObjectOfType<SimpleAutoCam>()->m_UseTilt, c.tilt)
            << (c.stored ? c.stored : "absent");
        // A message naming the key is expected only for a stored value that is not a choice: "7"
        // is logged and read as tilt on, while "1" and an absent key stay silent.
        bool choice = c.stored && (std::string(c.stored) == "0" || std::string(c.stored) == "1");
        EXPECT_EQ(Log::Contains("str_tilt"), c.stored && !choice) << c.stored;
    }
}

TEST_F(FieldTest, StartPlacesTheRigAtTheRunnerFacingBack) {
    LoadField();
    Transform& rig = FindObjectOfType<SimpleAutoCam>()->transform();
    Transform& runner = game().Player()->transform();
    EXPECT_NEAR(glm::distance(rig.position(), runner.position()), 0, 1e-4f);
    // A dot product of -1 means the two forwards point in exactly opposite directions.
    EXPECT_NEAR(glm::dot(rig.forward(), runner.forward()), -1, 1e-4f);
}

TEST_F(FieldTest, EscapeDuringTheStartGoesToTheTitle) {
    // There is no SkipStart here, so the key has to work while isPlaying is still false.
    LoadField();
    Input::PressKey(Key::Escape);
    Frames(1);
    Input::ReleaseKey(Key::Escape);
    Frames(1);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Main");
}

TEST_F(FieldTest, HoldingRRestartsOnEveryFrameAlsoInTheNewScene) {
    LoadField();
    SkipStart();
    game().AddScore(300);
    Input::PressKey(Key::R);
    // A Handle rather than a plain pointer, since the controller is destroyed by the restart and
    // is asked about afterwards.
    Handle<GameController> first = GameController::instance;
    Frames(1);
    Handle<GameController> second = GameController::instance;
    EXPECT_FALSE(first);
    ASSERT_TRUE(second);
    // The 300 points of the first run are not carried over.
    EXPECT_FLOAT_EQ(second->Score(), 0);
    Frames(1);
    EXPECT_FALSE(second);  // restarted again while R is held
    Input::ReleaseKey(Key::R);
    Frames(2);
    // With the key up the restarts must end, so the controller found now has to outlive another
    // frame.
    Handle<GameController> settled = GameController::instance;
    Frames(1);
    EXPECT_TRUE(settled);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Field");
}

TEST_F(FieldTest, StartHandsBothStickAxesToThePlaySceneStick) {
    // The load is done by hand because LoadField also runs a frame. That leaves a gap after the
    // scene's objects exist and before the start sequence runs, in which the stale axis can take
    // the name.
    SceneManager::LoadScene("Field");
    engine.ProcessLoads();
    // Something registered after the stick (a leftover of another scene) holds the names.
    auto stale = std::make_shared<VirtualAxis>("Horizontal");
    stale->Update(0.7f);
    VirtualInput::RegisterVirtualAxis(stale);
    ASSERT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), 0.7f);
    Frames(1);
    // Reading 0 rather than 0.7 shows that the name now leads to the scene's own stick.
    EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), 0);
    SimpleJoystick* stick = FindObjectOfType<SimpleJoystick>();
    ASSERT_NE(stick, nullptr);
    EXPECT_EQ(stick->MovementRange, 120);  // half the base's 240 px

    Vector3 rest = stick->m_StartPos;
    UiInput::PointerDown({rest.x, rest.y});
    // Each axis is the offset divided by the range of 120 and limited on its own: 300 stops at 1,
    // and 60 gives 0.5. Limiting the length of the whole offset would make the vertical value much
    // smaller.
    UiInput::PointerMove({rest.x + 300, rest.y + 60});
    Frames(1);
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), 1);
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Vertical"), 0.5f);
    UiInput::PointerUp({rest.x + 300, rest.y + 60});
    Frames(1);
    EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), 0);
}

TEST_F(FieldTest, TappingTryAgainOnTheFinishPanelRestartsTheRun) {
    LoadField();
    ScreenRect r;
    GameObject* retry = nullptr;
    // The button sits on a panel that is still hidden, so the search has to take in inactive
    // objects. Returning false ends it at the first match.
    ForEachObject(
        [&](GameObject& o) {
            if (o.name == "ButtonRetry") retry = &o;
            return retry == nullptr;
        },
        true);
    ASSERT_NE(retry, nullptr);
    r = retry->GetComponent<RectTransform>()->screenRect();
    // Only this point is kept for the taps. The button itself belongs to the first scene and is
    // gone after the restart.
    Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
    auto tap = [&] {
        UiInput::PointerDown(centre);
        UiInput::PointerUp(centre);
        Frames(1);
    };
    Handle<GameController> first = GameController::instance;
    tap();  // the finish panel is hidden during the run: nothing happens
    EXPECT_TRUE(first);
    SkipStart();
    game().Lose();
    tap();  // the click restarts at this frame's end
    EXPECT_FALSE(first);
    ASSERT_TRUE(GameController::instance);
    EXPECT_FALSE(GameController::instance->Finished());
}

}  // namespace
}  // namespace dash
