#pragma once
// Base of the floor's hazard tiles: scales the tile's damage to the world and
// floor once at initialisation, tracks whether the hero's hit collider is in
// the trigger, and checks periodically whether the hero still stands on it.
#include <array>

#include "core/GameBehaviour.h"
#include "platform/routine/Routine.h"
#include "run/LevelLinks.h"

namespace platform {
class Collider;
}

namespace qv {

class LevelController;

class DamageTileBase : public GameBehaviour {
 public:
  static constexpr int kHeroHitLayer = 13;

  int tileDamage = 10;
  float checkInterval = 0.2f;

  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;

  bool playerInside() const { return _playerInside; }

  // Damage scaled by the world's enemy-damage curve at the floor and the
  // world's damage multiplier; a value that is not a number counts as 1.
  static int AdjustAttackDamage(int damage, float curve, float worldMultiplier,
                                const platform::Object* context);

  template <class V>
  void Fields(V& v) {
    v("tileDamage", tileDamage);
    v("checkInterval", checkInterval);
  }

 protected:
  void OnInitialize() override;
  virtual void CheckPlayerOnTile();
  virtual void DamagePlayer(HeroRef player);
  virtual platform::Routine IsPlayerStillOnTileRoutine();
  virtual void OnPlayerEnter(HeroRef player) = 0;
  virtual void OnPlayerExit(HeroRef player) = 0;
  virtual void OnPlayerStillOnTile(HeroRef player) = 0;

  void StartPlayerCheckOnTile();
  void StopPlayerCheckOnTile();
  const LevelLinks& Links() const;

  std::array<platform::Collider*, 1> _playerCollider{};
  bool _playerInside = false;
  platform::RoutineHandle _checkRoutine;
};

// Burns while the hero stands in it.
class LavaTile : public DamageTileBase {
  PLATFORM_COMPONENT(LavaTile)

 protected:
  void OnPlayerEnter(HeroRef player) override;
  void OnPlayerExit(HeroRef player) override;
  void OnPlayerStillOnTile(HeroRef player) override;
};

}  // namespace qv
