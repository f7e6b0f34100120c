// The runner as the play scene places it: the template's parts at the
// edition's start, resting on the city's road before the start wait ends.
#include "FieldFixture.h"
#include "content/RunnerController.h"
#include "engine/anim/Animator.h"
#include "game/player/FootSound.h"
#include "game/player/PlayerCharacter.h"
#include "game/world/AppChanger.h"

namespace dash {
namespace {

using test::FieldTest;

TEST_F(FieldTest, RunnerStandsAtTheEditionsStartWithItsParts) {
    LoadField();
    GameObject* runner = game().Player();
    ASSERT_NE(runner, nullptr);
    EXPECT_NE(runner->GetComponent<PlayerCharacter>(), nullptr);
    EXPECT_NE(runner->GetComponent<FootSound>(), nullptr);
    EXPECT_EQ(runner->GetComponent<Animator>()->runtimeAnimatorController(), RunnerController());
    Frames(120);
    const Vector3 start = Editions()[0].runnerPosition;
    Vector3 at = runner->transform().position();
    EXPECT_NEAR(at.x, start.x, 0.05f);
    EXPECT_NEAR(at.z, start.z, 0.05f);
    EXPECT_LE(at.y, start.y);
    EXPECT_GT(at.y, start.y - 1.6f);  // the start lies at most 1.6 above the road
    EXPECT_NEAR(runner->GetComponent<Rigidbody>()->velocity().y, 0, 0.05f);
    EXPECT_TRUE(
        runner->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).IsName("Grounded"));
}

}  // namespace
}  // namespace dash
