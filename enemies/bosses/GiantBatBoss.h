#pragma once
// The giant bat: it hovers and cycles through three attacks, never the same
// one twice running: it rises and throws eggs that hatch small bats where
// they land, dashes across the floor until a wall stops it, or flies out of
// sight and slams down where the hero stood.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "enemies/Boss.h"
#include "enemies/EnemyGrenade.h"
#include "enemies/bosses/BossSettings.h"
#include "platform/render/Renderer.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Ref.h"
#include "platform/tween/Ease.h"
#include "player/Indicator.h"
#include "player/PizzazzOnEvent.h"

namespace qv {

class EnemyController;

enum class GiantBatAttack : int { EGG = 0, CHARGE = 1, STOMP = 2 };

// An egg: an enemy grenade that hurts the hero where it lands and hatches
// one small bat there, whether or not its thrower still lives.
class GiantBatEgg : public EnemyGrenade {
  PLATFORM_COMPONENT(GiantBatEgg)

 public:
  platform::Ref<EnemyBase> miniBatPrefab;
  bool _spawned = false;

  // The thrower's bookkeeping, run at the explosion and again whenever the
  // egg goes away; it must stay harmless when run twice.
  void SetDoneAction(std::function<void()> done) { done_ = std::move(done); }
  // Where hatchlings join the floor (the thrower's registry, kept past its death).
  void SetRegistry(EnemyController* registry);
  EnemyBase* hatchling() const { return hatchling_.get(); }

  void Explode() override;
  void OnDestroy() override;

  template <class V>
  void Fields(V& v) {
    EnemyGrenade::Fields(v);
    v("miniBatPrefab", miniBatPrefab);
  }

 private:
  std::function<void()> done_;
  platform::Ref<EnemyController> registry_;
  platform::Ref<EnemyBase> hatchling_;
};

class GiantBatBoss : public Boss {
  PLATFORM_COMPONENT(GiantBatBoss)

 public:
  platform::Ref<GiantBatEgg> eggPrefab;
  platform::Ref<Indicator> indicatorPrefab;
  float attackBuffer = 0.2f;
  IndicatorSettings indicatorSettings;
  IndicatorSettings eggIndicatorSettings;
  float spawnFlyHeight = 3;
  platform::Ease spawnFlyUpEase = platform::Ease::Linear;
  float spawnTweenDuration = 0.2f;
  platform::Ref<platform::SpriteRenderer> dropShadow;
  float shadowScale = 1;
  float shadowFade = 0.3f;
  float rapidFlyHeight = 20;
  platform::Ease rapidFlyUpEase = platform::Ease::OutExpo;
  platform::Ease rapidFlyDownEase = platform::Ease::OutExpo;
  float rapidFlyDelay = 0.1f;
  float rapidFlyDuration = 0.2f;
  std::string dashAnimTrigger = "Dashing";
  std::string dashAnimBool = "Dash";
  std::string spawnAnimBool = "SpawnEgg";
  std::string rapidAnimBool = "Rapid";
  std::string dashStopAnimTrigger = "StopDash";
  std::string spawnRateAnimFloat = "SpawnRate";
  PizzazzOnEvent rapidFlyUpPizzazz;
  PizzazzOnEvent rapidLandPizzazz;
  PizzazzOnEvent spawnEggPizzazz;
  PizzazzOnEvent startDashPizzazz;
  PizzazzOnEvent hitWallDashPizzazz;
  bool useDebug = false;
  GiantBatAttack forcedAttack = GiantBatAttack::EGG;

  static constexpr int kWallsLayer = 10;
  static constexpr int kDestructibleWallsLayer = 27;
  static constexpr int kPlayerColliderLayer = 13;

  int GetBossHealth() const override { return health; }
  void Die(platform::GameObject* from, const Projectile* projectile, bool fromExplosion) override;
  void HandleFixedUpdate() override;
  void HandleAttack() override;
  void OnContact(const platform::Collision& contact) override;

  // Called by the egg-throwing animation once per throw.
  void SpawnEgg();
  void StopAttacking();
  bool ReceiveMessage(std::string_view name, const std::any& arg) override;
  bool AnswersMessage(std::string_view name) const override;

  GiantBatAttack currentAttack() const { return _curAttack; }
  bool isAttacking() const { return _isAttacking; }
  bool isCharging() const { return _isCharging; }
  int attackCount() const { return _attackCount; }
  int attackIndex() const { return _curAttackIndex; }
  float attackTimer() const { return _attackTimer; }
  int eggDamage() const { return _eggDamage; }
  int stompDamage() const { return _stompDamage; }
  platform::Vector3 landPosition() const { return _landPosition; }
  Indicator* stompIndicator() const { return _indicator.get(); }
  const std::vector<platform::Ref<GiantBatEgg>>& eggsInFlight() const { return activeEggs; }
  const std::vector<platform::Ref<Indicator>>& eggMarkers() const { return _indicatorList; }
  platform::SpriteRenderer* shadow() const { return _batShadow.get(); }
  // How many attacks have been chosen so far.
  int attacksChosen() const { return attacksChosen_; }

  template <class V>
  void Fields(V& v) {
    Boss::Fields(v);
    v("eggPrefab", eggPrefab);
    v("indicatorPrefab", indicatorPrefab);
    v("attackBuffer", attackBuffer);
    v("indicatorSettings", indicatorSettings);
    v("eggIndicatorSettings", eggIndicatorSettings);
    v("spawnFlyHeight", spawnFlyHeight);
    v("spawnFlyUpEase", spawnFlyUpEase);
    v("spawnTweenDuration", spawnTweenDuration);
    v("dropShadow", dropShadow);
    v("shadowScale", shadowScale);
    v("shadowFade", shadowFade);
    v("rapidFlyHeight", rapidFlyHeight);
    v("rapidFlyUpEase", rapidFlyUpEase);
    v("rapidFlyDownEase", rapidFlyDownEase);
    v("rapidFlyDelay", rapidFlyDelay);
    v("rapidFlyDuration", rapidFlyDuration);
    v("dashAnimTrigger", dashAnimTrigger);
    v("dashAnimBool", dashAnimBool);
    v("spawnAnimBool", spawnAnimBool);
    v("rapidAnimBool", rapidAnimBool);
    v("dashStopAnimTrigger", dashStopAnimTrigger);
    v("spawnRateAnimFloat", spawnRateAnimFloat);
    v("rapidFlyUpPizzazz", rapidFlyUpPizzazz);
    v("rapidLandPizzazz", rapidLandPizzazz);
    v("spawnEggPizzazz", spawnEggPizzazz);
    v("startDashPizzazz", startDashPizzazz);
    v("hitWallDashPizzazz", hitWallDashPizzazz);
    v("useDebug", useDebug);
    v("forcedAttack", forcedAttack);
  }

 protected:
  void OnInitialize() override;

 private:
  void ChooseAttack();
  void ChargeAtPlayer();
  void StopCharge();
  void FlyUp();
  void StompGround();
  void Land();
  platform::Routine StopChargeAfter(float seconds);
  Indicator* FreeEggMarker();
  Indicator* MakeMarker();
  void SetFlag(const std::string& name, bool value);
  void SetTrigger(const std::string& name);
  void CompleteTweens();
  void ShowDust(bool on);
  PlayerInstance* Hero() const;
  platform::Vector3 HeroPosition() const;

  bool _firstAttack = true;
  GiantBatAttack _curAttack = GiantBatAttack::EGG;
  bool _isAttacking = false;
  int _curAttackIndex = 0;
  int _attackCount = 0;
  float _attackTimer = 0;
  bool _isCharging = false;
  platform::Vector3 _chargeDirection;
  platform::RoutineHandle _stopChargeRoutine;
  platform::Vector3 _landPosition;
  platform::Ref<Indicator> _indicator;
  float _hoverDelay = 0.2f;
  GiantBatBossSettings _settings;
  std::vector<platform::Ref<Indicator>> _indicatorList;
  std::vector<platform::Ref<GiantBatEgg>> activeEggs;
  int _eggDamage = 0;
  int _stompDamage = 0;
  platform::Ref<platform::SpriteRenderer> _batShadow;
  int attacksChosen_ = 0;
};

}  // namespace qv
