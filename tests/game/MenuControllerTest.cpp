// The title scene: the stored choices on the toggles, START into a run that
// uses them, the translated captions, the clicks, and the way back.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "FieldFixture.h"
#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Widgets.h"
#include "game/audio/BGMController.h"
#include "game/audio/SoundController.h"
#include "game/cameras/SimpleAutoCam.h"
#include "game/chasers/SpawnHunterController.h"
#include "game/match/MenuController.h"
#include "game/match/SceneController.h"

namespace dash {
namespace {

// Works on the title scene, finding its widgets by object name and pressing them through the UI
// input, so a click takes the same path as a player's.
class MenuTest : public test::FieldTest {
protected:
    void LoadTitle() { LoadField("Main"); }
    // A missing toggle fails the test and reads as off, so no null pointer is followed.
    bool IsOn(const char* toggle) {
        GameObject* o = Find(toggle);
        Toggle* t = o ? o->GetComponent<Toggle>() : nullptr;
        EXPECT_NE(t, nullptr) << toggle;
        return t && t->isOn();
    }
    /// The toggles that are on, by object name, in the title's order.
    std::string Chosen() {
        // Both groups go into one string, so a single comparison also catches a group with two
        // toggles on or with none.
        std::string on;
        for (const char* name :
             {"ToggleEasy", "ToggleNormal", "ToggleHard", "ToggleTiltOn", "ToggleTiltOff"})
            if (IsOn(name)) on += (on.empty() ? "" : " ") + std::string(name);
        return on;
    }
    // A failed ASSERT returns from this helper only; the calling test goes on, with the failure
    // recorded.
    void Click(const char* name) { ASSERT_TRUE(UiInput::ClickNamed(name)) << name; }
    // Looked up on each call, so a test that changes scenes reads the controller that is current
    // at that moment.
    AudioSource& effects() { return *SoundController::instance->audioSource.Get(); }
};

TEST_F(MenuTest, FirstStartShowsEasyAndTiltOnWithTheMenuMusic) {
    LoadTitle();
    EXPECT_EQ(Chosen(), "ToggleEasy ToggleTiltOn");
    BGMController* bgm = BGMController::instance.Get();
    EXPECT_EQ(bgm->audioSource->clip, bgm->bgmMenu);
    EXPECT_TRUE(bgm->audioSource->isPlaying());
    // Setting the toggles from the stored choices must not sound like a tap. A sound could come
    // from the source's clip or from a one-shot, so both are checked.
    EXPECT_FALSE(effects().isPlaying()) << "showing the choices makes no click";
    EXPECT_EQ(effects().oneShotsPlaying(), 0);
}

TEST_F(MenuTest, TitleStopsTheBusyIndicatorLeftOnByTheLoadingScene) {
    Application::StartActivityIndicator();  // the loading scene hands over with it on
    LoadTitle();
    EXPECT_FALSE(Application::activityIndicatorShown());
}

TEST_F(MenuTest, StoredChoicesAreShownAndOnesNoToggleHasShowTheFirst) {
    struct Case {
        const char* level;
        // Note the direction: 0 is tilt on, 1 is tilt off. An unusable value falls back for its
        // own key only, so level 3 with tilt 1 shows ToggleEasy but keeps ToggleTiltOff.
        const char* tilt;
        const char* shown;
        bool logged;
    };
    for (Case c : {Case{"1", "1", "ToggleNormal ToggleTiltOff", false},
                   Case{"2", "0", "ToggleHard ToggleTiltOn", false},
                   Case{"3", "1", "ToggleEasy ToggleTiltOff", true},
                   Case{"-1", "2", "ToggleEasy ToggleTiltOn", true},
                   Case{"Hard", "1", "ToggleEasy ToggleTiltOff", true}}) {
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetString("str_level", c.level);
        PlayerPrefs::SetString("str_tilt", c.tilt);
        // Cleared for each case, so a message from the one before is not counted.
        Log::Clear();
        LoadTitle();
        EXPECT_EQ(Chosen(), c.shown) << c.level << " " << c.tilt;
        EXPECT_EQ(Log::Contains("str_level") || Log::Contains("str_tilt"), c.logged) << c.level;
    }
}

TEST_F(MenuTest, HardAndTiltOffAreStoredAndTheRunStartsWithThem) {
    namespace fs = std::filesystem;
    // The process id keeps test runs at the same time from sharing the file, and removing a
    // leftover makes the test begin with no stored choice.
    const fs::path file =
        fs::temp_directory_path() / ("dash-menu-" + std::to_string(::getpid()) + ".txt");
    fs::remove(file);
    PlayerPrefs::Load(file.string());
    LoadTitle();
    Click("ToggleHard");
    Click("ToggleTiltOff");
    EXPECT_EQ(Chosen(), "ToggleHard ToggleTiltOff");
    EXPECT_FALSE(PlayerPrefs::HasKey("str_level")) << "stored only by START";
    Click("ButtonStart");
    EXPECT_EQ(PlayerPrefs::GetString("str_level"), "2");
    EXPECT_EQ(PlayerPrefs::GetString("str_tilt"), "1");
    std::stringstream written;
    // Reads the file itself, as the two checks above would also pass if the values were held only
    // in memory.
    written << std::ifstream(file).rdbuf();
    EXPECT_NE(written.str().find("str_level=2"), std::string::npos) << written.str();
    EXPECT_NE(written.str().find("str_tilt=1"), std::string::npos) << written.str();
    EXPECT_TRUE(effects().isPlaying()) << "START's sound, waited for by the switch";

    Frames(2);  // the switch at the end of the first, the run's start in the second
    ASSERT_EQ(SceneManager::GetActiveScene()->name(), "Field");
    // The limit grows by 10 a level: 10 for level 0, 20 for 1 and 30 for 2. The next line shows
    // that the run fills it at its start.
    EXPECT_EQ(SpawnHunterController::instance->maxHunterCountForLevel(), 30);
    EXPECT_EQ(FindGameObjectsWithTag("Hunter").size(), 30u);
    EXPECT_FALSE(FindObjectOfType<SimpleAutoCam>()->m_UseTilt);
    PlayerPrefs::Reset();
    fs::remove(file);
}

TEST_F(MenuTest, JapaneseDeviceShowsTheCaptionsInJapanese) {
    // Set before the title loads, since the captions are read right after loading with no frame in
    // between.
    Application::SetSystemLanguage(SystemLanguage::Japanese);
    LoadTitle();
    struct Case {
        const char* label;
        const char* text;
    };
    for (Case c : {Case{"TextTitle", "ヴェルダでかけっぴ"}, Case{"LabelLevel", "レベル"},
                   Case{"LabelToggleEasy", "やさしい"}, Case{"LabelToggleNormal", "ふつう"},
                   Case{"LabelToggleHard", "むずかしい"}, Case{"LabelTilt", "チルト"},
                   Case{"LabelStart", "スタート"},
                   // Not in the table: shown as designed.
                   Case{"LabelToggleTiltOn", "On"}, Case{"TextLicence", "City map: Pellor"}})
        EXPECT_EQ(Label(c.label), c.text) << c.label;
}

TEST_F(MenuTest, ToggleClicksOverlapAndAreNotWaitedFor) {
    LoadTitle();
    MenuController* menu = FindObjectOfType<MenuController>();
    Click("ToggleNormal");
    // Short enough for the first click to be still sounding when the second begins, which the
    // count of 2 below relies on.
    Frames(2);
    Click("ToggleHard");
    EXPECT_EQ(Chosen(), "ToggleHard ToggleTiltOn") << "one level at a time";
    EXPECT_EQ(effects().oneShotsPlaying(), 2);
    EXPECT_EQ(effects().oneShotCount(), 2);
    // One-shots do not make the source count as playing. START's sound does, which is how a switch
    // can wait for that one and not for the toggles.
    EXPECT_FALSE(effects().isPlaying());
    EXPECT_NE(effects().clip, menu->clipToggle) << "a one-shot leaves the source's clip alone";
    Click("ToggleHard");  // the chosen one: still a click, still chosen
    EXPECT_EQ(effects().oneShotCount(), 3);
    EXPECT_TRUE(IsOn("ToggleHard"));
}

// Two taps on START delivered in one frame (or START and a script's click):
// one switch, one run, one city below it.
TEST_F(MenuTest, TwoStartClicksInOneFrameStartOneRun) {
    LoadTitle();
    // A handle, because this object outlives the title to finish the switch and is then destroyed;
    // the handle shows when it has gone.
    Handle<GameObject> survivor = &SceneController::instance->gameObject();
    Click("ButtonStart");
    Click("ButtonStart");
    EXPECT_TRUE(Log::Contains("SceneController: already switching to \"Field\""));
    Frames(2);
    ASSERT_EQ(SceneManager::GetActiveScene()->name(), "Field");
    int fields = 0, cities = 0;
    // Goes through all loaded scenes, since the active scene's name would be right even with a
    // second Field or city loaded beside it.
    for (Scene* s : SceneManager::loadedScenes()) {
        fields += s->name() == "Field";
        cities += s->name() == "Velda";
    }
    EXPECT_EQ(fields, 1);
    EXPECT_EQ(cities, 1);
    // The limit of the easy level; a run started twice could show up here as extra chasers.
    EXPECT_EQ(FindGameObjectsWithTag("Hunter").size(), 10u);
    // 200 frames are 3.3 s.
    Frames(200);  // the fade (2 s) and START's sound are over
    EXPECT_FALSE(survivor);
    EXPECT_FALSE(Application::activityIndicatorShown());
}

TEST_F(MenuTest, EscapeOnTheTitleQuits) {
    LoadTitle();
    // Frames without a key come first, to show that the title does not quit by itself.
    Frames(10);
    EXPECT_FALSE(Application::quitRequested());
    Input::PressKey(Key::Escape);
    Frames(1);
    EXPECT_TRUE(Application::quitRequested());
    EXPECT_FALSE(Application::runInBackground());
}

TEST_F(MenuTest, FinishPanelLeadsBackToTheTitleAndStartIntoANewRun) {
    // Not the default, so finding it again on the title and in the second run shows that the
    // choice lasted through both scene changes.
    PlayerPrefs::SetString("str_level", "1");
    LoadField();
    // Gets past the start sequence, so that the run is under way when it is lost.
    SkipStart();
    game().Lose();
    Frames(1);
    Click("ButtonMenu");
    EXPECT_TRUE(effects().isPlaying()) << "back-to-menu sound";
    // As with START, the switch comes at the end of the first frame and the new scene starts in
    // the second.
    Frames(2);
    ASSERT_EQ(SceneManager::GetActiveScene()->name(), "Main");
    EXPECT_EQ(Chosen(), "ToggleNormal ToggleTiltOn");
    BGMController* bgm = BGMController::instance.Get();
    EXPECT_EQ(bgm->audioSource->clip, bgm->bgmMenu);
    Frames(30);
    Click("ButtonStart");
    Frames(2);
    ASSERT_EQ(SceneManager::GetActiveScene()->name(), "Field");
    // Level 1 again, although no level toggle was touched on the way: START stored what the title
    // showed.
    EXPECT_EQ(SpawnHunterController::instance->maxHunterCountForLevel(), 20);
    SkipStart();
    // The second run must get as far as play, not just load its scene after the lost one.
    EXPECT_TRUE(game().isPlaying);
}

}  // namespace
}  // namespace dash
