/*
 * Checks switching and reloading scenes: the load happens at the end of a frame, while the old
 * scene's switcher and music player live on until the fade and the last sound effect are over.
 * Each test loads the play scene, takes what it needs of the old scene, asks for the switch and
 * then counts frames. What may be destroyed on the way is held through a Handle, which turns false
 * once its object is gone. The last test covers the music player alone.
 */
#include "FieldFixture.h"
#include "engine/audio/Audio.h"
#include "game/audio/BGMController.h"
#include "game/audio/SoundController.h"
#include "game/match/SceneController.h"

namespace dash {
namespace {

using test::FieldTest;

TEST_F(FieldTest, FadeTimeIsHeldBetweenAHundredthAndFiveSeconds) {
    struct Case {
        float given, kept;
    };
    // Below the range, below zero, above the range and inside it: 0 and -3 become 0.01, 8 becomes
    // 5, and 2 stays as given.
    for (Case c : {Case{0, 0.01f}, Case{-3, 0.01f}, Case{8, 5}, Case{2, 2}}) {
        LoadField();
        SceneController* sc = SceneController::instance.Get();
        sc->LoadScene("Main", c.given);
        EXPECT_FLOAT_EQ(sc->fadeTime(), c.kept) << c.given;
        // The longest fade kept is 5 s, or 300 frames, so 400 outlast it before the next case
        // loads the field again.
        Frames(400);  // let the survivor finish
    }
}

TEST_F(FieldTest, OldMusicFadesLinearlyWhileTheNewSceneRuns) {
    LoadField();
    // A handle: the old player goes with the switcher right after the fade ends.
    Handle<AudioSource> music = BGMController::instance->audioSource.Get();
    float start = music->volume;
    // Taken before the switch, so that the test can still ask about this very object when the new
    // scene is running.
    Handle<GameObject> survivor = &SceneController::instance->gameObject();
    SceneController::instance->LoadScene("Main", 2);
    EXPECT_TRUE(Application::activityIndicatorShown());
    Frames(1);  // the load and the unload happen at this frame's end
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Main");
    EXPECT_NE(BGMController::instance->audioSource.Get(), music.Get());  // the new scene's player
    // With the frame above, 61 of the 120 frames have passed: 1 - 61/120 = 0.492 of the volume is
    // left, within the 0.02 allowed around one half.
    Frames(60);
    ASSERT_TRUE(music);
    EXPECT_NEAR(music->volume, start * 0.5f, start * 0.02f);
    EXPECT_TRUE(Application::activityIndicatorShown()) << "the title waits for the fade";
    Frames(59);  // 120 frames of 2 s fade: this one reaches 0
    ASSERT_TRUE(music);
    EXPECT_FLOAT_EQ(music->volume, 0);
    Frames(2);
    EXPECT_FALSE(survivor);  // the effect source was silent: gone right after the fade
    EXPECT_FALSE(music);
    EXPECT_FALSE(Application::activityIndicatorShown());
}

TEST_F(FieldTest, SurvivorWaitsForTheLastEffectToEnd) {
    LoadField();
    SoundController::instance->Play(MakeClip("click", 3.0f));
    Handle<GameObject> survivor = &SceneController::instance->gameObject();
    SceneController::instance->LoadScene("Field", 0.5f);
    Frames(60);
    EXPECT_TRUE(survivor);  // fade done after 0.5 s, the 3 s click still plays
    EXPECT_TRUE(Application::activityIndicatorShown());
    // 60 + 150 frames are 3.5 s, past the end of the 3 s click.
    Frames(150);
    EXPECT_FALSE(survivor);
}

TEST_F(FieldTest, ReloadReplacesThePlaySceneAndTheSceneOnTopOfIt) {
    SceneManager::RegisterBuilder("TestCity", [](Scene& s) { s.CreateObject("Street"); });
    LoadField();
    SceneManager::LoadScene("TestCity", LoadSceneMode::Additive);
    Frames(1);
    ASSERT_NE(Find("Street"), nullptr);
    SceneController::instance->Reload();
    Frames(1);
    EXPECT_EQ(Find("Street"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Field");
}

TEST_F(FieldTest, ReloadBuildsTheEditionsCityAfresh) {
    LoadField();
    Scene* city = SceneManager::GetSceneByName("Velda");
    ASSERT_NE(city, nullptr) << "the edition's city on top of the play scene";
    // A mark in the old city: the new one has the same scene name, so only a missing mark proves
    // that it was built again.
    city->CreateObject("LeftInTheOldCity");
    SceneController::instance->Reload();
    Frames(2);
    ASSERT_NE(SceneManager::GetSceneByName("Velda"), nullptr) << "loaded again by the new run";
    EXPECT_EQ(Find("LeftInTheOldCity"), nullptr);
    int cities = 0;
    // Counts by name, because GetSceneByName would also succeed with two copies loaded.
    for (Scene* s : SceneManager::loadedScenes()) cities += s->name() == "Velda";
    EXPECT_EQ(cities, 1);
}

TEST_F(FieldTest, SwitchToAnUnknownSceneChangesNothing) {
    LoadField();
    // Plain pointers serve here, since the refused switch must leave all these objects alive.
    SceneController* sc = SceneController::instance.Get();
    Scene* field = SceneManager::GetActiveScene();
    AudioSource* music = BGMController::instance->audioSource.Get();
    const float volume = music->volume;
    sc->LoadScene("Nowhere", 0.5f);
    EXPECT_TRUE(Log::Contains("Nowhere"));
    EXPECT_FALSE(Application::activityIndicatorShown());
    Frames(60);
    EXPECT_FALSE(Application::activityIndicatorShown());
    EXPECT_EQ(SceneManager::GetActiveScene(), field);
    EXPECT_EQ(SceneController::instance.Get(), sc);
    EXPECT_EQ(sc->gameObject().scene(), field) << "kept out of the survivors";
    // The refused call must not store its 0.5 either.
    EXPECT_FLOAT_EQ(sc->fadeTime(), 2.0f);
    EXPECT_FLOAT_EQ(music->volume, volume);
}

TEST_F(FieldTest, SwitchThatUnloadsSeveralScenesFadesTheMusicOnce) {
    LoadField();
    // With one scene loaded the test would prove nothing: the fault it guards against is a fade
    // applied once for each unloaded scene.
    ASSERT_GE(SceneManager::loadedScenes().size(), 2u) << "the Field scene and its city";
    AudioSource* music = BGMController::instance->audioSource.Get();
    const float start = music->volume;
    ASSERT_GT(start, 0);
    SceneController::instance->LoadScene("Main", 0.5f);  // 30 frames
    // Every scene goes at the end of the first frame; the music loses a thirtieth of
    // its volume each frame from then on, as with a single scene.
    for (int frame = 1; frame < 30; ++frame) {
        Frames(1);
        EXPECT_NEAR(music->volume, start * (1 - frame / 30.0f), start * 0.005f) << frame;
    }
    Frames(1);
    EXPECT_FLOAT_EQ(music->volume, 0);
}

TEST_F(FieldTest, MusicRequestsCutTheCurrentTrack) {
    LoadField();
    BGMController* bgm = BGMController::instance.Get();
    AudioSource* source = bgm->audioSource.Get();
    ASSERT_TRUE(source->isPlaying());  // the run's play track
    bgm->PlayBGM(BGMController::Clip::Win);
    EXPECT_EQ(source->clip, bgm->bgmWin);
    // Muting must outlast a change of track: the clip becomes the losing one while the source
    // stays silent.
    bgm->Mute(true);
    bgm->PlayBGM(BGMController::Clip::Lose);
    EXPECT_TRUE(source->mute);
    EXPECT_EQ(source->clip, bgm->bgmLose);
}

}  // namespace
}  // namespace dash
