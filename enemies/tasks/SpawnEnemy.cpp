#include "enemies/tasks/SpawnEnemy.h"

#include "enemies/EnemyBase.h"
#include "enemies/EnemyController.h"
#include "platform/bt/BehaviorTree.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace qv {

platform::bt::TaskStatus SpawnEnemy::OnUpdate() {
  const EnemyBase* templ = enemyPrefab.IsValid() ? enemyPrefab.Value().get() : nullptr;
  platform::GameObject* holder = Holder();
  platform::Scene* scene = holder ? holder->scene() : nullptr;
  if (!templ || !scene) return platform::bt::TaskStatus::Success;
  platform::GameObject* copy = scene->Instantiate(*templ->gameObject(), spawnPosition.Value(),
                                                  platform::Quaternion::identity(), holder->transform().parent());
  if (!copy) return platform::bt::TaskStatus::Success;
  copy->SetActive(true);
  auto* spawned = copy->GetComponent<EnemyBase>();
  // The new tree shares this very variable (and keeps it alive), so both
  // trees follow one target, whichever of the two enemies goes first.
  if (target.IsValid())
    if (auto* tree = copy->GetComponent<platform::BehaviorTree>()) tree->SetVariable("Target", target.Shared());
  if (EnemyController* registry = GetEnemyController(); registry && spawned) registry->AddAndInitializeEnemy(spawned);
  storeEnemy.SetValue(platform::Ref<EnemyBase>(spawned));
  return platform::bt::TaskStatus::Success;
}

}  // namespace qv
