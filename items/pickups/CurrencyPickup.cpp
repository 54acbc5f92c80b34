#include "items/pickups/CurrencyPickup.h"

#include <cmath>

#include "core/GameController.h"
#include "items/DropController.h"
#include "items/pickups/PickupRange.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/random/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "player/PlayerController.h"
#include "player/PlayerInstance.h"
#include "run/LevelController.h"
#include "services/sound/SoundSettings.h"

namespace qv {

namespace {
DropController* Drops(GameController* hub) {
  LevelController* level = hub ? hub->levelController.Get() : nullptr;
  return level ? level->dropController.get() : nullptr;
}
}  // namespace

std::optional<platform::Vector3> CurrencyPickup::Hero() const {
  if (heroPosition) return heroPosition();
  PlayerController* players = gameController ? gameController->playerController.Get() : nullptr;
  PlayerInstance* hero = players ? players->Player() : nullptr;
  if (!hero || !hero->isAlive) return std::nullopt;
  return hero->transform()->position();
}

const std::string& CurrencyPickup::DroppedSound() const {
  static const std::string none = SoundSettings::NOSOUND;
  return none;
}
const std::string& CurrencyPickup::PickupSound() const { return DroppedSound(); }

void CurrencyPickup::OnInitialize() {
  if (particleTemplate) particleTemplate->SetActive(false);
  if (LevelController* level = gameController ? gameController->levelController.Get() : nullptr)
    EventExtensions::AddLazyListener(level->OnLevelClear, this, "PickupMagnet", [this](bool) {
      DropController* drops = Drops(gameController);
      if (!drops || !drops->currencyFrozen) Activate();
    });
}

void CurrencyPickup::OnDestroy() {
  if (LevelController* level = gameController ? gameController->levelController.Get() : nullptr)
    level->OnLevelClear.RemoveListener(this, "PickupMagnet");
  GameBehaviour::OnDestroy();
}

void CurrencyPickup::Burst(int count) {
  particles_.clear();
  const platform::Vector3 origin = transform()->position();
  for (int i = 0; i < count; ++i) {
    Particle p;
    p.position = origin + platform::Vector3{0, 0.5f, 0};
    const platform::Vector2 dir = platform::Random::insideUnitCircle();
    p.velocity = platform::Vector3{dir.x, 0, dir.y} * burstSpeed + platform::Vector3{0, burstSpeed * 0.8f, 0};
    if (particleTemplate) {
      platform::GameObject* look = gameObject()->scene()->Instantiate(*particleTemplate, transform());
      look->SetActive(true);
      look->transform().SetPosition(p.position);
      p.look.Reset(look);
    }
    particles_.push_back(p);
  }
  PlaySFX(DroppedSound(), origin);
  // Coins dropped after the clear fly at once, unless key piles are frozen.
  DropController* drops = Drops(gameController);
  if (drops && drops->levelCleared && !drops->currencyFrozen) Activate();
}

int CurrencyPickup::AliveParticles() const {
  int n = 0;
  for (const Particle& p : particles_) n += p.alive;
  return n;
}

void CurrencyPickup::Activate() {
  if (flying_ || finished_) return;
  flying_ = true;
  flightTime_ = 0;
}

void CurrencyPickup::Update() { Step(platform::Time::deltaTime()); }

void CurrencyPickup::Arrive(Particle& p) {
  p.alive = false;
  if (p.look) p.look->SetActive(false);
  PlaySFX(PickupSound());
  ParticleArrived(AliveParticles() == 0);
}

void CurrencyPickup::Step(float dt) {
  if (finished_ || particles_.empty()) return;
  const std::optional<platform::Vector3> hero = Hero();
  if (!hero) return;  // no hero: the burst waits
  if (flying_) flightTime_ += dt;
  for (Particle& p : particles_) {
    if (!p.alive || finished_) continue;
    if (flying_) {
      const platform::Vector3 target = *hero + platform::Vector3{0, 1, 0};
      platform::Vector3 to = target - p.position;
      const float distance = to.magnitude();
      const float step = flySpeed * dt * (1 + flightTime_);
      if (distance <= std::max(step, 0.3f)) {
        Arrive(p);
        continue;
      }
      p.position = p.position + to * (step / distance);
    } else {
      // Scatter, fall and lie on the ground.
      p.velocity.y -= 20 * dt;
      p.position = p.position + p.velocity * dt;
      if (p.position.y <= groundHeight) {
        p.position.y = groundHeight;
        p.velocity = {0, 0, 0};
      }
    }
    if (p.look) p.look->transform().SetPosition(p.position);
  }
  if (!flying_) CollectTouched(*hero);
  if (!finished_ && flying_ && flightTime_ >= flyLifeTime && AliveParticles() > 0) {
    for (Particle& p : particles_) {
      p.alive = false;
      if (p.look) p.look->SetActive(false);
    }
    ParticlesMissed();
  }
}

void CurrencyPickup::CollectTouched(platform::Vector3 hero) {
  // One query around the lying burst; each particle inside a range it finds
  // is one touch.
  platform::Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
  for (const Particle& p : particles_) {
    if (!p.alive) continue;
    lo = platform::Vector3::Min(lo, p.position);
    hi = platform::Vector3::Max(hi, p.position);
  }
  if (lo.x > hi.x) return;
  const platform::Vector3 centre = (lo + hi) * 0.5f;
  const float reach = (hi - lo).magnitude() * 0.5f + particleRadius;
  int touches = 0;
  for (platform::Collider* range : platform::Physics::OverlapSphere(
           centre, reach, 1 << kPickupLayer, platform::QueryTriggerInteraction::Collide)) {
    if (!range || !HeroOfPickupRange(*range)) continue;
    for (const Particle& p : particles_)
      if (p.alive && (range->ClosestPoint(p.position) - p.position).magnitude() <= particleRadius) ++touches;
  }
  for (; touches > 0 && !finished_; --touches) {
    Particle* nearest = nullptr;
    float best = 1e30f;
    for (Particle& p : particles_) {
      if (!p.alive) continue;
      const float d = (p.position - hero).sqrMagnitude();
      if (d < best) {
        best = d;
        nearest = &p;
      }
    }
    if (!nearest) break;
    Arrive(*nearest);
  }
}

void CurrencyPickup::Finish() {
  if (finished_) return;
  finished_ = true;
  gameObject()->scene()->Destroy(gameObject());
}

}  // namespace qv
