// The mixer: what sources report, and what an output receives.
#include <cmath>

#include "ScopedEnvironment.h"
#include "TestScene.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSystem.h"

namespace dash {
namespace {

/// Keeps every frame the mixer writes.
struct Capture : AudioOutput {
    // Grows over all writes. Tests clear it just before the part they measure, so that index 0 is
    // the first frame of that part.
    std::vector<float> samples;  // interleaved L R
    void Write(const float* interleaved, int frames) override {
        // A frame is one left and right pair, so `frames` frames are twice as many floats.
        samples.insert(samples.end(), interleaved, interleaved + frames * 2);
    }
    // at() throws past the end, so a mixer that wrote too little fails the test instead of giving
    // a stray value.
    float Left(size_t frame) const { return samples.at(frame * 2); }
    float Right(size_t frame) const { return samples.at(frame * 2 + 1); }
    size_t frames() const { return samples.size() / 2; }
};

// At 48000 Hz this is 800 output frames, the amount one 1/60 s step is expected to deliver.
constexpr int kFrame = AudioSystem::kSampleRate / 60;  // output frames per 1/60 s frame

class AudioTest : public test::SceneTest {
protected:
    // The listener volume is static, so it is set to 1 before each test and again after it; a test
    // that lowers it would otherwise change the levels of the next.
    void SetUp() override {
        SceneTest::SetUp();
        AudioListener::SetVolume(1);
    }
    void TearDown() override { AudioListener::SetVolume(1); }

    // Each source gets a game object of its own, so destroying that object removes just this
    // source.
    AudioSource* Source(const char* name = "Source") {
        return SceneManager::GetActiveScene()->CreateObject(name)->AddComponent<AudioSource>();
    }
    /// A clip holding one value: what the mixer makes of it is easy to read.
    static ClipRef Constant(float value, float seconds, int rate = AudioSystem::kSampleRate) {
        // The sample count is seconds times rate: half a second at 48000 Hz is 24000 samples of
        // `value`.
        return MakeClip("constant", std::vector<float>(size_t(seconds * rate), value), rate);
    }
    AudioSystem& mixer() { return engine.System<AudioSystem>(); }
    // Only tests that read samples need this. The others check source state, which advances
    // without an output.
    void Listen() { mixer().SetOutput(&out); }

    Capture out;
};

TEST_F(AudioTest, SourcesAreSummedAndStereoChannelsKeptApart) {
    Listen();
    Source("A")->PlayOneShot(Constant(0.25f, 1));
    Source("B")->PlayOneShot(Constant(0.125f, 1));
    AudioSource* stereo = Source("C");
    stereo->clip = MakeClip("lr", {0.5f, -0.5f, 0.5f, -0.5f}, 2, 2);  // 2 Hz, 1 s
    stereo->Play();
    Frames(1);
    ASSERT_EQ(out.frames(), size_t(kFrame));
    // First, middle and last frame of the step. Left is 0.25 + 0.125 + 0.5 = 0.875 and right is
    // 0.25 + 0.125 - 0.5 = -0.125; the mono clips reach both sides.
    for (size_t f : {size_t(0), size_t(kFrame / 2), size_t(kFrame - 1)}) {
        EXPECT_FLOAT_EQ(out.Left(f), 0.25f + 0.125f + 0.5f) << f;
        EXPECT_FLOAT_EQ(out.Right(f), 0.25f + 0.125f - 0.5f) << f;
    }
}

TEST_F(AudioTest, ClipsAtOtherRatesAreResampledByTheirLength) {
    Listen();
    // 4 frames at 1 kHz: a ramp 0, 0.25, 0.5, 0.75 over 4 ms, i.e. 192 output frames.
    AudioSource* s = Source();
    s->clip = MakeClip("ramp", {0, 0.25f, 0.5f, 0.75f}, 1000);
    s->Play();
    Frames(1);
    EXPECT_FLOAT_EQ(out.Left(0), 0);
    // One source frame spans 48 output frames, so output frame 24 is source position 0.5, between
    // 0 and 0.25.
    EXPECT_FLOAT_EQ(out.Left(24), 0.125f);  // halfway between the first two
    EXPECT_FLOAT_EQ(out.Left(48), 0.25f);
    EXPECT_FLOAT_EQ(out.Left(144), 0.75f);
    // Source position 3.98 lies past the last sample. That sample is held to the end of the clip
    // instead of fading towards zero.
    EXPECT_FLOAT_EQ(out.Left(191), 0.75f);
    EXPECT_FLOAT_EQ(out.Left(192), 0) << "silent after the clip";
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, VolumeMuteAndMasterVolumeScaleWhatIsHeard) {
    Listen();
    struct Case {
        float volume;
        bool mute;
        float master;
        float heard;
    };
    // The clip's 0.5 is multiplied by source volume and master volume, so 0.5 and 0.5 give 0.125.
    // A source volume of 2 counts as 1, while -1 and NAN count as 0.
    for (Case c : {Case{1, false, 1, 0.5f}, Case{0.5f, false, 1, 0.25f},
                   Case{0.5f, false, 0.5f, 0.125f}, Case{1, true, 1, 0}, Case{2, false, 1, 0.5f},
                   Case{-1, false, 1, 0}, Case{NAN, false, 1, 0}}) {
        AudioSource* s = Source();
        s->volume = c.volume;
        s->mute = c.mute;
        AudioListener::SetVolume(c.master);
        s->clip = Constant(0.5f, 1);
        s->Play();
        out.samples.clear();
        Frames(1);
        // Read at the end of the step, where a gain ramp would be over.
        EXPECT_FLOAT_EQ(out.Left(kFrame - 1), c.heard) << c.volume << " " << c.mute << c.master;
        EXPECT_TRUE(s->isPlaying()) << "muted or quiet, the clip runs on";
        // The clip lasts a second, so a source left alive would be added to the next case's level.
        Destroy(&s->gameObject());
        Frames(1);
    }
}

TEST_F(AudioTest, VolumeChangeRampsOverOneFrame) {
    Listen();
    AudioSource* s = Source();
    s->clip = Constant(1, 2);
    s->Play();
    Frames(1);
    s->volume = 0;  // the fade's step
    out.samples.clear();
    Frames(1);
    // The gain falls in a line from 1 to 0 over the 800 frames, about 0.00125 a frame. The
    // tolerance allows two such steps, so it does not matter whether the ramp starts on the first
    // frame or just after it.
    EXPECT_NEAR(out.Left(0), 1, 2.0f / kFrame);
    EXPECT_NEAR(out.Left(kFrame / 2), 0.5f, 2.0f / kFrame);
    EXPECT_FLOAT_EQ(out.Left(kFrame - 1), 0);
}

TEST_F(AudioTest, MutedClipKeepsItsPlaceAndIsHeardThereAfterUnmute) {
    Listen();
    AudioSource* s = Source();
    // 0 for the first half second, 1 after it.
    std::vector<float> steps(AudioSystem::kSampleRate, 0.0f);
    // With one second of samples, the step from 0 to 1 sits at 0.5 s, before the point where the
    // sound is unmuted.
    std::fill(steps.begin() + AudioSystem::kSampleRate / 2, steps.end(), 1.0f);
    s->clip = MakeClip("step", steps, AudioSystem::kSampleRate);
    s->mute = true;
    s->Play();
    Frames(40);  // 0.67 s: inside the second half
    EXPECT_NEAR(s->time(), 40.0f / 60, 1e-4f);
    s->mute = false;
    out.samples.clear();
    // Two steps leave room for a ramp after unmuting. Hearing 1 shows that the position moved on
    // during the mute; a clip held at its start would still give 0.
    Frames(2);
    EXPECT_FLOAT_EQ(out.Left(out.frames() - 1), 1);
}

TEST_F(AudioTest, ClipPlaysForItsLengthThenStops) {
    AudioSource* s = Source();
    s->clip = Constant(0.1f, 0.5f);
    s->Play();
    int frames = 0;
    // The cap ends the loop if the clip never stops, so the test fails instead of hanging.
    while (s->isPlaying() && frames < 1000) {
        Frames(1);
        ++frames;
    }
    // 0.5 s at 60 steps a second is 30 steps. The source stops within the step that reaches the
    // end, and its time goes back to 0.
    EXPECT_EQ(frames, 30);
    EXPECT_EQ(s->time(), 0);
}

TEST_F(AudioTest, LoopingClipWrapsUntilStopped) {
    Listen();
    AudioSource* s = Source();
    s->clip = MakeClip("ramp", {0, 0.5f}, 2);  // 1 s
    s->loop = true;
    s->Play();
    Frames(90);  // 1.5 s
    EXPECT_TRUE(s->isPlaying());
    // 1.5 s into a 1 s clip leaves 0.5 s after the wrap.
    EXPECT_NEAR(s->time(), 0.5f, 1e-4f);
    // Ten output frames into the second pass, the ramp has risen to only about 0.0002: above zero,
    // so it is playing, yet far below the 0.5 of the clip's end.
    EXPECT_GT(out.Left(AudioSystem::kSampleRate + 10), 0) << "heard again after the wrap";
    EXPECT_LT(out.Left(AudioSystem::kSampleRate + 10), 0.01f) << "from its beginning";
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    out.samples.clear();
    Frames(1);
    EXPECT_FLOAT_EQ(out.Left(kFrame - 1), 0);
}

TEST_F(AudioTest, OneShotsOverlapAndAreNotCountedAsPlaying) {
    Listen();
    AudioSource* s = Source();
    ClipRef shot = Constant(0.25f, 0.5f);
    s->PlayOneShot(shot);
    Frames(15);
    // 15 steps are 0.25 s, so the first shot is halfway through. The second has a volume scale of
    // 0.5 and adds 0.125 to the first one's 0.25.
    s->PlayOneShot(shot, 0.5f);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->oneShotsPlaying(), 2);
    out.samples.clear();
    Frames(1);
    EXPECT_FLOAT_EQ(out.Left(kFrame - 1), 0.25f + 0.125f);
    // The first shot is now 31 steps old and lasts 30, while the second is at 16. Another 15 steps
    // take the second to 31.
    Frames(15);  // the first has ended
    EXPECT_EQ(s->oneShotsPlaying(), 1);
    Frames(15);
    EXPECT_EQ(s->oneShotsPlaying(), 0);
    // Counts shots started, not shots still sounding, so it stays at 2 after both have ended.
    EXPECT_EQ(s->oneShotCount(), 2);

    // A Play clip beside one-shots: only it is counted, and Stop ends them all.
    s->clip = Constant(0.1f, 5);
    s->Play();
    s->PlayOneShot(shot);
    EXPECT_TRUE(s->isPlaying());
    s->Stop();
    EXPECT_EQ(s->oneShotsPlaying(), 0);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, OneShotsBeyondTheLimitReplaceTheOldest) {
    AudioSource* s = Source();
    for (int i = 0; i < AudioSource::kMaxOneShots + 3; ++i) {
        // The lengths grow with `i`, so the shots differ and the earliest would also be the first
        // to finish by itself.
        s->PlayOneShot(Constant(0.01f, 1.0f + 0.1f * i));
        Frames(1);
    }
    EXPECT_EQ(s->oneShotsPlaying(), AudioSource::kMaxOneShots);
    // The total includes the three shots that were pushed out.
    EXPECT_EQ(s->oneShotCount(), AudioSource::kMaxOneShots + 3);
}

TEST_F(AudioTest, PlayRestartsAndSilentOrMissingClipsDoNotPlay) {
    AudioSource* s = Source();
    s->Play();  // no clip
    EXPECT_FALSE(s->isPlaying());
    s->clip = Constant(0.1f, 1);
    s->Play();
    Frames(30);
    s->Play();
    EXPECT_FLOAT_EQ(s->time(), 0);
    // 45 steps after the restart is 0.75 s of a 1 s clip. Counted from the first start it would be
    // 1.25 s, and the clip would be over.
    Frames(45);
    EXPECT_TRUE(s->isPlaying()) << "1 s from the restart, not from the first start";
    s->clip = MakeClip("nothing", 0);
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    s->clip = MakeClip("quiet", 0.5f);  // a silent stand-in still runs for its length
    s->Play();
    // The clip lasts 30 steps, so it is still playing after 29 and stops on the next.
    Frames(29);
    EXPECT_TRUE(s->isPlaying());
    Frames(1);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, InactiveSourceStopsAndRefusesToPlay) {
    AudioSource* s = Source();
    s->clip = Constant(0.1f, 5);
    s->Play();
    s->PlayOneShot(Constant(0.1f, 5));
    // Deactivation ends the clip and the one-shots at once, with no step in between. Until the
    // object is active again, both play calls have no effect.
    s->gameObject().SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->oneShotsPlaying(), 0);
    s->Play();
    s->PlayOneShot(s->clip);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->oneShotsPlaying(), 0);
    s->gameObject().SetActive(true);
    s->Play();
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioTest, DestroyedSourceLeavesTheMixer) {
    AudioSource* s = Source();
    s->clip = Constant(0.1f, 5);
    s->Play();
    EXPECT_EQ(mixer().sourceCount(), 1);
    Destroy(&s->gameObject());
    // Steps have to run before the mixer is checked, since the source is dropped in the course of
    // them.
    Frames(2);
    EXPECT_EQ(mixer().sourceCount(), 0);
}

TEST_F(AudioTest, MixerClockFollowsRealFrameTimeAndALongFrameMixesOnlyItsEnd) {
    Listen();
    AudioSource* s = Source();
    s->clip = Constant(0.5f, 3);
    s->Play();
    Frames(60);
    EXPECT_EQ(mixer().mixedFrames(), AudioSystem::kSampleRate);
    EXPECT_EQ(out.frames(), size_t(AudioSystem::kSampleRate));
    out.samples.clear();
    // Output for this step is capped at kMaxMixFrames, but the clip moves on by the full second: 1
    // s from the 60 steps plus 1 s gives 2.
    Frames(1, 1.0);  // a stall of a second
    EXPECT_EQ(out.frames(), size_t(AudioSystem::kMaxMixFrames));
    EXPECT_NEAR(s->time(), 2.0f, 1e-4f) << "the clip advanced by all of it";
}

// Without a sound card the device opens SDL's dummy driver, says so once,
// and the sources report exactly what they report with no device at all.
TEST_F(AudioTest, NoSoundDeviceFallsBackToTheDummyDriverAndChangesNoState) {
    // Plays the same script with or without a device and records the state after each step. 40
    // steps cover the end of the 0.5 s clip at step 30, with a one-shot started on the way at step
    // 10.
    auto run = [this](bool device) {
        std::vector<std::pair<bool, float>> states;
        AudioSystem& m = mixer();
        if (device) {
            EXPECT_TRUE(m.OpenDevice());
        }
        AudioSource* s = Source(device ? "WithDevice" : "WithoutDevice");
        s->clip = Constant(0.2f, 0.5f);
        s->Play();
        for (int i = 0; i < 40; ++i) {
            if (i == 10) s->PlayOneShot(s->clip);
            Frames(1);
            states.emplace_back(s->isPlaying(), s->time());
        }
        // Removed so that the second run starts without a source from the first.
        Destroy(&s->gameObject());
        Frames(1);
        return states;
    };
    // The run without a device comes first, because an opened device stays open until CloseDevice.
    std::vector<std::pair<bool, float>> without = run(false);
    test::ScopedEnvironment env;
    // SDL takes its audio driver from this variable, and an unknown name makes the normal opening
    // fail even on a machine with a sound card.
    env.Set("SDL_AUDIODRIVER", "no-such-driver");
    std::vector<std::pair<bool, float>> with = run(true);
    EXPECT_EQ(mixer().deviceDriver(), "dummy");
    int lines = 0;
    for (const std::string& line : Log::Lines())
        if (line.find("no sound device") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
    // An exact comparison, floats included: playback time must come from the steps and not from
    // the device.
    EXPECT_EQ(with, without);
    mixer().CloseDevice();
    EXPECT_EQ(mixer().deviceDriver(), "");
}

}  // namespace
}  // namespace dash
