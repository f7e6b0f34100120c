/*
 * Plays out a knock-down once, whether it is called directly or by message. The effects start at
 * once, the removals are scheduled, and the spawner is asked for a replacement without waiting for
 * them.
 */
#include "game/chasers/KyleDead.h"

#include "engine/anim/Animator.h"
#include "engine/physics/Physics.h"
#include "game/chasers/SpawnHunterController.h"

namespace dash {

void KyleDead::Start() {
    anim = gameObject().GetComponent<Animator>();
}

bool KyleDead::HandleMessage(std::string_view message, const MessageArg&) {
    if (message != "DoDeath") return false;
    DoDeath();
    return true;
}

void KyleDead::DoDeath() {
    // A knock-down is final: a second call would bring in a second replacement.
    if (down_) return;
    down_ = true;
    // A knock-down can arrive before Start has looked the animator up.
    if (!anim) anim = gameObject().GetComponent<Animator>();
    if (anim) anim->SetTrigger("Death");
    if (auto* collider = gameObject().GetComponent<Collider>()) collider->SetTrigger(true);
    if (auto* source = gameObject().GetComponent<AudioSource>()) source->PlayOneShot(seSpark);
    GameObject* spark = nullptr;
    // The spark is made without the chaser as its parent, which lets it outlast the body by 2
    // seconds.
    if (sparkPrefab)
        spark = Instantiate(*sparkPrefab, transform().position() + Vector3(0, 0.5f, 0), kIdentity);
    Destroy(&gameObject(), kRemoveDelay);
    if (spark) Destroy(spark, kSparkLifetime);
    // Without a spawner the chaser is still removed, but no replacement comes.
    if (SpawnHunterController* spawner = SpawnHunterController::instance.Get())
        spawner->SpawnHunterFronRandomWaypoint();
}

}  // namespace dash
