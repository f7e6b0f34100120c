/*
 * Runs the real runner template with the autopilot on in an open field and checks what the pilot
 * does with the stick, the jump and its mode. Load builds the field, runner, game controller,
 * folders and pilot; a test then adds chasers or crystals and sets isPlaying, from which moment
 * the pilot acts. Chasers hang under the hunter folder and crystals under the item folder. Results
 * are read from the runner, the chaser and the pilot after a fixed number of frames.
 */
#include "ChaserFixture.h"
#include "content/RunnerTemplate.h"
#include "content/Templates.h"
#include "engine/input/VirtualInput.h"
#include "engine/physics/Physics.h"
#include "game/chasers/KyleDead.h"
#include "game/player/PlayerCharacter.h"
#include "game/player/PlayerPowerUp.h"
#include "game/player/RunnerAutopilot.h"

namespace dash {
namespace {

using test::AddStaticBox;
using test::ChaserTest;

// An open field 80 x 80 with the real runner in its middle and the autopilot on;
// the test adds chasers (under "HunterFolder") and crystals (under "ItemFolder").
class RunnerAutopilotTest : public ChaserTest {
protected:
    // The optional builder runs inside the scene's own build, so walls it adds stand before the
    // runner is placed among them.
    void Load(const std::function<void(Scene&)>& extra = {}) {
        LoadYard([extra](Scene& s) {
            AddStaticBox(s, "Field", {40, -0.5f, 40}, {80, 1, 80}, "Ground");
            if (extra) extra(s);
        });
        runner = Instantiate(*RunnerTemplate(), {40, 0, 40}, kIdentity);
        game = CreateGameObject("GameController")->AddComponent<GameController>();
        hunters = CreateGameObject("HunterFolder");
        items = CreateGameObject("ItemFolder");
        pilot = CreateGameObject("Autopilot")->AddComponent<RunnerAutopilot>();
        Frames(1);
        // The controller has had its first frame by now; whatever sequences it began end here, and
        // the tests that need play set isPlaying by hand.
        game->StopAllSequences();
        Frames(20);  // the runner settles on the ground
    }
    GameObject* Chaser(Vector3 at) {
        GameObject* h = Instantiate(*HunterTemplate(), at, kIdentity, &hunters->transform());
        Frames(1);
        return h;
    }
    // Horizontal distance only: height is left out, so a jump does not count as getting away.
    float Away(GameObject* h) const {
        const Vector3 a = runner->transform().position(), b = h->transform().position();
        return std::hypot(a.x - b.x, a.z - b.z);
    }
    GameObject* runner = nullptr;
    GameController* game = nullptr;
    GameObject* hunters = nullptr;
    GameObject* items = nullptr;
    RunnerAutopilot* pilot = nullptr;
};

TEST_F(RunnerAutopilotTest, HoldsTheStickStillOutsidePlay) {
    Load();
    GameObject* h = Chaser({40, 0, 46});
    Frames(30);
    EXPECT_EQ(VirtualInput::GetAxis(VirtualInput::kHorizontal), 0);
    EXPECT_EQ(VirtualInput::GetAxis(VirtualInput::kVertical), 0);
    EXPECT_EQ(pilot->mode(), RunnerAutopilot::Mode::Idle);
    // The gap started at 46 - 40 = 6, so neither of the two has run toward or away from the other.
    EXPECT_NEAR(Away(h), 6, 0.5f);
}

TEST_F(RunnerAutopilotTest, RunsAwayFromAChaserAlongTheGround) {
    Load();
    GameObject* h = Chaser({40, 0, 46});
    game->isPlaying = true;
    Frames(60 * 4);
    EXPECT_FALSE(game->Finished());  // not caught
    EXPECT_GT(Away(h), 10);
    EXPECT_EQ(pilot->mode(), RunnerAutopilot::Mode::Flee);
}

TEST_F(RunnerAutopilotTest, WalksToACrystalWhenNoChaserIsNear) {
    Load();
    Instantiate(*CrystalTemplate(), {52, 0.5f, 44}, kIdentity, &items->transform());
    game->isPlaying = true;
    Frames(60 * 5);
    // Read only at the end: the runner must have covered about 12.6 units to the crystal and still
    // be powered up.
    EXPECT_TRUE(runner->GetComponent<PlayerPowerUp>()->isPowerUp);
}

TEST_F(RunnerAutopilotTest, PoweredUpItStrikesTheNearestChaser) {
    Load();
    GameObject* h = Chaser({48, 0, 40});
    runner->GetComponent<PlayerPowerUp>()->EnablePowerUp();
    game->isPlaying = true;
    bool struck = false;
    // Looks after each frame and stops at the first hit, so a chaser that is down only briefly
    // still counts.
    for (int i = 0; i < 60 * 5 && !struck; ++i) {
        Frames(1);
        struck = h->GetComponent<KyleDead>()->isDown();
    }
    EXPECT_TRUE(struck);
    EXPECT_FALSE(game->Finished());
}

TEST_F(RunnerAutopilotTest, CorneredItJumps) {
    // A pocket walled on three sides, the chaser in its mouth.
    Load([](Scene& s) {
        // The inner faces lie at z = 37.5 and at x = 37.5 and 42.5, a pocket 5 wide. The side
        // walls end at z = 43, one unit short of the chaser at 44.
        AddStaticBox(s, "Back", {40, 2, 37}, {6, 4, 1});
        AddStaticBox(s, "Left", {37, 2, 40}, {1, 4, 6});
        AddStaticBox(s, "Right", {43, 2, 40}, {1, 4, 6});
    });
    Chaser({40, 0, 44});
    game->isPlaying = true;
    // At once: sooner than a runner held fast would give up and jump (half a second).
    bool leftGround = false;
    // 24 frames are 0.4 s at 60 a second, inside the half second named above.
    for (int i = 0; i < 24 && !leftGround; ++i) {
        Frames(1);
        leftGround = !runner->GetComponent<PlayerCharacter>()->onGround;
    }
    EXPECT_TRUE(leftGround);
    // The pilot's own count ties the take-off to a jump it asked for, not to a push or a bump.
    EXPECT_GE(pilot->jumps(), 1);
    EXPECT_FALSE(game->Finished());
}

}  // namespace
}  // namespace dash
