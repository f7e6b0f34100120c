// The music, effect and voice players as heard through the mixer: the
// clips are constant ones, so that what an output receives says exactly
// which clip sounds and how loud.
#include <gtest/gtest.h>

#include <set>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/audio/BGMController.h"
#include "game/audio/QuarnVoice.h"
#include "game/audio/SoundController.h"
#include "game/match/SceneController.h"

namespace dash {
namespace {

/// Keeps the last frame an output received.
struct LastFrame : AudioOutput {
    std::vector<float> left;
    void Write(const float* interleaved, int frames) override {
        left.resize(frames);
        for (int i = 0; i < frames; ++i) left[i] = interleaved[2 * i];
    }
    float first() const { return left.empty() ? -1 : left.front(); }
    float last() const { return left.empty() ? -1 : left.back(); }
};

ClipRef Constant(const char* name, float value, float seconds) {
    return MakeClip(name, std::vector<float>(size_t(seconds * 1000), value), 1000);
}

/// The switcher with the music and effect players below it, and the voice
/// player, as the game's scenes hold them; the tracks are constant clips.
void BuildPlayers(Scene& s) {
    GameObject* switcher = s.CreateObject("SceneController");
    switcher->AddComponent<SceneController>();
    GameObject* music = s.CreateObject("BGMController", &switcher->transform());
    music->AddComponent<AudioSource>()->loop = true;
    auto* bgm = music->AddComponent<BGMController>();
    bgm->bgmMenu = Constant("menu", 0.75f, 4);
    bgm->bgmWin = Constant("win", 0.25f, 4);
    bgm->bgmLose = Constant("lose", 0.125f, 4);
    bgm->bgmPlay = {Constant("a", 0.5f, 4), Constant("b", 0.5f, 4), Constant("c", 0.5f, 4)};
    GameObject* effects = s.CreateObject("SoundController", &switcher->transform());
    effects->AddComponent<AudioSource>();
    effects->AddComponent<SoundController>();
    GameObject* voice = s.CreateObject("QuarnVoice");
    voice->AddComponent<AudioSource>();
    voice->AddComponent<QuarnVoice>()->clips = {
        Constant("ready", 0.1f, 1), Constant("fight", 0.2f, 0.5f), Constant("clear", 0.4f, 2),
        Constant("failed", 0.05f, 1)};
}

class AudioPlayersTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::Clear();
        AudioListener::SetVolume(1);
        SceneManager::RegisterBuilder("Players", BuildPlayers);
        SceneManager::RegisterBuilder("Quiet", BuildPlayers);
        SceneManager::LoadScene("Players");
        engine.ProcessLoads();
        bgm = BGMController::instance.Get();
        music = bgm->audioSource.Get();
        engine.System<AudioSystem>().SetOutput(&heard);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.RunFrame(1.0 / 60);
    }

    Engine engine;
    LastFrame heard;
    BGMController* bgm = nullptr;
    AudioSource* music = nullptr;
};

TEST_F(AudioPlayersTest, EachPlayRequestStartsOneOfThePlayTracksFromItsBeginning) {
    std::set<const AudioClip*> picked;
    for (int i = 0; i < 30; ++i) {
        bgm->PlayBGM(BGMController::Clip::Play);
        EXPECT_TRUE(music->isPlaying());
        EXPECT_EQ(music->time(), 0) << "from the beginning, also when picked again";
        picked.insert(music->clip.get());
        Frames(20);
        EXPECT_NEAR(music->time(), 20 / 60.0f, 1e-4f);
    }
    EXPECT_EQ(picked.size(), 3u) << "each track gets its turn";
    for (const AudioClip* c : picked)
        EXPECT_TRUE(c == bgm->bgmPlay[0].get() || c == bgm->bgmPlay[1].get() ||
                    c == bgm->bgmPlay[2].get());
}

TEST_F(AudioPlayersTest, WinCutsThePlayTrackOffAtOnce) {
    bgm->PlayBGM(BGMController::Clip::Play);
    Frames(30);
    EXPECT_FLOAT_EQ(heard.last(), 0.5f);
    bgm->PlayBGM(BGMController::Clip::Win);
    Frames(1);
    // No cross-fade: the first frame after holds the win track alone.
    EXPECT_FLOAT_EQ(heard.first(), 0.25f);
    EXPECT_FLOAT_EQ(heard.last(), 0.25f);
    EXPECT_EQ(music->clip, bgm->bgmWin);
}

TEST_F(AudioPlayersTest, TwoVoiceLinesRequestedCloseTogetherOverlap) {
    auto* voice = QuarnVoice::instance.Get();
    voice->Voice(QuarnVoice::Clip::Fight);
    Frames(6);
    voice->Voice(QuarnVoice::Clip::Clear);
    Frames(1);
    EXPECT_FLOAT_EQ(heard.last(), 0.2f + 0.4f);
    Frames(40);  // the first (half a second) has ended, the second rings on
    EXPECT_FLOAT_EQ(heard.last(), 0.4f);
    EXPECT_TRUE(Log::Lines().empty());
    voice->Voice(static_cast<QuarnVoice::Clip>(7));  // no such line: said, not played
    EXPECT_TRUE(Log::Contains("QuarnVoice: no voice line 7"));
}

TEST_F(AudioPlayersTest, MutedMusicStartsSilentAndIsHeardOnceUnmuted) {
    bgm->Mute(true);
    bgm->PlayBGM(BGMController::Clip::Lose);
    Frames(10);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FLOAT_EQ(heard.last(), 0);
    bgm->Mute(false);
    Frames(2);
    EXPECT_FLOAT_EQ(heard.last(), 0.125f);
    EXPECT_NEAR(music->time(), 12 / 60.0f, 1e-4f) << "it ran on while muted";
}

TEST_F(AudioPlayersTest, EffectPlayCutsWhatSoundsAndOneShotsGoOnTop) {
    SoundController* se = SoundController::instance.Get();
    se->PlayOneShot(Constant("toggle", 0.1f, 1));
    Frames(1);
    EXPECT_FLOAT_EQ(heard.last(), 0.1f);
    se->Play(Constant("start", 0.2f, 1));  // cuts the click still ringing
    Frames(1);
    EXPECT_FLOAT_EQ(heard.last(), 0.2f);
    se->PlayOneShot(Constant("toggle", 0.1f, 1));
    Frames(1);
    EXPECT_FLOAT_EQ(heard.last(), 0.1f + 0.2f);
    EXPECT_TRUE(se->audioSource->isPlaying());
}

// The switch's fade as it is heard: the old music falls in a straight line
// over the fade time while the new scene (here silent) runs.
TEST_F(AudioPlayersTest, OldMusicIsHeardFadingOutOverTwoSeconds) {
    bgm->PlayBGM(BGMController::Clip::Play);
    Frames(2);
    SceneController::instance->LoadScene("Quiet", 2);
    Frames(1);  // the switch happens at the end of this frame
    ASSERT_EQ(SceneManager::GetActiveScene()->name(), "Quiet");
    std::vector<float> levels;
    for (int i = 0; i < 125; ++i) {
        Frames(1);
        levels.push_back(heard.last());
    }
    for (int f : {0, 29, 59, 89}) EXPECT_NEAR(levels[f], 0.5f * (1 - (f + 1) / 120.0f), 0.01f) << f;
    EXPECT_EQ(levels[119], 0) << "silent after 120 frames";
}

}  // namespace
}  // namespace dash
