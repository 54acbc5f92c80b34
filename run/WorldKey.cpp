/*
 * Latches on the first touch from an accepted layer, then plays the tween and raises the event.
 */
#include "run/WorldKey.h"

#include "platform/physics/Collider.h"
#include "platform/ui/TweenAnimation.h"

namespace qv {

void WorldKey::OnTriggerEnter(platform::Collider& other) {
  if (pickedUp) return;
  platform::GameObject* go = other.gameObject();
  if (!go || (playerLayer & (1 << (go->layer() & 31))) == 0) return;
  // Set before listeners run, so a touch they cause is ignored.
  pickedUp = true;
  if (keyObject) platform::TweenAnimation::Restart(*keyObject, keyReceiveID, true);
  OnKeyPickup.Invoke();
}

}  // namespace qv
