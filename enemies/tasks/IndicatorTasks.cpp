#include "enemies/tasks/IndicatorTasks.h"

#include <string>

#include "core/GameController.h"
#include "enemies/EnemyController.h"
#include "enemies/EnemyHealthBarController.h"
#include "platform/bt/TaskRegistry.h"
#include "platform/math/Quaternion.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "toolkit/DevLog.h"

namespace qv {

using bt::TaskStatus;

namespace {

// The links of the registry the task's enemy is on, else the floor's.
const EnemyLinks* Links(const GameAction& task) {
  if (EnemyBase* self = task.Self(); self && self->registry) return &self->registry->links;
  EnemyController* registry = task.GetEnemyController();
  return registry ? &registry->links : nullptr;
}

// The in-game screen's bar service, through the floor's registry.
EnemyHealthBarController* Bars(const GameAction& task) {
  EnemyController* registry = task.GetEnemyController();
  const EnemyLinks* links = registry ? &registry->links : nullptr;
  return links && links->HealthBars ? links->HealthBars() : nullptr;
}

}  // namespace

// --- damage numbers ---

TaskStatus ShowDamagePopup::OnUpdate() {
  if (!healthbar.IsValid()) return TaskStatus::Failure;
  HealthBar* bar = healthbar.Value().get();
  healthbarRect.Reset(bar ? bar->rect.get() : nullptr);
  const EnemyLinks* links = Links(*this);
  if (!links || !links->ShowColouredDamageText || !healthbarRect) return TaskStatus::Failure;
  return links->ShowColouredDamageText("-" + std::to_string(damage.Value()), isCritical.Value(), healthbarRect.get(),
                                       textColor.Value())
             ? TaskStatus::Success
             : TaskStatus::Failure;
}

void GetDamagePopupColor::OnStart() {
  const ArtSettings* art = gameController ? gameController->artSettings.get() : nullptr;
  textPopupColors = art ? art->colorSettings.textPopupColors : TextPopupArtSettings{};
}

TaskStatus GetDamagePopupColor::OnUpdate() {
  switch (type.Value()) {
    case HealthbarType::Enemy:
      outputColor.SetValue(textPopupColors.enemyDamage);
      break;
    case HealthbarType::Armor:
      outputColor.SetValue(textPopupColors.armorDamage);
      break;
    case HealthbarType::Wall:
      outputColor.SetValue(textPopupColors.destructibleWall);
      break;
  }
  return TaskStatus::Success;
}

// --- the aim line ---

TaskStatus ToggleAimIndicator::OnUpdate() {
  if (!indicator.IsValid() || !fadeTime.IsValid() || !visible.IsValid()) return TaskStatus::Failure;
  AimIndicator* line = indicator.Value().get();
  if (!line) return TaskStatus::Failure;
  line->ToggleVisibility(visible.Value(), fadeTime.Value());
  return TaskStatus::Success;
}

void UpdateAimIndicator::OnAwake() {
  if (overrideMaxDistance.Value())
    if (AimIndicator* line = indicator.Value().get()) line->OverrideMaxAimDistance(customMaxDistance.Value());
}

TaskStatus UpdateAimIndicator::OnUpdate() {
  if (!indicator.IsValid() || !aimTarget.IsValid()) return TaskStatus::Failure;
  AimIndicator* line = indicator.Value().get();
  platform::GameObject* target = aimTarget.Value().get();
  if (!line || !target) return TaskStatus::Failure;
  line->AimAtPoint(target->transform().position(), overrideMaxDistance.Value());
  return TaskStatus::Success;
}

// --- ground markers ---

TaskStatus ToggleImpactIndicator::OnUpdate() {
  if (!indicator.IsValid() || !fadeTime.IsValid() || !visible.IsValid()) return TaskStatus::Failure;
  Indicator* marker = indicator.Value().get();
  if (!marker) return TaskStatus::Failure;
  if (visible.Value()) {
    marker->ShowIndicator(targetPosition.Value(), 0.0f, 1.0f, fadeTime.Value(), size.Value());
  } else if (destroyOnHide.Value()) {
    // Removed at the end of the frame: the steps below still apply.
    marker->gameObject()->scene()->Destroy(marker->gameObject());
  } else {
    marker->Hide(fadeTime.Value());
  }
  if (parent.IsValid())
    if (platform::Transform* p = parent.Value().get()) marker->transform()->SetParent(p, true);
  if (lockRotation.Value())
    marker->SetToUpdate();
  else if (useCustomRotation.Value())
    marker->transform()->SetRotation(platform::Quaternion::Euler(customRotation.Value()));
  return TaskStatus::Success;
}

bool GetImpactIndicator::IsFree(const Indicator* marker) {
  if (!marker) return false;
  const platform::SpriteRenderer* sprite = marker->landingSprite.get();
  return !sprite || sprite->color.a <= 0;
}

TaskStatus GetImpactIndicator::OnUpdate() {
  if (usePooling.Value()) {
    for (const auto& ref : indicatorList.Value())
      if (IsFree(ref.get())) {
        storeIndicator.SetValue(ref);
        return TaskStatus::Success;
      }
  }
  Indicator* prefab = indicatorPrefab.Value().get();
  platform::GameObject* holder = Holder();
  if (!prefab) {
    EnemyBase* self = Self();
    DevLog::LogWarning(holder, "No indicator prefab set for enemy: " +
                                   (self ? self->objectName() : holder ? holder->name() : std::string("none")));
    return TaskStatus::Failure;
  }
  if (!holder) return TaskStatus::Failure;
  EnemyBase* self = Self();
  platform::Transform* parent = self ? self->transform()->parent() : holder->transform().parent();
  platform::GameObject* copy = holder->scene()->Instantiate(*prefab->gameObject(), holder->transform().position(),
                                                            prefab->transform()->rotation(), parent);
  Indicator* made = copy ? copy->GetComponent<Indicator>() : nullptr;
  if (!made) return TaskStatus::Failure;
  copy->SetActive(false);
  if (usePooling.Value() && indicatorList) {
    std::vector<platform::Ref<Indicator>> list = indicatorList.Value();
    list.emplace_back(made);
    indicatorList.SetValue(std::move(list));
  }
  storeIndicator.SetValue(platform::Ref<Indicator>(made));
  return TaskStatus::Success;
}

TaskStatus DestroyImpactIndicators::OnUpdate() {
  if (!indicatorList.IsValid()) return TaskStatus::Failure;
  for (const auto& ref : indicatorList.Value())
    if (Indicator* marker = ref.get()) marker->gameObject()->scene()->Destroy(marker->gameObject(), true);
  indicatorList.SetValue({});
  return TaskStatus::Success;
}

// --- health bars ---

TaskStatus GetNewHealthbar::OnUpdate() {
  EnemyHealthBarController* bars = Bars(*this);
  platform::GameObject* holder = Holder();
  if (!bars || !holder) return TaskStatus::Failure;
  HealthBar* bar =
      bars->CreateHealthBarWithOffset(type.Value(), &holder->transform(), health.Value(), offset.Value());
  newHealtbar.SetValue(platform::Ref<HealthBar>(bar));
  return bar ? TaskStatus::Success : TaskStatus::Failure;
}

TaskStatus RemoveHealthbar::OnUpdate() {
  EnemyHealthBarController* bars = Bars(*this);
  if (!bars) return TaskStatus::Failure;
  bars->RemoveHealthBar(type.Value(), healthbar.Value().get());
  return TaskStatus::Success;
}

TaskStatus UpdateHealtbar::OnUpdate() {
  HealthBar* bar = healthbar.Value().get();
  if (!bar) return TaskStatus::Failure;
  bar->OnHealthChanged(currentHealth.Value(), maxHealth.Value(), true);
  return TaskStatus::Success;
}

TaskStatus SetupBossHealthbar::OnUpdate() {
  // Through the registry's link, as the coded bosses reach the shared bar.
  const EnemyLinks* links = Links(*this);
  if (!links || !links->AddBossHealth) return TaskStatus::Failure;
  links->AddBossHealth(maxHealth.Value());
  return TaskStatus::Success;
}

void RegisterIndicatorTasks(bt::TaskRegistry& tasks) {
  tasks.Add<ShowDamagePopup>("ShowDamagePopup");
  tasks.Add<GetDamagePopupColor>("GetDamagePopupColor");
  tasks.Add<ToggleAimIndicator>("ToggleAimIndicator");
  tasks.Add<UpdateAimIndicator>("UpdateAimIndicator");
  tasks.Add<ToggleImpactIndicator>("ToggleImpactIndicator");
  tasks.Add<GetImpactIndicator>("GetImpactIndicator");
  tasks.Add<DestroyImpactIndicators>("DestroyImpactIndicators");
  tasks.Add<GetNewHealthbar>("GetNewHealthbar");
  tasks.Add<RemoveHealthbar>("RemoveHealthbar");
  tasks.Add<UpdateHealtbar>("UpdateHealtbar");
  tasks.Add<SetupBossHealthbar>("SetupBossHealthbar");
}

}  // namespace qv
