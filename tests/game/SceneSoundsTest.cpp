// Every clip the game's scenes and templates hand their components is a made
// one (samples, not a silent stand-in), the voice lines included.
#include "FieldFixture.h"
#include "content/HunterTemplates.h"
#include "engine/audio/Audio.h"
#include "game/audio/BGMController.h"
#include "game/audio/QuarnVoice.h"
#include "game/cameras/CameraController.h"
#include "game/chasers/HunterLeg.h"
#include "game/chasers/KyleDead.h"
#include "game/chasers/legacy/KyleAILeg.h"
#include "game/match/MenuController.h"
#include "game/player/FootSound.h"
#include "game/player/PlayerCharacter.h"
#include "game/player/PlayerPowerUp.h"

namespace dash {
namespace {

using test::FieldTest;

// The null check returns from this helper alone, before the clip is read; the calling test goes on
// and reports its other clips too.
void ExpectMade(const ClipRef& clip, const char* what) {
    ASSERT_NE(clip, nullptr) << what;
    EXPECT_FALSE(clip->samples.empty()) << what << " (" << clip->name << ") is silent";
    EXPECT_GT(clip->length, 0) << what;
}

void ExpectMusic(const BGMController& bgm) {
    ExpectMade(bgm.bgmLoading, "bgmLoading");
    ExpectMade(bgm.bgmMenu, "bgmMenu");
    ExpectMade(bgm.bgmWin, "bgmWin");
    ExpectMade(bgm.bgmLose, "bgmLose");
    // The loop below would pass on an empty list, so the number of play tracks is checked first.
    EXPECT_GE(bgm.bgmPlay.size(), 3u);
    for (const ClipRef& c : bgm.bgmPlay) ExpectMade(c, "bgmPlay");
}

TEST_F(FieldTest, EveryClipOfThePlaySceneAndItsTemplatesIsMade) {
    LoadField();
    ExpectMusic(*BGMController::instance.Get());
    ExpectMade(game().clipReload, "clipReload");
    ExpectMade(game().clipBackToMenu, "clipBackToMenu");
    const QuarnVoice& voice = *QuarnVoice::instance.Get();
    // An exact count, so that a dropped line is noticed and not just a silent one.
    ASSERT_EQ(voice.clips.size(), 4u);
    for (const ClipRef& c : voice.clips) ExpectMade(c, "voice line");
    GameObject* runner = game().Player();
    ExpectMade(runner->GetComponent<PlayerCharacter>()->seJump, "runner seJump");
    ExpectMade(runner->GetComponent<FootSound>()->clipFootstep, "clipFootstep");
    ExpectMade(runner->GetComponent<FootSound>()->clipFootLanding, "clipFootLanding");
    ExpectMade(runner->GetComponent<PlayerPowerUp>()->clipPowerUp, "clipPowerUp");
    ExpectMade(FindObjectOfType<CameraController>()->clipClick, "clipClick");

    // Any one chaser of the scene will do as a sample; the null check ends the test, because the
    // lines below read its components.
    GameObject* hunter = FindWithTag("Hunter");
    ASSERT_NE(hunter, nullptr);
    ExpectMade(hunter->GetComponent<HunterLeg>()->seJump, "chaser seJump");
    auto* dead = hunter->GetComponent<KyleDead>();
    ExpectMade(dead->seSpark, "seSpark");
    // The crackle belongs to the spark, not to the chaser, so a spark is made to get at its
    // AudioSource and to see whether it starts playing without being told.
    GameObject* spark = Instantiate(*dead->sparkPrefab, {0, 0, 0}, {1, 0, 0, 0});
    AudioSource* crackle = spark->GetComponent<AudioSource>();
    ASSERT_NE(crackle, nullptr);
    ExpectMade(crackle->clip, "the spark's crackle");
    EXPECT_TRUE(crackle->isPlaying()) << "it crackles as it appears";
    // The older chaser is built from its own template here, so its clip is covered without looking
    // for one in the scene.
    GameObject* kyle = Instantiate(*KyleTemplate(), {0, 0, 0}, {1, 0, 0, 0});
    ExpectMade(kyle->GetComponent<KyleAILeg>()->clipJump, "older chaser clipJump");
}

TEST_F(FieldTest, EveryClipOfTheTitleIsMade) {
    // The title scene gets the same music check as the play scene, then the two clips of its menu.
    LoadField("Main");
    ExpectMusic(*BGMController::instance.Get());
    const MenuController& menu = *FindObjectOfType<MenuController>();
    ExpectMade(menu.clipStart, "clipStart");
    ExpectMade(menu.clipToggle, "clipToggle");
}

}  // namespace
}  // namespace dash
