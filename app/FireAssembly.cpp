/*
 * Makes the particle service, the projectile controller and the target marker from templates, puts
 * them in their slots and fills the links between them, the floors, the enemies and the hero. The
 * hub must already hold the level controller with its enemy registry, and the player controller:
 * an empty slot is passed over and its links stay unset. Each of the three parts stands alone, so
 * a missing template costs only that part.
 */
#include "app/FireAssembly.h"

#include "core/GameController.h"
#include "enemies/EnemyBase.h"
#include "enemies/EnemyController.h"
#include "platform/assets/Resources.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "player/ParticleController.h"
#include "player/PlayerController.h"
#include "player/PlayerInstance.h"
#include "player/PlayerTargeting.h"
#include "player/ProjectileController.h"
#include "run/LevelController.h"
#include "toolkit/DevLog.h"

namespace qv::app {

namespace {

// A copy of a template under `parent`, or none (logged) when the template is missing.
template <class T>
T* MakeFromTemplate(platform::Scene& scene, const char* path, const char* kind,
                    platform::Transform* parent) {
  platform::GameObject* original = platform::Resources::LoadTemplate(path);
  T* found = original ? original->GetComponent<T>() : nullptr;
  // One test covers both failures: no template, or a template whose own object lacks T. It is made
  // before the copy, so a failure adds nothing to the scene.
  if (!found) {
    DevLog::LogError(nullptr, "[Fire] The template {0} is missing or has no {1}; the game goes on without it.",
                     path, kind);
    return nullptr;
  }
  platform::GameObject* copy = scene.Instantiate(*original, parent);
  copy->SetName(original->name());
  // A template may be stored switched off; the copy has to run either way.
  copy->SetActive(true);
  return copy->GetComponent<T>();
}

}  // namespace

void BuildFirePipeline(platform::Scene& scene, GameController& hub) {
  platform::Transform* hubNode = &hub.gameObject()->transform();
  PlayerController* players = hub.playerController.Get();
  // A Ref made from a null controller tests false, so the hero link below can capture it without a
  // check.
  const platform::Ref<PlayerController> playersRef(players);

  if (auto* particles = MakeFromTemplate<ParticleController>(scene, "Effects/ParticleController",
                                                                 "ParticleController", hubNode)) {
    hub.particleController.Set(particles);
    if (LevelController* level = hub.levelController.Get()) {
      const platform::Ref<ParticleController> ref(particles);
      level->links.PlayEffect = [ref](int id, platform::Vector3 at) {
        if (ref) ref->FireParticles(id, at, {0, 0, 0});
      };
      level->links.TakeParticle = [ref](int id) -> platform::GameObject* {
        // Null means that the service is gone or that it gave no particle for this id, and the
        // caller has to accept either.
        platform::ParticleSystem* p = ref ? ref->GetParticleFromPool(id) : nullptr;
        return p ? p->gameObject() : nullptr;
      };
      level->links.ReturnParticle = [](platform::GameObject* go) {
        if (go) go->SetActive(false);  // a pooled copy is free once switched off
      };
      // The enemies take copies of the level's two links, so both must be filled in before this
      // point.
      if (EnemyController* enemies = level->enemyController.get()) {
        enemies->links.TakeParticle = level->links.TakeParticle;
        enemies->links.ReturnParticle = level->links.ReturnParticle;
      }
    }
  }

  if (auto* fire = MakeFromTemplate<ProjectileController>(scene, "Player/ProjectileController",
                                                                "ProjectileController", hubNode)) {
    hub.projectileController.Set(fire);
    // The hero is looked up at each call and not captured, since the player controller can create
    // a new one while the projectile controller lives on.
    fire->links.Hero = [playersRef]() -> GameBehaviour* {
      return playersRef ? playersRef->Player() : nullptr;
    };
    LevelController* level = hub.levelController.Get();
    if (EnemyController* enemies = level ? level->enemyController.get() : nullptr) {
      const platform::Ref<EnemyController> registry(enemies);
      fire->links.GetClosestEnemy = [registry](platform::Vector3 at) -> EnemyBase* {
        return registry ? registry->GetClosestEnemy(at) : nullptr;
      };
      fire->links.GetClosestEnemyExcept = [registry](platform::Vector3 at, EnemyTarget* ignore,
                                                     float maxSqrDistance) -> EnemyBase* {
        // The cast gives null for a target that is not an EnemyBase. The distance limit is a
        // squared one: a reach of 5 is passed as 25.
        return registry ? registry->GetClosestEnemyExcept(at, dynamic_cast<EnemyBase*>(ignore), maxSqrDistance)
                        : nullptr;
      };
      enemies->OnEnemyDied.AddListener(fire, "OnEnemyDeath", [fire](EnemyBase* enemy) { fire->OnEnemyDeath(enemy); });
    }
  }

  if (players) {
    // The marker gets no parent, unlike the two controllers under the hub. Without a player
    // controller there is nobody to own it, so none is made.
    if (auto* marker = MakeFromTemplate<PlayerTargeting>(scene, "Player/Targeting", "PlayerTargeting", nullptr)) {
      players->playerTargeting.Reset(marker);
      marker->Initialize(&hub);
    }
  }
}

}  // namespace qv::app
