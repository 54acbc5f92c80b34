#include "enemies/tasks/SpawnEnemy.h"

#include "enemies/EnemyBase.h"
#include "enemies/EnemyController.h"
#include "enemies/NewBoss.h"
#include "enemies/bosses/BossSequence.h"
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
  // The floor's registry; else the one the spawning enemy belongs to.
  EnemyController* registry = GetEnemyController();
  if (!registry && Self()) registry = Self()->registry.get();
  if (registry && spawned) registry->AddAndInitializeEnemy(spawned);
  // A boss made once its intro is over (a boss's next stage) has no intro to
  // wake it, and would stay out of the hero's aim for good.
  if (auto* boss = dynamic_cast<NewBoss*>(spawned); boss && boss->IsAlive() && !(registry && registry->bossSequence))
    boss->Activate();
  storeEnemy.SetValue(platform::Ref<EnemyBase>(spawned));
  return platform::bt::TaskStatus::Success;
}

}  // namespace qv
