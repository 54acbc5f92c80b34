/*
 * Opens a floor's exit door and raises an event when the hero enters the trigger behind it.
 * Opening turns off the individual door colliders at once, while the main door collider stays on
 * until the opening animation has ended. The trigger is switched on without waiting for that.
 */
#include "run/Gateway.h"

#include "core/GameController.h"
#include "platform/anim/AnimationWaits.h"
#include "platform/scene/GameObject.h"
#include "run/LevelController.h"

namespace qv {

void LevelEnd::OnTriggerEnter(platform::Collider& other) {
  if (done || !other.gameObject() || other.gameObject()->layer() != kPlayerLayer) return;
  // Set before the event goes out, so a listener that causes another contact cannot make it fire
  // twice.
  done = true;
  LevelEndEvent.Invoke();
}

void Gateway::Open() {
  for (const auto& collider : individualDoorColliders) {
    if (collider) collider->SetEnabled(false);
  }
  if (animator) animator->SetBool(openAnimationParam, true);
  LevelController* level = gameController ? gameController->levelController.Get() : nullptr;
  if (level && level->links.Vibrate) level->links.Vibrate("gateOpen");
  StartCoroutine(DisableDoorAfterOpening());
  if (levelEnd) {
    levelEnd->gameObject()->SetActive(true);
    levelEnd->SetEnabled(true);
  }
}

void Gateway::Close() {
  if (doorCollider) doorCollider->SetEnabled(true);
  if (animator) animator->Play("Closed");
}

platform::Routine Gateway::DisableDoorAfterOpening() {
  if (animator) {
    // The flag takes the door out of its looping closed state first.
    co_await platform::WaitUntil([a = platform::Ref<platform::Animator>(animator.get())] {
      return !a || !a->GetCurrentAnimatorStateInfo(0).loop;
    });
    co_await platform::WaitForAnimatorStateEnd(animator.get(), 0);
  }
  if (doorCollider) doorCollider->SetEnabled(false);
}

}  // namespace qv
