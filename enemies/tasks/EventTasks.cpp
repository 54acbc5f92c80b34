#include "enemies/tasks/EventTasks.h"

#include "platform/scene/GameObject.h"

namespace qv {

namespace {
std::optional<Projectile> Copy(const Projectile* p) { return p ? std::optional<Projectile>(*p) : std::nullopt; }
}  // namespace

void OnHitEvent::OnEventReceived(platform::GameObject* instigator, const Projectile* projectile,
                                 platform::Vector3 position) {
  if (storeInstigator.IsValid()) storeInstigator.SetValue(platform::Ref<platform::GameObject>(instigator));
  if (storeProjectile.IsValid()) storeProjectile.SetValue(Copy(projectile));
  if (storeHitPosition.IsValid()) storeHitPosition.SetValue(position);
}

void OnAlertedEvent::OnEventReceived(platform::GameObject* sender, platform::GameObject* threat) {
  if (storeAlertSender.IsValid()) storeAlertSender.SetValue(platform::Ref<platform::GameObject>(sender));
  if (storeAlertThreat.IsValid()) storeAlertThreat.SetValue(platform::Ref<platform::GameObject>(threat));
}

void OnDamageReceivedEvent::OnEventReceived(Damage damage) {
  // Stored whatever the variables are marked: the record always matters.
  if (storeAmount) storeAmount->SetValue(damage.amount);
  if (storeIsCrit) storeIsCrit->SetValue(damage.isCritical);
  if (storeIsExplosion) storeIsExplosion->SetValue(damage.fromExplosion);
}

void OnDeathEvent::OnEventReceived(platform::GameObject* by, const Projectile* shot, bool explosion) {
  if (instigator.IsValid()) instigator.SetValue(platform::Ref<platform::GameObject>(by));
  if (projectile.IsValid()) projectile.SetValue(Copy(shot));
  if (fromExplosion.IsValid()) fromExplosion.SetValue(explosion);
}

}  // namespace qv
