// Footsteps from the animation's foot contacts and one landing sound per
// landing. Each case leaves only the clip it counts set, so the audio
// source's one-shot count is that clip's count.
#include "RunnerFixture.h"
#include "game/player/FootSound.h"

namespace dash {
namespace {

using test::RunnerTest;

class FootSoundTest : public RunnerTest {
protected:
    /// A runner whose one audible clip is the landing (or, with `steps`, the footstep).
    GameObject* Runner(const Vector3& at, bool steps = false) {
        GameObject* r = AddRunner(at);
        FootSound* feet = r->GetComponent<FootSound>();
        if (steps)
            feet->clipFootLanding = nullptr;
        else
            feet->clipFootstep = nullptr;
        Motor(r).seJump = nullptr;
        return r;
    }
    static int Sounds(GameObject* r) { return r->GetComponent<AudioSource>()->oneShotCount(); }
};

TEST_F(FootSoundTest, OneLandingSoundPerJumpInTheFirstFrameBackOnTheGround) {
    GameObject* r = Runner({});
    Frames(60);
    ASSERT_EQ(Sounds(r), 0);  // starting on the ground makes no sound
    for (int jump = 1; jump <= 2; ++jump) {
        Driver(r).jump = true;  // straight up
        bool wasAirborne = false;
        int landedFrame = -1, soundFrame = -1;
        for (int frame = 0; frame < 400; ++frame) {
            int before = Sounds(r);
            Frames(1);
            if (!Motor(r).onGround) wasAirborne = true;
            if (wasAirborne && Motor(r).onGround && landedFrame < 0) landedFrame = frame;
            if (Sounds(r) > before && soundFrame < 0) soundFrame = frame;
        }
        ASSERT_TRUE(wasAirborne) << jump;
        ASSERT_GE(landedFrame, 0) << jump;
        EXPECT_EQ(soundFrame, landedFrame) << jump;
        EXPECT_EQ(Sounds(r), jump);
    }
}

TEST_F(FootSoundTest, RunnerThatStartsInTheAirLandsWithOneSound) {
    GameObject* r = Runner({0, 6, 0});
    Frames(120);
    EXPECT_TRUE(Motor(r).onGround);
    EXPECT_EQ(Sounds(r), 1);
}

TEST_F(FootSoundTest, WithoutThePlayerTagOrAMotorOnlyFootstepsPlay) {
    GameObject* untagged = Runner({-5, 6, 0});
    untagged->tag = "Untagged";
    GameObject* walker = CreateGameObject("walker");
    walker->tag = "Player";
    walker->AddComponent<AudioSource>();
    auto* feet = walker->AddComponent<FootSound>();
    feet->clipFootstep = MakeClip("step", 0.2f);
    feet->clipFootLanding = MakeClip("land", 0.2f);
    Frames(120);
    EXPECT_TRUE(Motor(untagged).onGround);
    EXPECT_EQ(Sounds(untagged), 0);
    EXPECT_EQ(Sounds(walker), 0);
    feet->PlaySoundFootStep();
    EXPECT_EQ(Sounds(walker), 1);
}

TEST_F(FootSoundTest, FootstepsFollowTheRunAndPlayInTheAirWhenCalled) {
    GameObject* r = Runner({}, true);
    Driver(r).move = {0, 0, 1};
    Frames(60);  // up to speed
    int before = Sounds(r);
    Frames(7 * 60);  // ten run strides of 0.7 s, two contacts each
    EXPECT_NEAR(Sounds(r) - before, 20, 1);

    r->transform().SetPosition({0, 8, 0});
    Frames(3);
    ASSERT_FALSE(Motor(r).onGround);
    before = Sounds(r);
    EXPECT_TRUE(r->SendMessage("PlaySoundFootStep"));
    EXPECT_EQ(Sounds(r) - before, 1);
    EXPECT_FALSE(r->SendMessage("PlaySoundFootstep"));  // names are exact
    EXPECT_EQ(Sounds(r) - before, 1);
}

}  // namespace
}  // namespace dash
