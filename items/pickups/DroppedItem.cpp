/*
 * Carries an item chest from its throw to its collection. After initialization has switched every
 * look off, SetUpDrop stores the item, lights one look and starts the throw, and Step then makes
 * the chest fall, rest or fly. A touch comes through the checker to PickUpItem, while AutoPickup
 * leads to a flight that ends in Step; both finish in Collect, which runs once.
 */
#include "items/pickups/DroppedItem.h"

#include <cmath>

#include "core/ArtSettings.h"
#include "core/GameController.h"
#include "core/GameSettings.h"
#include "items/DropController.h"
#include "items/DropSettings.h"
#include "items/pickups/PickupRange.h"
#include "items/pickups/RewardArtSettings.h"
#include "platform/random/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "player/PlayerController.h"
#include "player/PlayerInstance.h"

namespace qv {

namespace {
PlayerInstance* Hero(GameController* hub) {
  PlayerController* players = hub ? hub->playerController.Get() : nullptr;
  PlayerInstance* hero = players ? players->Player() : nullptr;
  return hero && hero->isAlive ? hero : nullptr;
}
}  // namespace

void DroppedItemRaritySettings::SetPizzazzState(bool state) {
  for (auto& object : pizzazzToTurnOff)
    if (object) object->SetActive(state);
}

void DroppedItemChecker::InitChecker(DroppedItem* item) { _item.Reset(item); }

void DroppedItemChecker::OnTriggerEnter(platform::Collider& other) {
  // AutoPickup sets _isAuto, so a chest that is to fly by itself can't also be taken by touch.
  if (_isAuto || !_item || !HeroOfPickupRange(other)) return;
  _item->PickUpItem();
}

void DroppedItem::OnInitialize() {
  if (const qv::ArtSettings* art = gameController ? gameController->artSettings.get() : nullptr) {
    timeToReach = art->rewards->droppableItemSettings.timeToReach;
    activeDelayTime = art->rewards->droppableItemSettings.activeDelayTime;
  }
  // Set after the art settings are read, so the timer starts from the configured delay.
  _activeTimer = activeDelayTime;
  if (myChecker) myChecker->InitChecker(this);
  // SetUpDrop switches on the chosen look but never switches off the others, so all four must
  // start dark.
  for (DroppedItemRaritySettings* s : {&commonSettings, &rareSettings, &epicSettings, &legendarySettings}) {
    if (s->mainPizzazz) s->mainPizzazz->SetActive(false);
    s->SetPizzazzState(false);
  }
}

void DroppedItem::SetUpDrop(const ItemPtr& item) {
  _storedItem = item;
  switch (item ? item->rarity : ItemRarity::INVALID) {
    case ItemRarity::Common: _chosenSettings = &commonSettings; break;
    case ItemRarity::Rare: _chosenSettings = &rareSettings; break;
    case ItemRarity::Epic: _chosenSettings = &epicSettings; break;
    case ItemRarity::Legendary: _chosenSettings = &legendarySettings; break;
    default: break;  // keeps the previous look
  }
  // Reached with no earlier look to keep, for example when the first item is null.
  if (!_chosenSettings) _chosenSettings = &commonSettings;
  if (_chosenSettings->mainPizzazz) _chosenSettings->mainPizzazz->SetActive(true);
  const platform::Vector3 dir = platform::Random::onUnitSphere();
  // With the defaults 10 and 5 the upward speed starts between 10 and 15, because the outward part
  // is folded into the upper half.
  velocity = platform::Vector3{0, upwardForce, 0} +
             platform::Vector3{dir.x, std::fabs(dir.y), dir.z} * platform::Random::Range(0.0f, maxOutwardForce);
  atRest = false;
}

void DroppedItem::AutoPickup() {
  _flyToPlayer = true;
  if (myChecker) myChecker->DisablePickUp();
}

void DroppedItem::Update() { Step(platform::Time::deltaTime()); }

void DroppedItem::Step(float dt) {
  if (collected_) return;
  PlayerInstance* hero = Hero(gameController);
  // The timer counts down only at rest, so a chest called while in the air lands and waits first.
  // If the hero dies during the flight, the chest stays put and later resumes from the same _lerp.
  if (_flyToPlayer && _activeTimer <= 0 && hero) {
    if (_firstFlight) {
      _firstFlight = false;
      _lerp = 0;
      startPos = transform()->position();
      if (_chosenSettings) _chosenSettings->SetPizzazzState(false);
    }
    _lerp += timeToReach > 0 ? dt / timeToReach : 1;
    // The end point is read again on each step, so the chest meets a moving hero: 0.75 s into a
    // 1.5 s flight it is halfway between startPos and where the hero is now.
    const platform::Vector3 end = hero->transform()->position() + offset;
    const float t = std::min(_lerp, 1.0f);
    transform()->SetPosition(startPos + (end - startPos) * t);
    if (_lerp >= 1) Collect(false);
    return;
  }
  if (!atRest) {
    velocity.y -= 20 * dt;
    platform::Vector3 p = transform()->position() + velocity * dt;
    if (p.y <= groundHeight) {
      p.y = groundHeight;
      velocity = {0, 0, 0};
      atRest = true;
    }
    transform()->SetPosition(p);
  }
  // Tested after the fall, so the landing step already shows the beam and starts the delay.
  if (atRest) {
    _activeTimer -= dt;
    if (!_showingBeam) {
      _showingBeam = true;
      if (_chosenSettings) _chosenSettings->SetPizzazzState(true);
    }
  }
}

void DroppedItem::PickUpItem() {
  // This setting gates touch only; the automatic flight calls Collect directly.
  const bool canPickUp = gameController && gameController->gameSettings &&
                         gameController->gameSettings->droppableItemSettings->canPickUp;
  if (!canPickUp || collected_) return;
  if (_chosenSettings) _chosenSettings->SetPizzazzState(false);
  Collect(true);
}

void DroppedItem::Collect(bool addToRun) {
  // Set before the loot is handed over, so a further touch or step can't collect it twice.
  collected_ = true;
  if (owner) owner->CollectLoot(_storedItem, addToRun);
  gameObject()->scene()->Destroy(gameObject());
}

}  // namespace qv
