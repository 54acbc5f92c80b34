/*
 * Scales a tile's damage at initialisation, then turns trigger events into hero events for the
 * subclass. Enter and exit set _playerInside, which the polling routine reads before each wait.
 * LavaTile hurts the hero on entry and starts that routine, and each poll whose overlap box finds
 * the hero hurts again.
 */
#include "run/DamageTileBase.h"

#include <cmath>

#include "core/GameController.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Transform.h"
#include "run/LevelController.h"
#include "run/WorldController.h"
#include "toolkit/DevLog.h"

namespace qv {

// Falls back to a shared empty set, so callers need to test only the callback they want, not the
// controllers on the way to it.
const LevelLinks& DamageTileBase::Links() const {
  static const LevelLinks none;
  LevelController* level = gameController ? gameController->levelController.Get() : nullptr;
  return level ? level->links : none;
}

int DamageTileBase::AdjustAttackDamage(int damage, float curve, float worldMultiplier,
                                       const platform::Object* context) {
  if (!std::isfinite(curve)) {
    DevLog::LogError(context, "Hazard damage curve is not a number ({0}); using 1",
                     static_cast<double>(curve));
    curve = 1;
  }
  if (!std::isfinite(worldMultiplier)) {
    DevLog::LogError(context, "Hazard world damage multiplier is not a number ({0}); using 1",
                     static_cast<double>(worldMultiplier));
    worldMultiplier = 1;
  }
  // Clamped into int range so the conversion is always defined.
  const auto toInt = [](double v) {
    v = std::floor(v);
    if (v > 2147483647.0) return 2147483647;
    if (v < -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(v);
  };
  // Rounds down after each factor, so the two steps cannot be merged: damage 10 with curve 1.25
  // and multiplier 2 gives 12, then 24, where a single floor at the end would give 25.
  const int scaled = toInt(static_cast<double>(curve) * damage);
  return toInt(static_cast<double>(worldMultiplier) * scaled);
}

void DamageTileBase::OnInitialize() {
  const LevelLinks& links = Links();
  LevelController* level = gameController ? gameController->levelController.Get() : nullptr;
  const int floor = level ? level->currentLevel : 1;
  // The curve counts floors from 0, so floor 1 asks for 0; without a level the floor is taken as
  // 1.
  const float curve = links.EnemyDamageAtLevel ? links.EnemyDamageAtLevel(floor - 1) : 1.0f;
  WorldController* world = gameController ? gameController->worldController.Get() : nullptr;
  const float multiplier = world ? world->GetWorldBasedDamageMultiplier() : 1.0f;
  // Replaces the authored value in place, so this must run once per tile: a second run would scale
  // the scaled damage.
  tileDamage = AdjustAttackDamage(tileDamage, curve, multiplier, this);
  _playerCollider.fill(nullptr);
}

void DamageTileBase::OnTriggerEnter(platform::Collider& other) {
  const LevelLinks& links = Links();
  HeroRef hero = links.HeroOfCollider ? links.HeroOfCollider(other) : nullptr;
  if (!hero) return;
  _playerInside = true;
  OnPlayerEnter(hero);
}

void DamageTileBase::OnTriggerExit(platform::Collider& other) {
  const LevelLinks& links = Links();
  HeroRef hero = links.HeroOfCollider ? links.HeroOfCollider(other) : nullptr;
  if (!hero) return;
  _playerInside = false;
  OnPlayerExit(hero);
}

void DamageTileBase::CheckPlayerOnTile() {
  const int found = platform::Physics::OverlapBoxNonAlloc(
      transform()->position(), {1, 1, 1}, _playerCollider, platform::Quaternion::identity(),
      platform::LayerMask::GetMask({kHeroHitLayer}));
  // The buffer has room for one collider, so only that one is tried as the hero.
  if (found < 1 || !_playerCollider[0]) return;
  const LevelLinks& links = Links();
  HeroRef hero = links.HeroOfCollider ? links.HeroOfCollider(*_playerCollider[0]) : nullptr;
  if (hero) OnPlayerStillOnTile(hero);
}

void DamageTileBase::DamagePlayer(HeroRef player) {
  const LevelLinks& links = Links();
  if (links.DoDamage) links.DoDamage(player, this, transform()->position(), tileDamage);
}

platform::Routine DamageTileBase::IsPlayerStillOnTileRoutine() {
  while (true) {
    if (!_playerInside) {
      // Drops the handle as the routine ends, so a later stop has nothing to act on.
      _checkRoutine = {};
      co_return;
    }
    co_await platform::Wait(checkInterval);
    CheckPlayerOnTile();
  }
}

void DamageTileBase::StartPlayerCheckOnTile() {
  _checkRoutine = StartCoroutine(IsPlayerStillOnTileRoutine());
}

void DamageTileBase::StopPlayerCheckOnTile() {
  if (_checkRoutine) StopCoroutine(_checkRoutine);
  _checkRoutine = {};
}

void LavaTile::OnPlayerEnter(HeroRef player) {
  DamagePlayer(player);
  StartPlayerCheckOnTile();
}

void LavaTile::OnPlayerExit(HeroRef) { StopPlayerCheckOnTile(); }

void LavaTile::OnPlayerStillOnTile(HeroRef player) { DamagePlayer(player); }

}  // namespace qv
