/*
 * Applies the upgrades the hero picks and runs their lasting effects. OnUpgradeAdded is the entry:
 * it sends on-hit upgrades to AddHitUpgrade and the others through a switch that changes the
 * hero's fields, stores settings here or starts a routine. ApplyFury and ApplyDieHard adjust
 * values passed in by the caller, while ProcessHitUpgrades, EnemyDeath and TriggerCollateralDamage
 * answer events. Direct blows go through Strike. Enemy lookup, base damage, particles, shakes and
 * coins come through optional callbacks in links, which are checked before use.
 */
#include "player/HeroUpgrades.h"

#include <algorithm>
#include <cmath>

#include "core/GameController.h"
#include "player/EnemyTarget.h"
#include "platform/physics/Physics.h"
#include "platform/random/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "player/IDamageable.h"
#include "player/PlayerInstance.h"
#include "player/RagDollController.h"
#include "player/SpawningModifiers.h"
#include "player/UpgradeSettings.h"
#include "toolkit/DevLog.h"

namespace qv {

namespace {

// A blow from the hero's own effects, through the call each enemy family
// takes: classic enemies by DoDamage from `hitObject`, tree-driven ones by
// their damage contract with the hero as instigator.
void Strike(EnemyTarget& enemy, int damage, platform::GameObject* hero, platform::GameObject* hitObject,
            bool fromExplosion) {
  if (IDamageable* tree = enemy.Damageable())
    tree->ReceiveHitOther(hero, hitObject, Damage(damage, false, fromExplosion, false));
  else
    enemy.DoDamage(damage, hitObject, fromExplosion);
}

}  // namespace

// ---- on-hit upgrades -------------------------------------------------------------

int ThornUpgrade::ThornDamage() const {
  // Rounded down: a shot of 15 with a multiplier of 1.5 gives 22. Without the callback that
  // AddHitUpgrade installs, the base is 0.
  const int base = currentShotDamage ? currentShotDamage() : 0;
  return static_cast<int>(std::floor(currentDamageMultiplier() * static_cast<float>(base)));
}

void ThornUpgrade::OnHit(EnemyTarget* enemy, PlayerInstance& player) {
  // The hero is both instigator and hit object, and the blow does not count as an explosion. With
  // a null enemy nobody is struck, yet the thorns effect still plays.
  if (enemy) Strike(*enemy, ThornDamage(), player.gameObject(), player.gameObject(), false);
  if (auto* upgrades = player.gameObject()->GetComponent<HeroUpgrades>())
    upgrades->thornsEffect.DoPizzazz(player.transform(), -1, true);
}

// ---- shells ----------------------------------------------------------------------

void Spin::Update() {
  // Scaled by the frame time, so speed is a rate per second. The position is copied from the
  // target and its rotation is not, so a turning target does not turn the shell.
  transform()->Rotate(rotationAxis * (speed * platform::Time::deltaTime()));
  if (followTarget) transform()->SetPosition(followTarget->position());
}

// ---- the hero's upgrades -----------------------------------------------------------

PlayerInstance* HeroUpgrades::Hero() const { return gameObject()->GetComponent<PlayerInstance>(); }

void HeroUpgrades::OnUpgradeAdded(const UpgradeSetting& upgrade, bool applySilently) {
  PlayerInstance* hero = Hero();
  if (!hero) return;
  // On-hit upgrades return in either case below and never reach the switch.
  if (upgrade.IsPlayerHit()) {
    if (upgrade.thornUpgrades.empty() || !upgrade.thornUpgrades.front()) {
      DevLog::LogError(this, "[Upgrades] The on-hit upgrade \"{0}\" carries no thorns; it changes nothing.",
                       upgrade.title);
      return;
    }
    AddHitUpgrade(upgrade.thornUpgrades.front());
    return;
  }
  switch (upgrade.upgradeType) {
    case UpgradeType::HealthBoost:
      GiveHealthBoost(upgrade.healthBoostPercentage, upgrade.healthBoostDecrease, !applySilently);
      break;
    case UpgradeType::Heal:
      // A dead hero is not healed. With healPercentage 30 and maxHealth 250 the amount is 75.
      if (hero->health > 0)
        hero->HealPlayer(static_cast<int>(hero->healPercentage * hero->maxHealth / 100.0f), true);
      break;
    case UpgradeType::LifeDrain: hero->lifestealPercentage += upgrade.lifeStealIncreasePerLevel; break;
    case UpgradeType::CoinBoost: hero->currencyMultiplier += upgrade.coinBonusIncrement; break;
    case UpgradeType::SecondChance: hero->haveSecondChance = true; break;
    case UpgradeType::BulletProof: hero->bulletProofBlockChance += upgrade.projectileBlockChance; break;
    case UpgradeType::Fury:
      furyHealthThreshold = upgrade.furyHealthThreshold;
      furyFirerateBoost = upgrade.furyFireRateBoost;
      break;
    case UpgradeType::DieHard:
      // A repeat replaces the threshold but adds to the boost, whereas a repeat of Fury replaces
      // both of its values.
      dieHardThreshold = upgrade.dieHardThreshold;
      dieHardPercentage += upgrade.dieHardDamageBoost;
      break;
    case UpgradeType::TreasureSeeker:
      treasurePercentage = upgrade.droppedCurrencyPercentage;
      treasureDropChance = upgrade.dropChance;
      excludeEnemiesTreasureSeeker = upgrade.excludeEnemies;
      break;
    case UpgradeType::HardSkin:
      hardSkinEffect.DoPizzazz(transform(), -1, true);
      hero->damageReductionPercentage += upgrade.damageReduction;
      break;
    case UpgradeType::BubbleShield:
      GiveBubbleShield(upgrade.bubbleShieldDuration, upgrade.bubbleShieldActivationTime);
      break;
    case UpgradeType::ShellShield:
      GiveShellShieldUpgrade(upgrade.shellShieldPrefab.get(), upgrade.maxShells, upgrade.shellRotationSpeed);
      break;
    case UpgradeType::ZappyTentacles:
      GiveZappyTentacles(upgrade.zappyTentaclesInterval, upgrade.zappyTentaclesRadius,
                         upgrade.zappyTentacleDamageMultiplier);
      break;
    case UpgradeType::CollateralDamage:
      // Repeats grow stronger through this count; the three settings below are simply replaced.
      ++_collateralDamageCount;
      _collateralDamageMultiplier = upgrade.collateralDamageMultiplier;
      _collateralDamageRadius = upgrade.collateralDamageRadius;
      _collateralDamageMultiplierIncrement = upgrade.collateralDamageMultiplierIncrement;
      break;
    case UpgradeType::BrokenGlass:
      // A missing prefab arrives as null and is reported by GiveBrokenGlass.
      GiveBrokenGlass(upgrade.brokenGlassInterval,
                      upgrade.brokenGlassPrefab ? upgrade.brokenGlassPrefab->GetComponent<PuddleGrenade>() : nullptr,
                      upgrade.brokenGlassDamageMultiplier);
      break;
    default: break;  // shot upgrades, slowed shots and Overdrive: the fire pipeline
  }
}

// Owned upgrades are matched by id: a repeat levels up the stored object and ignores the incoming
// one, so an id has a single entry. ProcessHitUpgrades calls them in the order they were first
// picked.
void HeroUpgrades::AddHitUpgrade(const std::shared_ptr<PlayerHitUpgrade>& upgrade) {
  for (auto& [key, owned] : playerHitUpgrades) {
    if (key != upgrade->id()) continue;
    owned->LevelUp();
    return;
  }
  upgrade->Level(1);
  if (auto* thorns = dynamic_cast<ThornUpgrade*>(upgrade.get())) {
    // The callback holds a Ref and not a bare this, since the upgrade is shared and can outlive
    // this component; the damage is then 0.
    const platform::Ref<HeroUpgrades> self(this);
    thorns->currentShotDamage = [self] {
      return self && self->links.CurrentShotDamage ? self->links.CurrentShotDamage() : 0;
    };
  }
  playerHitUpgrades.emplace_back(upgrade->id(), upgrade);
}

void HeroUpgrades::ProcessHitUpgrades(EnemyTarget* enemy) {
  PlayerInstance* hero = Hero();
  if (!hero) return;
  for (auto& [key, upgrade] : playerHitUpgrades) upgrade->OnHit(enemy, *hero);
}

// Pass a fresh rate, because the boost is added on each call while Fury acts. The threshold is a
// share of maximum health, with -1 for none: 0.5 of 100 acts at 50 health and below. The events
// fire when the state changes, not on each call.
void HeroUpgrades::ApplyFury(float& fireRate) {
  const PlayerInstance* hero = Hero();
  const bool acts = hero && furyHealthThreshold != -1 &&
                    furyHealthThreshold * static_cast<float>(hero->maxHealth) >= static_cast<float>(hero->health);
  if (acts) {
    fireRate += furyFirerateBoost;
    if (!furyActivated) OnFuryActivate.Invoke();
  } else if (furyActivated) {
    OnFuryDeactivate.Invoke();
  }
  furyActivated = acts;
}

// Follows the same threshold rule as ApplyFury, but multiplies the damage and rounds down: a
// dieHardPercentage of 1.5 turns 15 into 22, so the field is a factor and not a percent.
void HeroUpgrades::ApplyDieHard(int& damage) {
  const PlayerInstance* hero = Hero();
  const bool acts = hero && dieHardThreshold != -1 &&
                    dieHardThreshold * static_cast<float>(hero->maxHealth) >= static_cast<float>(hero->health);
  if (acts) {
    damage = static_cast<int>(std::floor(dieHardPercentage * static_cast<float>(damage)));
    if (!dieHardActivated) OnDieHardActivate.Invoke();
  } else if (dieHardActivated) {
    OnDieHardDeactivate.Invoke();
  }
  dieHardActivated = acts;
}

void HeroUpgrades::EnemyDeath(EnemyTarget* enemy) {
  PlayerInstance* hero = Hero();
  if (!hero || hero->lifestealPercentage <= 0) return;
  if (!lifeDrainPrefab || !enemy) {
    // Without the drain's look the heal still comes, at once.
    if (!lifeDrainPrefab) DevLog::LogError(this, "[Upgrades] No life-drain template; the kill heals at once.");
    hero->HealPercentage(hero->lifestealPercentage);
    return;
  }
  // Made under the enemy's parent and not under the enemy itself, so it does not vanish along with
  // the dead enemy.
  platform::GameObject* go = gameObject()->scene()->Instantiate(*lifeDrainPrefab->gameObject(),
                                                                enemy->transform()->parent());
  go->transform().SetPosition(enemy->transform()->position());
  go->transform().SetRotation(platform::Quaternion::identity());
  go->SetActive(true);
  if (LifeDrain* drain = go->GetComponent<LifeDrain>()) drain->Initialize(hero->gameController, hero);
}

// Rounds down, so a base of 12 with factor 0.6 gives 7; an unset callback gives 0.
int HeroUpgrades::MultiplyBaseDamage(float factor) const {
  const int base = links.BaseDamage ? links.BaseDamage() : 0;
  return static_cast<int>(std::floor(static_cast<float>(base) * factor));
}

HeroUpgrades::CollateralData HeroUpgrades::GetCollateralDamageData() const {
  const int base = links.BaseDamage ? links.BaseDamage() : 0;
  // The first pick already counts one step: multiplier 0.5, increment 0.25 and count 1 make 0.75,
  // so a base of 10 gives 7. A second pick with the same settings makes 1.0 and gives 10.
  const float factor =
      _collateralDamageMultiplier + _collateralDamageMultiplierIncrement * static_cast<float>(_collateralDamageCount);
  return {static_cast<int>(std::floor(factor * static_cast<float>(base))), _collateralDamageRadius};
}

void HeroUpgrades::TriggerCollateralDamage(platform::GameObject* destructible, platform::Vector3 at) {
  const CollateralData data = GetCollateralDamageData();
  if (data.damage <= 0 || _collateralDamageCount == 0 || !links.EnemiesInRange) return;
  const std::vector<EnemyTarget*> near = links.EnemiesInRange(at, data.radius);
  if (near.empty()) return;
  // The destructible is named as the object that hit, with the hero in its place when there is
  // none, and the blow counts as an explosion.
  for (EnemyTarget* enemy : near)
    if (enemy) Strike(*enemy, data.damage, gameObject(), destructible ? destructible : gameObject(), true);
  if (links.PlayEffect) links.PlayEffect(collateralDamageParticle, at);
  if (links.Shake) links.Shake(collateralShakeID);
}

// Needs a hero on this object; OnUpgradeAdded checks that before calling.
void HeroUpgrades::GiveHealthBoost(float percentage, float decrease, bool visualize) {
  PlayerInstance* hero = Hero();
  // A healthBoost of 0 marks the first pick. From a maximum of 100, percentage 0.2 gives 120; a
  // repeat with decrease 0.1 then multiplies by 1.1 and gives 132.
  healthBoost = 1 + (healthBoost == 0 ? percentage : decrease);
  // 1 + 0.05 is a little below 1.05 in float; the small lift keeps whole results whole.
  const int newMax = static_cast<int>(std::floor(healthBoost * static_cast<float>(hero->maxHealth) + 1e-3f));
  const int gain = newMax - hero->maxHealth;
  hero->maxHealth = newMax;
  // The maximum is raised before the heal, so the gained points, 20 in the first step of that
  // example, fit under it.
  hero->HealPlayer(gain, visualize);
}

void HeroUpgrades::GiveBubbleShield(float duration, float activationTime) {
  bubbleShieldDuration = duration;
  bubbleShieldActivationTime = activationTime;
  StartCoroutine(BubbleShieldRoutine());
}

// Begins with a wait, so the shield is not up at once: with activation time 10 and duration 3 it
// is up from second 10 to 13 and again from 23. The times are read from the fields at each wait,
// and the hero is looked up anew after it.
platform::Routine HeroUpgrades::BubbleShieldRoutine() {
  co_await platform::WaitRealtime(bubbleShieldActivationTime);
  while (true) {
    if (PlayerInstance* hero = Hero()) hero->bubbleShieldActive = true;
    OnBubbleShieldActivated.Invoke();
    co_await platform::WaitRealtime(bubbleShieldDuration);
    if (PlayerInstance* hero = Hero()) hero->bubbleShieldActive = false;
    OnBubbleShieldDeactivated.Invoke();
    co_await platform::WaitRealtime(bubbleShieldActivationTime);
  }
}

void HeroUpgrades::GiveShellShieldUpgrade(platform::GameObject* shellTemplate, int maxShells, float speed) {
  if (static_cast<int>(shellShields.size()) >= maxShells) return;
  if (!shellTemplate) {
    DevLog::LogError(this, "[Upgrades] The shell shield has no shell template; no shell is added.");
    return;
  }
  platform::GameObject* shell = gameObject()->scene()->Instantiate(*shellTemplate, transform()->position(),
                                                                   platform::Quaternion::identity());
  shell->SetActive(true);
  if (Spin* spin = shell->GetComponent<Spin>()) {
    // The shell is made without a parent, so it stays with the hero only because Spin follows it.
    spin->followTarget.Reset(transform());
    spin->speed = speed;
  }
  shellShields.emplace_back(shell);
  const int n = static_cast<int>(shellShields.size());
  // A new shell changes the spacing, so all are set again: with three, 360 / 3 puts them at 0, 120
  // and 240 degrees.
  for (int i = 0; i < n; ++i)
    if (shellShields[static_cast<size_t>(i)])
      shellShields[static_cast<size_t>(i)]->transform().SetEulerAngles(
          {0, static_cast<float>(i * (360 / n)), 0});
}

void HeroUpgrades::GiveZappyTentacles(float interval, float radius, float factor) {
  ++zappyTentacleCount;
  // The base damage is taken at the pick; a later change of it reaches the zaps with the next
  // pick.
  zapDamage = MultiplyBaseDamage(factor);
  zapRadius = radius;
  // Repeats shorten the wait: an interval of 3 gives 3 seconds, then 1.5, then 1.
  zapInterval = interval / static_cast<float>(zappyTentacleCount);
  // One routine serves all picks; a second one would zap on a beat of its own.
  if (!zapRoutine_) zapRoutine_ = StartCoroutine(ZapRoutine());
}

platform::Routine HeroUpgrades::ZapRoutine() {
  while (true) {
    // Reads the interval every frame, so a later pick shortens the wait under way.
    float waited = 0;
    // As waited starts at 0, even an interval of 0 waits one frame, so the endless loop cannot
    // hang the game.
    while (waited <= zapInterval) {
      co_await platform::NextFrame();
      waited += platform::Time::deltaTime();
    }
    Zap();
  }
}

bool HeroUpgrades::Zap() {
  if (!links.EnemiesInRange) return false;
  std::vector<EnemyTarget*> near = links.EnemiesInRange(transform()->position(), zapRadius);
  // Done before the draw, so the random index lands on an enemy and a list of nulls counts as
  // empty.
  std::erase(near, nullptr);
  if (near.empty()) return false;
  EnemyTarget* target = near[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(near.size())))];
  // Read before the blow, so the impact is shown where the enemy stood when it was struck.
  const platform::Vector3 at = target->transform()->position();
  Strike(*target, zapDamage, gameObject(), gameObject(), true);
  StartCoroutine(BoltRoutine(platform::Ref<EnemyTarget>(target)));
  if (links.PlayEffect) links.PlayEffect(zappyTentacleImpactParticle, at);
  if (links.Shake) links.Shake(zappyTentacleScreenShakeID);
  ++zapsDone;
  DevLog::Log(this, "ZAP");
  return true;
}

platform::Routine HeroUpgrades::BoltRoutine(platform::Ref<EnemyTarget> target) {
  float left = zappyTentacleBoltDuration;
  // The ends are set anew each frame, so the bolt follows both hero and enemy; it is cut short
  // when the enemy dies or is gone.
  while (left > 0 && target && target->IsAlive() && zappyTentacleBolt) {
    zappyTentacleBolt->SetEnabled(true);
    zappyTentacleBolt->SetPositions({transform()->position() + platform::Vector3{0, 1, 0},
                                     target->transform()->position() + platform::Vector3{0, 0.8f, 0}});
    co_await platform::NextFrame();
    left -= platform::Time::deltaTime();
  }
  if (zappyTentacleBolt) zappyTentacleBolt->SetEnabled(false);
}

void HeroUpgrades::GiveBrokenGlass(float interval, PuddleGrenade* puddleTemplate, float factor) {
  // Checked before any change, so a pick without a template leaves the glass already owned as it
  // was.
  if (!puddleTemplate) {
    DevLog::LogError(this, "[Upgrades] Broken glass has no puddle template; nothing is thrown.");
    return;
  }
  brokenGlassPrefab.Reset(puddleTemplate);
  ++brokenGlassCount;
  brokenGlassInterval = interval / static_cast<float>(brokenGlassCount);
  brokenGlassDamage = MultiplyBaseDamage(factor);
  if (!brokenGlassRoutine_) {
    brokenGlassRoutine_ = StartCoroutine(BrokenGlassRoutine());
    DevLog::Log(this, "Activated broken glass");
  }
  DevLog::Log(this, "Gave broken glass");
}

platform::Routine HeroUpgrades::BrokenGlassRoutine() {
  while (true) {
    float waited = 0;
    while (waited <= brokenGlassInterval) {
      co_await platform::NextFrame();
      waited += platform::Time::deltaTime();
    }
    // An unset callback counts as cleared. Each continue leads back to a wait of at least one
    // frame, so a skipped throw cannot make the loop spin.
    if (!links.EnemiesCleared || links.EnemiesCleared()) continue;
    PlayerInstance* hero = Hero();
    if (!hero || !brokenGlassPrefab) continue;
    // Without a shooting point the hero's own position serves; the glass starts one unit above
    // either.
    const platform::Vector3 muzzle = hero->shootFrom ? hero->shootFrom->position() : transform()->position();
    if (PuddleGrenade* glass = SpawnContext::Spawn(brokenGlassPrefab.get(), muzzle + platform::Vector3::up(), hero)) {
      glass->Throw(brokenGlassDamage);
      ++brokenGlassThrown;
    }
  }
}

void HeroUpgrades::FixedUpdate() {
  if (treasureDropChance <= 0) return;
  // Forgets ragdolls that are gone, so the list does not keep growing during play.
  std::erase_if(touchedRagdolls_, [](const platform::Ref<RagDollController>& r) { return !r; });
  // The shift turns the layer number into a mask, which limits the search to the ragdoll layer.
  for (platform::Collider* c : platform::Physics::OverlapSphere(transform()->position(), treasureTouchRadius,
                                                                1 << RagDollController::kRagdollLayer)) {
    RagDollController* ragdoll = c && c->gameObject() ? c->gameObject()->GetComponentInParent<RagDollController>() : nullptr;
    if (!ragdoll) continue;
    const bool seen = std::any_of(touchedRagdolls_.begin(), touchedRagdolls_.end(),
                                  [ragdoll](const platform::Ref<RagDollController>& r) { return r.get() == ragdoll; });
    if (seen) continue;
    // Noted before the drop and whatever its outcome: a ragdoll can have several colliders and
    // stay in reach for many steps, yet it gets one try.
    touchedRagdolls_.emplace_back(ragdoll);
    DropTreasure(ragdoll, c->transform()->position());
  }
}

void HeroUpgrades::DropTreasure(RagDollController* fromRagdoll, platform::Vector3 onPosition) {
  if (!fromRagdoll || treasureDropChance <= 0) return;
  const auto& excluded = excludeEnemiesTreasureSeeker;
  if (std::find(excluded.begin(), excluded.end(), fromRagdoll->enemyType) != excluded.end()) return;
  const BigValue worth = fromRagdoll->GetCurrency();
  if (!(worth > BigValue(0))) return;
  // With a chance of 0.3, a roll of 0.2 goes on to the coins and a roll of 0.5 ends here.
  if (platform::Random::value() > treasureDropChance) return;
  // treasurePercentage is used as a plain factor: 0.5 with a worth of 40 drops 20.
  if (links.DropCoins)
    links.DropCoins(onPosition, worth * BigValue(treasurePercentage), fromRagdoll->transform()->parent());
}

// The shells have no tie to the hero in the scene tree, so they would stay behind if they were not
// destroyed here; one already gone is passed over.
void HeroUpgrades::OnDestroy() {
  for (auto& shell : shellShields)
    if (shell && shell->scene()) shell->scene()->Destroy(shell.get());
  shellShields.clear();
}

}  // namespace qv
