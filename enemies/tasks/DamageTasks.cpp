#include "enemies/tasks/DamageTasks.h"

#include <string>

#include "core/GameController.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyController.h"
#include "enemies/NewEnemy.h"
#include "platform/bt/TaskRegistry.h"
#include "platform/bt/Tree.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ForceMode.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/random/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "player/ParticleController.h"
#include "run/LevelController.h"
#include "toolkit/DevLog.h"
#include "toolkit/RandomExtensions.h"

namespace qv {

using bt::TaskStatus;

namespace {

// The damageable on the object itself: one on a parent or child is not it.
IDamageable* DamageableOn(platform::GameObject* o) { return o ? o->GetComponent<IDamageable>() : nullptr; }

int Scaled(const GameAction& task, int base) {
  EnemyController* registry = task.GetEnemyController();
  return registry ? registry->AdjustDamageForCurrentLevel(base) : base;
}

Damage Plain(int amount) { return Damage(amount, false, false, false); }

}  // namespace

TaskStatus DealDamage::OnUpdate() {
  if (!target.IsValid() || !baseDamage.IsValid()) return TaskStatus::Failure;
  platform::GameObject* t = target.Value().get();
  if (!t) return TaskStatus::Failure;
  if (IDamageable* d = DamageableOn(t)) d->ReceiveHitOther(Holder(), Holder(), Plain(Scaled(*this, baseDamage.Value())));
  return TaskStatus::Success;
}

TaskStatus DealDamageMulti::OnUpdate() {
  if (!targets.IsValid() || !baseDamage.IsValid()) return TaskStatus::Failure;
  // A copy: a hit can kill, and a death can edit the list.
  const std::vector<platform::Ref<platform::GameObject>> list = targets.Value();
  for (const auto& ref : list)
    if (IDamageable* d = DamageableOn(ref.get()))
      d->ReceiveHitOther(Holder(), Holder(), Plain(Scaled(*this, baseDamage.Value())));
  return TaskStatus::Success;
}

TaskStatus HealDamage::OnUpdate() {
  if (!target.IsValid() || !baseHeal.IsValid()) return TaskStatus::Failure;
  platform::GameObject* t = target.Value().get();
  if (!t) return TaskStatus::Failure;
  if (IDamageable* d = DamageableOn(t)) d->Heal(Plain(Scaled(*this, baseHeal.Value())));
  return TaskStatus::Success;
}

TaskStatus HealDamageMulti::OnUpdate() {
  if (!targets.IsValid() || !baseHeal.IsValid()) return TaskStatus::Failure;
  const std::vector<platform::Ref<platform::GameObject>> list = targets.Value();
  for (const auto& ref : list)
    if (IDamageable* d = DamageableOn(ref.get())) d->Heal(Plain(Scaled(*this, baseHeal.Value())));
  return TaskStatus::Success;
}

TaskStatus HealInSphere::OnUpdate() {
  platform::GameObject* holder = Holder();
  if (!holder) return TaskStatus::Failure;
  ParticleController* particles = gameController ? gameController->particleController.Get() : nullptr;
  const std::vector<platform::Collider*> found =
      platform::Physics::OverlapSphere(holder->transform().position(), radius.Value(), layer.Value());
  for (platform::Collider* c : found) {
    IDamageable* d = DamageableOn(c->gameObject());
    if (!d) continue;
    d->Heal(Plain(amount.Value()));
    if (particles) particles->FireParticles(healParticles.Value(), c->transform()->position(), {0, 1, 0});
  }
  return TaskStatus::Success;
}

TaskStatus InstaKill::OnUpdate() {
  platform::GameObject* o = target.Value().get();
  if (!o) {
    EnemyBase* self = Self();
    o = self ? self->gameObject() : nullptr;
  }
  if (IDamageable* d = DamageableOn(o)) d->TakeDamage(Plain(d->CurrentHealth()));
  return TaskStatus::Success;
}

TaskStatus KnockbackSelf::OnUpdate() {
  if (!force.IsValid() || !direction.IsValid()) return TaskStatus::Failure;
  EnemyBase* self = Self();
  platform::GameObject* holder = Holder();
  if (!self || !holder) return TaskStatus::Failure;
  platform::Vector3 d = direction.Value();
  if (knockbackType.Value() == KnockbackType::Forward) d = holder->transform().forward();
  if (knockbackType.Value() == KnockbackType::Backward) d = -holder->transform().forward();
  self->KnockBack(d * force.Value());
  return TaskStatus::Success;
}

TaskStatus ToggleKnockback::OnUpdate() {
  EnemyBase* self = Self();
  if (!self) return TaskStatus::Failure;
  const bool on = active.Value();
  self->disableKnockback = !on;
  if (platform::Rigidbody* body = self->rigidbody.get()) {
    body->SetIsKinematic(!on);
    body->SetDrag(on ? drag.Value() : 0.0f);
  }
  return TaskStatus::Success;
}

TaskStatus ApplyHealthMultiplier::OnUpdate() {
  EnemyBase* self = Self();
  if (!self) return TaskStatus::Failure;
  modifiedOutput.SetValue(self->CalculateModifiedHealth(input.Value()));
  return TaskStatus::Success;
}

TaskStatus AlertNearbyEnemies::OnUpdate() {
  if ((alertOnlyOnce && _alerted) || !alertThreat.IsValid()) return TaskStatus::Failure;
  EnemyBase* self = Self();
  platform::GameObject* holder = Holder();
  if (!self || !holder) return TaskStatus::Failure;
  platform::GameObject* threat = alertThreat.Value().get();
  // A tree enemy alerts by its own rule: its range and its own alert-once.
  if (auto* tree = dynamic_cast<NewEnemy*>(self)) {
    tree->AlertNearbyEnemies(threat);
    _alerted = true;
    return TaskStatus::Success;
  }
  const float range = useDefaultAlertRange ? self->Settings().alertRange : customAlertRange;
  if (EnemyController* registry = GetEnemyController())
    for (EnemyBase* other : registry->GetEnemiesInRange(holder->transform().position(), range)) {
      if (auto* classic = dynamic_cast<Enemy*>(other))
        classic->AlertEnemy();
      else if (other->Damageable())
        other->OnAlerted(holder, threat);
    }
  _alerted = true;
  return TaskStatus::Success;
}

void DropCurrency::OnAwake() {
  GameAction::OnAwake();
  _levelController.Reset(GetLevelController());
  _enemyController.Reset(GetEnemyController());
}

TaskStatus DropCurrency::OnUpdate() {
  const EnemyLinks* links = _enemyController ? &_enemyController->links : nullptr;
  platform::GameObject* holder = Holder();
  if (!links || !links->DropExtraCurrency || !_levelController || !holder) return TaskStatus::Failure;
  bool badIncrement = false;
  const float amount = tasks::CoinDropAmount(_levelController->currentLevel, baseCoinDrop.Value(),
                                             levelIncrement.Value(), coinDropMultiplier.Value(), &badIncrement);
  if (badIncrement && !warned_) {
    // Once per task: a tree that drops every death would fill the log.
    warned_ = true;
    DevLog::LogWarning(holder, "[DropCurrency] levelIncrement " + std::to_string(levelIncrement.Value()) +
                                   " is not positive; the drop does not grow with the floor");
  }
  return links->DropExtraCurrency(BigValue(static_cast<double>(amount)), holder->transform().position())
             ? TaskStatus::Success
             : TaskStatus::Failure;
}

void DropHealth::OnAwake() {
  GameAction::OnAwake();
  _enemyController.Reset(GetEnemyController());
}

TaskStatus DropHealth::OnUpdate() {
  const EnemyLinks* links = _enemyController ? &_enemyController->links : nullptr;
  platform::GameObject* holder = Holder();
  if (!links || !links->DropHealthPack || !holder) return TaskStatus::Failure;
  return links->DropHealthPack(holder->transform().position()) ? TaskStatus::Success : TaskStatus::Failure;
}

TaskStatus DropProps::OnUpdate() {
  EnemyBase* self = Self();
  const float chance = self ? self->Settings().propDropChance : 1.0f;
  if (platform::Random::value() > chance) return TaskStatus::Success;
  const EnemyArtSettings* art = self ? self->Art() : nullptr;
  platform::GameObject* holder = Holder();
  platform::Transform* parent = holder ? holder->transform().parent() : nullptr;
  const std::optional<Projectile>& shot = projectile.Value();
  const std::vector<platform::Ref<DroppableProps>> list = props.Value();
  for (const auto& ref : list) {
    DroppableProps* prop = ref.get();
    if (!prop) continue;
    prop->DropProp(fromObject.Value().get(), shot ? &*shot : nullptr, fromExplosion.Value());
    // The part leaves the enemy's model and stays in the level.
    prop->transform()->SetParent(parent);
    if (changeMaterialOnDeath.Value() && art && prop->myRenderer)
      if (const EnemyPropDeathMaterial* m = art->propDeathMaterialList.GetPropDeathMaterial(prop->deathPropMatID))
        prop->myRenderer->SetSharedMaterial(m->propDeathMaterial);
  }
  return TaskStatus::Success;
}

TaskStatus SpawnGameObjectsWithExplosion::OnUpdate() {
  platform::GameObject* holder = Holder();
  platform::Scene* scene = holder ? holder->scene() : nullptr;
  if (!scene) return TaskStatus::Failure;
  const std::vector<platform::Ref<platform::GameObject>>& selection = spawnSelection.Value();
  std::vector<platform::GameObject*> chosen;
  if (spawnMethod.Value() == SpawnMethod::All) {
    for (const auto& ref : selection)
      if (ref) chosen.push_back(ref.get());
  } else if (spawnMethod.Value() == SpawnMethod::RandomSelection && !selection.empty()) {
    for (int i = 0; i < randomAmount.Value(); ++i)
      if (platform::GameObject* pick = selection[static_cast<std::size_t>(
              platform::Random::Range(0, static_cast<int>(selection.size())))].get())
        chosen.push_back(pick);
  }
  const platform::Vector3 at = holder->transform().position();
  platform::Transform* parent = holder->transform().parent();
  for (platform::GameObject* original : chosen) {
    const platform::Vector3 p = at + platform::Random::insideUnitSphere() * spread.Value() + platform::Vector3{0, 2, 0};
    platform::GameObject* copy = scene->Instantiate(*original, p, platform::Random::rotationUniform(), parent);
    if (!copy) continue;
    if (auto* body = copy->GetComponent<platform::Rigidbody>())
      body->AddExplosionForce(explosionForce.Value(), at + platform::Vector3{0, -2, 0}, 100.0f, 0.0f,
                              platform::ForceMode::Force);
  }
  return TaskStatus::Success;
}

void SpawnParticlesLinearAttractor::OnAwake() { _particle = particleAttractorLinear.Value(); }

TaskStatus SpawnParticlesLinearAttractor::OnUpdate() {
  ParticleAttractorLinear* attractor = _particle.get();
  platform::GameObject* to = attractorTarget.Value().get();
  platform::GameObject* holder = Holder();
  if (!attractor || !to) return TaskStatus::Failure;
  if (holder) attractor->transform()->SetParent(holder->transform().parent());
  attractor->target.Reset(&to->transform());
  attractor->Emit(attractor->transform()->position(), amount.Value());
  return TaskStatus::Success;
}

void RegisterDamageTasks(bt::TaskRegistry& tasks) {
  tasks.Add<DealDamage>("DealDamage");
  tasks.Add<DealDamageMulti>("DealDamageMulti");
  tasks.Add<HealDamage>("HealDamage");
  tasks.Add<HealDamageMulti>("HealDamageMulti");
  tasks.Add<HealInSphere>("HealInSphere");
  tasks.Add<InstaKill>("InstaKill");
  tasks.Add<KnockbackSelf>("KnockbackSelf");
  tasks.Add<ToggleKnockback>("ToggleKnockback");
  tasks.Add<ApplyHealthMultiplier>("ApplyHealthMultiplier");
  tasks.Add<AlertNearbyEnemies>("AlertNearbyEnemies");
  tasks.Add<DropCurrency>("DropCurrency");
  tasks.Add<DropHealth>("DropHealth");
  tasks.Add<DropProps>("DropProps");
  tasks.Add<SpawnGameObjectsWithExplosion>("SpawnGameObjectsWithExplosion");
  tasks.Add<SpawnParticlesLinearAttractor>("SpawnParticlesLinearAttractor");
}

}  // namespace qv
