/*
 * Runs a countdown that a crystal starts and Update drains. EnablePowerUp and ResetPowerUp change
 * the flag, the hands, the time and the material together, so these stay in step. Score, gauge,
 * animation and sound are looked up at each use, and a missing one skips only its own effect.
 */
#include "game/player/PlayerPowerUp.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "game/match/CanvasController.h"
#include "game/match/GameController.h"

namespace dash {

namespace {
void AddScore(float amount) {
    if (GameController* gc = GameController::instance.Get()) gc->AddScore(amount);
}
}  // namespace

void PlayerPowerUp::Start() {
    anim_ = gameObject().GetComponent<Animator>();
    audio_ = gameObject().GetComponent<AudioSource>();
    powerHands.clear();
    // Hidden hands count too: the runner's are built switched off.
    ForEachObject(
        [this](GameObject& o) {
            if (o.CompareTag("PowerHand")) powerHands.emplace_back(&o);
            return true;
        },
        /*includeInactive=*/true);
    // Has to follow the search, because the reset hides the hands through the list just filled.
    ResetPowerUp();
}

void PlayerPowerUp::ShowPowerHands(bool on) {
    for (const Handle<GameObject>& hand : powerHands)
        if (GameObject* h = hand.Get()) h->SetActive(on);
}

void PlayerPowerUp::SetGauge(float seconds) {
    if (CanvasController* hud = CanvasController::instance.Get())
        if (Slider* gauge = hud->sliderLife.Get()) gauge->SetValue(seconds);
}

void PlayerPowerUp::ResetPowerUp() {
    isPowerUp = false;
    ShowPowerHands(false);
    powerUpTime = 0;
    if (MeshRenderer* body = playerRenderer.Get()) body->material = matNornal;
    SetGauge(powerUpTime);
}

void PlayerPowerUp::EnablePowerUp() {
    isPowerUp = true;
    ShowPowerHands(true);
    powerUpTime = kPowerUpSeconds;
    // The gauge is not set here; the next Update writes it, already less that frame's time.
    if (MeshRenderer* body = playerRenderer.Get()) body->material = matPowerUp;
}

void PlayerPowerUp::Update() {
    if (!isPowerUp) return;
    // Stops at 0: with 0.01 s left, a 0.02 s frame gives 0, and the reset follows in the same
    // frame.
    powerUpTime = std::max(powerUpTime - Time::deltaTime(), 0.0f);
    SetGauge(powerUpTime);
    if (powerUpTime <= 0) ResetPowerUp();
}

void PlayerPowerUp::OnCollisionEnter(const Collision& collision) {
    GameObject* other = collision.gameObject;
    if (!other) return;
    // A chaser already touching when the power-up begins is not knocked down until it makes a new
    // contact.
    if (other->CompareTag("Hunter") && isPowerUp) {
        if (Animator* a = anim_.Get()) a->SetTrigger("Attack");
        AddScore(kKnockDownScore);
        other->SendMessage(kKnockDownMessage);
    }
    if (other->CompareTag("Crystal")) {
        if (AudioSource* a = audio_.Get()) a->PlayOneShot(clipPowerUp);
        AddScore(kCrystalScore);
        EnablePowerUp();
        Destroy(other);
    }
}

}  // namespace dash
