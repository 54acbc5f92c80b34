/*
 * Drives a health pack by hand-written motion in two phases split by flyTimer: a timed ballistic
 * throw, then a straight chase of the living hero. OnInitialize loads the timings, picks the throw
 * and listens to the trigger. Update feeds Step, which only moves the pack; the healing comes from
 * the trigger event through OnEnterTrigger, and healed_ ends both paths.
 */
#include "items/pickups/DroppedHealthPack.h"

#include <cmath>

#include "core/GameController.h"
#include "core/GameSettings.h"
#include "items/DropSettings.h"
#include "items/pickups/PickupRange.h"
#include "platform/random/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "player/PlayerController.h"
#include "player/PlayerInstance.h"

namespace qv {

namespace {
// A dead hero and a missing link both give null, so callers need one check.
PlayerInstance* Hero(GameController* hub) {
  PlayerController* players = hub ? hub->playerController.Get() : nullptr;
  PlayerInstance* hero = players ? players->Player() : nullptr;
  return hero && hero->isAlive ? hero : nullptr;
}
}  // namespace

void DroppedHealthPack::OnInitialize() {
  const qv::GameSettings* settings = gameController ? gameController->gameSettings.get() : nullptr;
  flyTimer = settings ? settings->healthPackSettings->healthPackFlyDelay : 1;
  flySpeed = settings ? settings->healthPackSettings->healthPackFlySpeed : 5;
  transform()->SetPosition(transform()->position() + platform::Vector3{0, 2, 0});
  const platform::Vector3 r = platform::Random::insideUnitSphere();
  // The absolute y keeps the throw from starting downwards, and its speed is at most
  // explosionForce.
  velocity = platform::Vector3{r.x, std::fabs(r.y), r.z} * explosionForce;
  stopped_ = false;
  healed_ = false;
  if (myTrigger) {
    // Removing first keeps a repeated initialization from adding a second listener.
    myTrigger->onTriggerEnter.RemoveListener(this, &DroppedHealthPack::OnEnterTrigger);
    myTrigger->onTriggerEnter.AddListener(this, &DroppedHealthPack::OnEnterTrigger);
  }
}

void DroppedHealthPack::OnEnterTrigger(platform::Collider* other) {
  if (other && HeroOfPickupRange(*other)) TriggerHealOnPlayer();
}

void DroppedHealthPack::Update() { Step(platform::Time::deltaTime()); }

void DroppedHealthPack::Step(float dt) {
  if (healed_) return;
  // This phase ends by time alone; there is no floor test.
  if (flyTimer > 0) {
    flyTimer -= dt;
    velocity.y -= 9.81f * dt;
    transform()->SetPosition(transform()->position() + velocity * dt);
    if (flyTimer <= 0) stopped_ = true;  // hangs in the air from here on
    return;
  }
  PlayerInstance* hero = Hero(gameController);
  // Without a living hero the pack waits where it is.
  if (!hero) return;
  const platform::Vector3 target = hero->transform()->position();
  const platform::Vector3 here = transform()->position();
  const platform::Vector3 to = target - here;
  const float distance = to.magnitude();
  const float step = flySpeed * dt;
  // At speed 5 and dt 0.1 the step is 0.5: from 2 away it covers a quarter of the way, from 0.3
  // away it lands exactly on the target instead of overshooting.
  if (distance > 0) transform()->SetPosition(step >= distance ? target : here + to * (step / distance));
}

void DroppedHealthPack::TriggerHealOnPlayer() {
  if (healed_) return;
  healed_ = true;
  const qv::GameSettings* settings = gameController ? gameController->gameSettings.get() : nullptr;
  if (PlayerInstance* hero = Hero(gameController))
    hero->HealPercentage(settings ? settings->healthPackSettings->healPercentage : 0);
  gameObject()->scene()->Destroy(gameObject());
}

}  // namespace qv
