/*
 * Declares a breakable wall and a variant that holds an enemy. DamageWall and InstaKill lead to
 * the same private Explode, which calls the virtual OnExplode as the hook for subclasses. The
 * public fields are of two kinds: settings, which the copy constructor carries over, and the state
 * of a fight, such as the bar handle and maxHealth, which starts anew in each copy.
 */
#pragma once
// A wall the hero and enemies can shoot apart: a health bar from the first
// hit on, damage numbers, a hit flash, and an explosion into pieces of which
// some stay on the floor.
#include <memory>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "run/ITargetable.h"
#include "run/DecorationSpawner.h"
#include "toolkit/TypedEvents.h"

namespace qv {

class LevelController;

class DestructibleWallScript : public DecorationSpawner, public ITargetable {
  PLATFORM_COMPONENT(DestructibleWallScript)

 public:
  int health = 100;
  float onHitDuration = 0.1f;  // the hit settings' flash length
  platform::Vector2 healthBarOffset{0, 2};
  platform::Vector2 healthBarSize{1, 0.15f};
  int priority = -1;
  float ringSize = 2;
  float targetHeight = 5;
  platform::Ref<platform::GameObject> wallCells;
  // Drawn per piece, not per wall; 1 keeps all of them.
  float chanceOfWallPersist = 0.3f;
  float persistScale = 0.8f;
  int destroyWallEffect = -1;  // effect ids; -1 none
  int dissapearEffect = -1;
  // The shrinking starts after this delay, so with 3 and a scaleDuration of 0.2 a piece is gone
  // about 3.2 after the break.
  float destroyDelay = 3;
  float scaleDuration = 0.2f;
  float spread = 2;
  float explosionForce = 1200;
  // Copied with the wall but not listed in Fields; DamageWall sets each texture only if it is
  // present.
  std::shared_ptr<platform::Texture2D> hitTex, rampTex;
  platform::Color color{1, 1, 1, 1};
  platform::Color hiColor{1, 0.4f, 0.4f, 1};
  platform::Color shadowColor{0.3f, 0.1f, 0.1f, 1};
  std::vector<platform::Ref<platform::Renderer>> renderers;

  int _myHealthBar = -1;  // the health bar's handle; -1 before the first hit
  // Health just before the first hit; 0 until then.
  int maxHealth = 0;
  // Made on the first hit. Its single ownership rules out a defaulted copy constructor.
  std::unique_ptr<platform::MaterialPropertyBlock> _hitMatBlock;

  DestructibleWallScript() = default;
  DestructibleWallScript(const DestructibleWallScript& other);

  void DamageWall(int damage);
  // Deals exactly the health that is left, so the wall lands on 0 and breaks the usual way, with
  // damage text and bar update.
  void InstaKill() { DamageWall(health); }
  bool exploded() const { return _exploded; }
  bool flashing() const { return _flashing; }

  int Priority() const override { return priority; }
  float TargetHeight() const override { return targetHeight; }
  float RingSize() const override { return ringSize; }
  bool IsTargetable() const override;
  platform::Vector3 GetPosition() const override;
  // Called once per wall, after exploded() has turned true and before the pieces appear.
  virtual void OnExplode() {}

  template <class V>
  void Fields(V& v) {
    // The base's fields come first. A new setting needs a line here and another in the copy
    // constructor.
    DecorationSpawner::Fields(v);
    v("health", health);
    v("onHitDuration", onHitDuration);
    v("healthBarOffset", healthBarOffset);
    v("healthBarSize", healthBarSize);
    v("priority", priority);
    v("ringSize", ringSize);
    v("targetHeight", targetHeight);
    v("wallCells", wallCells);
    v("chanceOfWallPersist", chanceOfWallPersist);
    v("persistScale", persistScale);
    v("destroyWallEffect", destroyWallEffect);
    v("dissapearEffect", dissapearEffect);
    v("destroyDelay", destroyDelay);
    v("scaleDuration", scaleDuration);
    v("spread", spread);
    v("explosionForce", explosionForce);
    v("color", color);
    v("hiColor", hiColor);
    v("shadowColor", shadowColor);
    v("renderers", renderers);
  }

 protected:
  LevelController* Level() const;

 private:
  void Explode();
  void SpawnPieces();
  platform::Routine Flash();
  // Runs on the hub and holds only values: the wall may be gone by then.
  struct VanishOrder {
    platform::Ref<platform::GameObject> piece, wall;
    float delay, duration;
    int effect;
    // A copy of the callback, so the effect does not depend on the level still being there.
    std::function<void(int, platform::Vector3)> play;
  };
  static platform::Routine Vanish(VanishOrder order);

  // Never set back: a broken wall stays broken.
  bool _exploded = false;
  bool _flashing = false;
};

// A breakable container with one enemy inside.
class DestructibleEnemySpawner : public DestructibleWallScript {
  PLATFORM_COMPONENT(DestructibleEnemySpawner)

 public:
  platform::Ref<platform::NavMeshObstacle> obstacle;
  platform::Ref<platform::GameObject> containedEnemy;
  float enemyActivationDelay = 0.5f;
  platform::Ref<LevelController> levelController;
  bool levelComplete = false;

  void Start() override;
  void OnExplode() override;

  template <class V>
  void Fields(V& v) {
    DestructibleWallScript::Fields(v);
    v("obstacle", obstacle);
    v("containedEnemy", containedEnemy);
    v("enemyActivationDelay", enemyActivationDelay);
  }

 private:
  platform::Routine AddEnemyAfterCreation();
  void OnLevelClear(bool) { levelComplete = true; }
};

}  // namespace qv
