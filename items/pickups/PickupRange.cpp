/*
 * Finds the hero behind a collider by checking the layer first, then searching upwards for the
 * player; a dead hero counts as none.
 */
#include "items/pickups/PickupRange.h"

#include "platform/physics/Collider.h"
#include "platform/scene/GameObject.h"
#include "player/PlayerInstance.h"

namespace qv {

PlayerInstance* HeroOfPickupRange(const platform::Collider& other) {
  const platform::GameObject* go = other.gameObject();
  if (!go || go->layer() != kPickupLayer) return nullptr;
  PlayerInstance* hero = go->GetComponentInParent<PlayerInstance>();
  return hero && hero->isAlive ? hero : nullptr;
}

}  // namespace qv
