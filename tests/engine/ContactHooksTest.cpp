// Contact (and animation) callbacks reach every component whose class has them,
// however the class came by them (its own override, a base class's, a private
// one), and only those: the steps pass over classes without them.
#include <map>
#include <string>

#include "TestScene.h"
#include "engine/physics/Physics.h"

namespace dash {
namespace {

// Counts callbacks by "Class.Callback" so that tests can see which receivers were reached. The
// small component classes below obtain callbacks in different ways, and the first test checks that
// OverriddenHooks reports the right bits for each type. The second drops a ball carrying several
// of them through a trigger zone onto the ground and checks the counts. The map is global and must
// be cleared before a run that counts.
std::map<std::string, int> gHeard;

class Own : public Component {
public:
    void OnCollisionEnter(const Collision&) override { ++gHeard["Own.CollisionEnter"]; }
    void OnTriggerStay(Collider&) override { ++gHeard["Own.TriggerStay"]; }
};

// Has no key of its own: its calls are counted under "Own", which is why that count doubles in the
// delivery test.
class FromBase : public Own {};  // inherits Own's callbacks

// Private overrides are still reached through the public virtual functions of the base, so access
// must not affect detection.
class Hidden : public Component {
private:
    void OnCollisionEnter(const Collision&) override { ++gHeard["Hidden.CollisionEnter"]; }
    void OnTriggerStay(Collider&) override { ++gHeard["Hidden.TriggerStay"]; }
};

class Mover : public Component {
public:
    void OnAnimatorMove() override {}
};
// Inherits one animation callback and overrides the other, so both bits must be found although
// they come from different classes.
class LooksAt : public Mover {
private:
    void OnAnimatorIK(int) override {}
};

class OnlyStay : public Component {
public:
    void OnCollisionStay(const Collision&) override { ++gHeard["OnlyStay.CollisionStay"]; }
};

TEST(ContactHooksTest, EachWayOfHavingTheCallbacksIsSeen) {
    // The mask leaves only the contact bits, as the value can also carry animation bits.
    EXPECT_EQ(OverriddenHooks<Own>() & (kCollisionHooks | kTriggerHooks),
              kCollisionHooks | kTriggerHooks);
    EXPECT_EQ(OverriddenHooks<FromBase>() & (kCollisionHooks | kTriggerHooks),
              kCollisionHooks | kTriggerHooks);
    EXPECT_EQ(OverriddenHooks<Hidden>() & (kCollisionHooks | kTriggerHooks),
              kCollisionHooks | kTriggerHooks);
    // Overriding only OnCollisionStay gives the whole kCollisionHooks value: detection works by
    // group, not by single callback.
    EXPECT_EQ(OverriddenHooks<OnlyStay>() & (kCollisionHooks | kTriggerHooks), kCollisionHooks);
    EXPECT_EQ(OverriddenHooks<Component>() & (kCollisionHooks | kTriggerHooks), 0);
    // The animation step's two callbacks, the same way.
    const uint8_t animation = kAnimatorMoveHook | kAnimatorIKHook;
    EXPECT_EQ(OverriddenHooks<Mover>() & animation, kAnimatorMoveHook);
    EXPECT_EQ(OverriddenHooks<LooksAt>() & animation, animation);
    EXPECT_EQ(OverriddenHooks<Own>() & animation, 0);
}

class ContactDeliveryTest : public test::SceneTest {};

TEST_F(ContactDeliveryTest, ABallLandingInAZoneIsHeardByEveryKindOfReceiver) {
    gHeard.clear();
    GameObject* ground = CreateGameObject("ground");
    // The box is 1 high and centred at -0.5, so its top is at y = 0.
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
    GameObject* zone = CreateGameObject("zone");
    zone->transform().SetPosition({0, 0.5f, 0});
    auto* zoneBox = zone->AddComponent<BoxCollider>();
    zoneBox->SetSize({4, 1, 4});
    // As a trigger, the zone reports the ball without holding it up. It spans y 0 to 1, so a ball
    // of radius 0.5 resting on the ground stays inside it.
    zoneBox->SetTrigger(true);
    GameObject* ball = CreateGameObject("ball");
    ball->transform().SetPosition({0, 2, 0});
    ball->AddComponent<SphereCollider>()->radius = 0.5f;
    ball->AddComponent<Rigidbody>();
    ball->AddComponent<Own>();
    ball->AddComponent<FromBase>();
    ball->AddComponent<Hidden>();
    ball->AddComponent<OnlyStay>();
    // Two seconds at 60 steps a second, enough for the fall and for a long rest on the ground.
    Frames(120);
    for (const char* heard :
         {"Own.CollisionEnter", "Own.TriggerStay", "Hidden.CollisionEnter", "Hidden.TriggerStay"})
        EXPECT_GE(gHeard[heard], 1) << heard;
    // One landing gives one call to each of the two components. A further Enter, from a bounce for
    // instance, would raise the count.
    EXPECT_EQ(gHeard["Own.CollisionEnter"], 2);  // Own's and FromBase's
    // Stay repeats while the ball rests, so a single call would not be enough.
    EXPECT_GE(gHeard["OnlyStay.CollisionStay"], 10);
}

}  // namespace
}  // namespace dash
