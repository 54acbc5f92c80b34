/*
 * Runs the particle side of a currency pickup and leaves the amounts to its subclasses.
 * OnInitialize wires the attractor's events, and Burst then plays the particles and counts them.
 * Update collects by touch until the attractor is activated; both ways of collecting end in
 * HitPlayer, which calls ParticleArrived. The finished_ flag, set by Finish, closes all these
 * paths once the pickup has paid.
 */
#include "items/pickups/CurrencyPickup.h"

#include <algorithm>

#include "core/GameController.h"
#include "core/SoundSettings.h"
#include "items/DropController.h"
#include "items/pickups/PickupRange.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "player/ParticleAttractor.h"
#include "player/PlayerController.h"
#include "player/PlayerInstance.h"
#include "run/LevelController.h"
#include "toolkit/DevLog.h"

namespace qv {

namespace {
// Null when the hub, level or drop controller is absent; callers then treat the drops as neither
// frozen nor cleared.
DropController* Drops(GameController* hub) {
  LevelController* level = hub ? hub->levelController.Get() : nullptr;
  return level ? level->dropController.get() : nullptr;
}
}  // namespace

const std::string& CurrencyPickup::DroppedSound() const {
  static const std::string none = SoundSettings::NOSOUND;
  return none;
}
// Calls the virtual DroppedSound(), so a subclass that overrides just that one gets the same sound
// for both.
const std::string& CurrencyPickup::PickupSound() const { return DroppedSound(); }

int CurrencyPickup::AliveParticles() const {
  const ParticleAttractorMove* a = particleAttractor.get();
  return a && a->particleSystem ? a->particleSystem->particleCount() : 0;
}

bool CurrencyPickup::Flying() const { return particleAttractor && particleAttractor->isActive; }

void CurrencyPickup::Target(platform::Transform* target) {
  if (particleAttractor) particleAttractor->Target(target);
}

void CurrencyPickup::OnInitialize() {
  if (!particleAttractor) particleAttractor.Reset(gameObject()->GetComponentInChildren<ParticleAttractorMove>());
  // Without an attractor nothing is wired, and Burst() later answers false so that the amount is
  // still paid.
  if (!particleAttractor) return;
  ParticleAttractorMove& a = *particleAttractor;
  a.onTargetReached.AddListener(this, "HitPlayer", [this] { HitPlayer(); });
  a.onParticlesFinished.AddListener(this, "CalculateMissedCurrency", [this] { CalculateMissedCurrency(); });
  // The frozen flag is read when the floor is cleared, not now, so a freeze set after the drop
  // still counts.
  if (LevelController* level = gameController ? gameController->levelController.Get() : nullptr)
    EventExtensions::AddLazyListener(level->OnLevelClear, this, "ActivateParticleAttractor", [this](bool) {
      DropController* drops = Drops(gameController);
      if (!drops || !drops->currencyFrozen) ActivateParticleAttractor();
    });
  if (!a.Target()) {
    PlayerController* players = gameController ? gameController->playerController.Get() : nullptr;
    if (PlayerInstance* hero = players ? players->Player() : nullptr) a.Target(hero->transform());
  }
}

void CurrencyPickup::OnDestroy() {
  // The listener captures this, so it must not outlive the pickup. The name has to match the one
  // used when it was added.
  if (LevelController* level = gameController ? gameController->levelController.Get() : nullptr)
    level->OnLevelClear.RemoveListener(this, "ActivateParticleAttractor");
  GameBehaviour::OnDestroy();
}

bool CurrencyPickup::Burst(int count) {
  ParticleAttractorMove* a = particleAttractor.get();
  if (!a || !a->particleSystem) {
    DevLog::LogError(this, "[Drops] The pickup \"" + gameObject()->name() +
                               "\" has no particles to play; its amount is paid at once.");
    return false;
  }
  a->PlayBurst(count, transform()->position());
  a->PrepParticles();
  // Counts the particles really alive, which can be fewer than asked: with 10 asked and 8 alive,
  // the eighth arrival is the last. Hence the read comes after PlayBurst().
  count_ = left_ = std::min(count, a->particleSystem->particleCount());
  PlaySFX(DroppedSound(), transform()->position());
  // Coins dropped after the clear fly at once, unless key piles are frozen.
  DropController* drops = Drops(gameController);
  if (drops && drops->levelCleared && !drops->currencyFrozen) ActivateParticleAttractor();
  return true;
}

void CurrencyPickup::ActivateParticleAttractor() {
  if (finished_ || !particleAttractor || particleAttractor->isActive) return;
  particleAttractor->Activate();
}

void CurrencyPickup::HitPlayer() {
  // Several particles can arrive in one frame: once paid, the rest is nothing.
  if (finished_) return;
  PlaySFX(PickupSound());
  --left_;
  ParticleArrived(left_ <= 0);
}

void CurrencyPickup::CalculateMissedCurrency() {
  // The burst also ends after the last arrival has paid; the check keeps the rest from being
  // credited again.
  if (!finished_) ParticlesMissed();
}

void CurrencyPickup::Update() {
  if (finished_ || !particleAttractor || particleAttractor->isActive) return;
  if (const int touches = CountTouches(); touches > 0) particleAttractor->CollectNearest(touches);
}

int CurrencyPickup::CountTouches() const {
  // Update() has already checked that the attractor is set; this line relies on it.
  const platform::ParticleSystem* ps = particleAttractor->particleSystem.get();
  if (!ps || ps->particleCount() == 0) return 0;
  // One query around the lying burst; each particle inside a range it finds
  // is one touch.
  platform::Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
  for (const platform::Particle& p : ps->particles()) {
    const platform::Vector3 at = ps->ToWorld(p.position);
    lo = platform::Vector3::Min(lo, at);
    hi = platform::Vector3::Max(hi, at);
  }
  const platform::Vector3 centre = (lo + hi) * 0.5f;
  // Half the box diagonal plus the touch radius, so the sphere encloses each particle's reach: a
  // flat 3 by 4 box has a diagonal of 5, giving 2.5 + 0.2 = 2.7.
  const float reach = (hi - lo).magnitude() * 0.5f + touchRadius;
  int touches = 0;
  for (platform::Collider* range : platform::Physics::OverlapSphere(
           centre, reach, 1 << kPickupLayer, platform::QueryTriggerInteraction::Collide)) {
    if (!range || !HeroOfPickupRange(*range)) continue;
    for (const platform::Particle& p : ps->particles()) {
      const platform::Vector3 at = ps->ToWorld(p.position);
      // At a touch radius of 0.2, a particle 0.15 from the range counts and one at 0.25 does not.
      // It counts once for each range it touches.
      if ((range->ClosestPoint(at) - at).magnitude() <= touchRadius) ++touches;
    }
  }
  return touches;
}

void CurrencyPickup::Finish() {
  if (finished_) return;
  // Set before Destroy(), so a call that comes back in during the destruction finds the pickup
  // already finished.
  finished_ = true;
  gameObject()->scene()->Destroy(gameObject());
}

}  // namespace qv
