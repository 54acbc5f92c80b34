#pragma once
// The hero's side of the in-run upgrades: the state each hero upgrade
// changes, the hooks the damage path and the fire pipeline consult (Fury,
// DieHard, on-hit upgrades, collateral damage) and the effects that act by
// themselves (life drain, bubble shield, shells, zapping tentacles). It sits
// on the hero's object, so a new hero starts every run without any of it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/BigValue.h"
#include "core/GameBehaviour.h"
#include "player/EnemyType.h"
#include "platform/render/Renderer.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Ref.h"
#include "player/LifeDrain.h"
#include "player/ParticleID.h"
#include "player/PizzazzOnEvent.h"
#include "player/PlayerHitUpgrade.h"
#include "player/ThrownProjectiles.h"
#include "toolkit/TypedEvents.h"

namespace qv {

class EnemyTarget;
class PlayerInstance;
class RagDollController;
class UpgradeSetting;

// A shell circling its target.
class Spin : public GameBehaviour {
  PLATFORM_COMPONENT(Spin)

 public:
  platform::Ref<platform::Transform> followTarget;
  float speed = 30;  // degrees per second
  platform::Vector3 rotationAxis{0, 1, 0};

  void Update() override;

  template <class V>
  void Fields(V& v) {
    v("speed", speed);
    v("rotationAxis", rotationAxis);
  }

 protected:
  void OnInitialize() override {}
};

class HeroUpgrades : public GameBehaviour {
  PLATFORM_COMPONENT(HeroUpgrades)

 public:
  // --- state, as a fresh hero has it ---
  std::vector<std::pair<std::string, std::shared_ptr<PlayerHitUpgrade>>> playerHitUpgrades;
  float furyHealthThreshold = -1;
  float furyFirerateBoost = 0;
  bool furyActivated = false;
  float dieHardThreshold = -1;
  float dieHardPercentage = 1;
  bool dieHardActivated = false;
  float treasurePercentage = 0;
  float treasureDropChance = 0;
  std::vector<EnemyType> excludeEnemiesTreasureSeeker;
  float healthBoost = 0;
  float bubbleShieldDuration = 0;
  float bubbleShieldActivationTime = 0;
  std::vector<platform::Ref<platform::GameObject>> shellShields;
  int zappyTentacleCount = 0;
  int zapDamage = 0;
  float zapInterval = 0;
  float zapRadius = 0;
  int zapsDone = 0;
  ParticleID zappyTentacleImpactParticle = ParticleID::P_PlayerExplosion;
  int _collateralDamageCount = 0;
  float _collateralDamageMultiplier = 0;
  float _collateralDamageRadius = 0;
  float _collateralDamageMultiplierIncrement = 0;
  ParticleID collateralDamageParticle = ParticleID::P_PlayerExplosion;
  int collateralShakeID = -1;
  float zappyTentacleBoltDuration = 0.3f;
  platform::Ref<platform::LineRenderer> zappyTentacleBolt;
  int zappyTentacleScreenShakeID = -1;
  int brokenGlassCount = 0;
  int brokenGlassDamage = 0;
  float brokenGlassInterval = 0;
  platform::Ref<PuddleGrenade> brokenGlassPrefab;
  int brokenGlassThrown = 0;
  platform::Ref<LifeDrain> lifeDrainPrefab;
  PizzazzOnEvent hardSkinEffect;
  PizzazzOnEvent secondChanceEffect;
  PizzazzOnEvent instakillEffects;
  // Played at the hero whenever thorns strike back.
  PizzazzOnEvent thornsEffect;
  // The hero's reach for touching a ragdoll (the physics layers keep the two apart).
  float treasureTouchRadius = 0.9f;

  ActionEvent OnBubbleShieldActivated;
  ActionEvent OnBubbleShieldDeactivated;
  ActionEvent OnDieHardActivate;
  ActionEvent OnDieHardDeactivate;
  ActionEvent OnFuryActivate;
  ActionEvent OnFuryDeactivate;
  // Raised by the fire pipeline as an Overdrive period starts and ends.
  ActionEvent OnOverdriveActivate;
  ActionEvent OnOverdriveDeactivate;

  // What the effects ask of the scene; the assembly fills them.
  struct Links {
    // The fire pipeline's base shot damage, and the damage a shot fired now carries.
    std::function<int()> BaseDamage;
    std::function<int()> CurrentShotDamage;
    std::function<std::vector<EnemyTarget*>(platform::Vector3 origin, float range)> EnemiesInRange;
    std::function<void(ParticleID id, platform::Vector3 at)> PlayEffect;
    std::function<void(int shakeId)> Shake;
    std::function<bool()> EnemiesCleared;
    // A coin pickup of the amount at the position, under the parent.
    std::function<void(platform::Vector3 at, const BigValue& amount, platform::Transform* parent)> DropCoins;
  } links;

  PlayerInstance* Hero() const;

  void OnUpgradeAdded(const UpgradeSetting& upgrade, bool applySilently);
  void AddHitUpgrade(const std::shared_ptr<PlayerHitUpgrade>& upgrade);
  void ProcessHitUpgrades(EnemyTarget* enemy);
  void ApplyFury(float& fireRate);
  void ApplyDieHard(int& damage);
  void EnemyDeath(EnemyTarget* enemy);
  int MultiplyBaseDamage(float factor) const;
  struct CollateralData {
    int damage = 0;
    float radius = 0;
  };
  CollateralData GetCollateralDamageData() const;
  // A destructible wall exploded at `at`: nearby enemies take the collateral damage.
  void TriggerCollateralDamage(platform::GameObject* destructible, platform::Vector3 at);
  void GiveHealthBoost(float percentage, float decrease, bool visualize);
  void GiveShellShieldUpgrade(platform::GameObject* shellTemplate, int maxShells, float speed);
  void GiveZappyTentacles(float interval, float radius, float factor);
  void GiveBubbleShield(float duration, float activationTime);
  void GiveBrokenGlass(float interval, PuddleGrenade* puddleTemplate, float factor);
  // One zap at a random enemy in range; false when none is in range.
  bool Zap();
  // The first touch of a dead enemy's ragdoll may drop a share of its worth.
  void DropTreasure(RagDollController* fromRagdoll, platform::Vector3 onPosition);

  void FixedUpdate() override;
  void OnDestroy() override;

  template <class V>
  void Fields(V& v) {
    v("zappyTentacleImpactParticle", zappyTentacleImpactParticle);
    v("zappyTentacleBoltDuration", zappyTentacleBoltDuration);
    v("zappyTentacleBolt", zappyTentacleBolt);
    v("zappyTentacleScreenShakeID", zappyTentacleScreenShakeID);
    v("collateralDamageParticle", collateralDamageParticle);
    v("collateralShakeID", collateralShakeID);
    v("lifeDrainPrefab", lifeDrainPrefab);
    v("hardSkinEffect", hardSkinEffect);
    v("secondChanceEffect", secondChanceEffect);
    v("instakillEffects", instakillEffects);
    v("thornsEffect", thornsEffect);
    v("treasureTouchRadius", treasureTouchRadius);
    // The template wires these to the upgrades' looks.
    v("OnBubbleShieldActivated", OnBubbleShieldActivated);
    v("OnBubbleShieldDeactivated", OnBubbleShieldDeactivated);
    v("OnDieHardActivate", OnDieHardActivate);
    v("OnDieHardDeactivate", OnDieHardDeactivate);
    v("OnFuryActivate", OnFuryActivate);
    v("OnFuryDeactivate", OnFuryDeactivate);
    v("OnOverdriveActivate", OnOverdriveActivate);
    v("OnOverdriveDeactivate", OnOverdriveDeactivate);
  }

 protected:
  void OnInitialize() override {}

 private:
  platform::Routine BubbleShieldRoutine();
  platform::Routine ZapRoutine();
  platform::Routine BoltRoutine(platform::Ref<EnemyTarget> target);
  platform::Routine BrokenGlassRoutine();
  platform::RoutineHandle zapRoutine_;
  platform::RoutineHandle brokenGlassRoutine_;
  std::vector<platform::Ref<RagDollController>> touchedRagdolls_;
};

}  // namespace qv
