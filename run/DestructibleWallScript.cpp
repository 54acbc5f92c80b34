/*
 * Wears a wall down hit by hit and breaks it into pieces when its health runs out. DamageWall sets
 * up the health bar and the hit colours on the first hit, and each hit ends in either Flash or
 * Explode. Explode marks the wall as broken, calls the OnExplode hook, throws the pieces and
 * switches the wall off; the routine of a vanishing piece later destroys the wall object.
 * DestructibleEnemySpawner uses the hook to free its enemy and wake it after a delay.
 */
#include "run/DestructibleWallScript.h"

#include "core/ArtSettings.h"
#include "core/GameController.h"
#include "platform/physics/Rigidbody.h"
#include "platform/random/Random.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Tweens.h"
#include "run/LevelController.h"
#include "run/ObstacleController.h"
#include "toolkit/DevLog.h"

namespace qv {

// Of this class's own members only the settings are copied. The bar handle, maxHealth, the
// material block and both flags keep their defaults, so a copy starts as an unhit wall with the
// health the source has at that moment. A new setting must be added here by hand, or copies
// silently get its default.
DestructibleWallScript::DestructibleWallScript(const DestructibleWallScript& other)
    : DecorationSpawner(other),
      ITargetable(other),
      health(other.health),
      onHitDuration(other.onHitDuration),
      healthBarOffset(other.healthBarOffset),
      healthBarSize(other.healthBarSize),
      priority(other.priority),
      ringSize(other.ringSize),
      targetHeight(other.targetHeight),
      wallCells(other.wallCells),
      chanceOfWallPersist(other.chanceOfWallPersist),
      persistScale(other.persistScale),
      destroyWallEffect(other.destroyWallEffect),
      dissapearEffect(other.dissapearEffect),
      destroyDelay(other.destroyDelay),
      scaleDuration(other.scaleDuration),
      spread(other.spread),
      explosionForce(other.explosionForce),
      hitTex(other.hitTex),
      rampTex(other.rampTex),
      color(other.color),
      hiColor(other.hiColor),
      shadowColor(other.shadowColor),
      renderers(other.renderers) {}

LevelController* DestructibleWallScript::Level() const {
  // Uses the shared hub while this component's own pointer is null.
  GameController* hub = gameController ? gameController : BaseGameController::gameController;
  return hub ? hub->levelController.Get() : nullptr;
}

bool DestructibleWallScript::IsTargetable() const {
  if (_exploded || health <= 0 || !gameObject() || gameObject()->isDestroying()) return false;
  return gameObject()->activeInHierarchy();
}

platform::Vector3 DestructibleWallScript::GetPosition() const { return transform()->position(); }

void DestructibleWallScript::DamageWall(int damage) {
  // A bullet and an explosion in one step: the second finds the wall gone.
  if (_exploded) return;
  LevelController* level = Level();
  static const LevelLinks none;
  const LevelLinks& links = level ? level->links : none;
  // A negative handle means no hit yet. maxHealth is taken here, before the damage is subtracted,
  // so the bar counts as full at the health the wall had until now. Without a bar source the
  // handle becomes 0, which keeps this block from running on the next hit.
  if (_myHealthBar < 0) {
    maxHealth = health;
    _myHealthBar = links.TakeHealthBar
                       ? links.TakeHealthBar(transform(), healthBarOffset.x, healthBarOffset.y)
                       : 0;
    _hitMatBlock = std::make_unique<platform::MaterialPropertyBlock>();
    if (hitTex) _hitMatBlock->SetTexture("_MainTex", hitTex);
    if (rampTex) _hitMatBlock->SetTexture("_Ramp", rampTex);
    _hitMatBlock->SetColor("_Color", color);
    _hitMatBlock->SetColor("_HColor", hiColor);
    _hitMatBlock->SetColor("_SColor", shadowColor);
  }
  if (links.ShowWorldText) {
    const qv::ArtSettings* art = gameController ? ArtSettings() : nullptr;
    const platform::Color textColor =
        art ? art->colorSettings.textPopupColors.destructibleWall : platform::Color(1, 1, 1, 1);
    links.ShowWorldText("-" + std::to_string(damage), textColor, transform());
  }
  health -= damage;
  // Health is reported unclamped: a hit of 25 on a wall with 10 left passes -15.
  if (links.HealthBarChanged) links.HealthBarChanged(_myHealthBar, health, maxHealth);
  if (health <= 0) {
    Explode();
  } else {
    StartCoroutine(Flash());
  }
}

platform::Routine DestructibleWallScript::Flash() {
  _flashing = true;
  for (auto& renderer : renderers) {
    if (renderer && _hitMatBlock) renderer->SetPropertyBlock(*_hitMatBlock);
  }
  co_await platform::Wait(onHitDuration);
  for (auto& renderer : renderers) {
    if (renderer) renderer->ClearPropertyBlock();
  }
  _flashing = false;
}

void DestructibleWallScript::Explode() {
  // Set before the calls below, so if the collateral damage reaches this wall again, DamageWall
  // returns at once instead of exploding it twice.
  _exploded = true;
  // Runs while the wall is still active, so a subclass can move its contents out before the object
  // is switched off.
  OnExplode();
  LevelController* level = Level();
  static const LevelLinks none;
  const LevelLinks& links = level ? level->links : none;
  if (links.TriggerCollateralDamage) links.TriggerCollateralDamage(this);
  SpawnPieces();
  if (links.PlayEffect && destroyWallEffect >= 0)
    links.PlayEffect(destroyWallEffect, transform()->position());
  // A flash from an earlier hit may still be waiting to clear its colours, so they are cleared
  // here.
  for (auto& renderer : renderers) {
    if (renderer) renderer->ClearPropertyBlock();
  }
  gameObject()->SetActive(false);
  if (links.ReturnHealthBar && _myHealthBar >= 0) links.ReturnHealthBar(_myHealthBar);
  _myHealthBar = -1;
  if (level && level->obstacleController) level->obstacleController->ReportDestroyedWall(this);
}

void DestructibleWallScript::SpawnPieces() {
  if (!wallCells) return;
  platform::Scene* scene = gameObject()->scene();
  // Placed under the wall's parent, because children of the wall would be switched off together
  // with it.
  platform::GameObject* pieces =
      scene->Instantiate(*wallCells, transform()->position(), platform::Quaternion::identity(),
                         transform()->parent());
  // The blast starts one unit above the pieces' origin.
  const platform::Vector3 origin = pieces->transform().position() + platform::Vector3::up();
  // The hub runs the vanishing, so it outlives the switched-off wall.
  platform::Component* host = gameController ? static_cast<platform::Component*>(gameController)
                                             : BaseGameController::gameController;
  for (platform::Rigidbody* body : pieces->GetComponentsInChildren<platform::Rigidbody>()) {
    body->AddExplosionForce(explosionForce, origin, spread);
    platform::Transform& piece = body->gameObject()->transform();
    // Each piece draws for itself: at a chance of 0.3 a draw of 0.25 keeps it, shrunk by
    // persistScale, and 0.6 sends it to Vanish. Without a hub to run the routine, a losing piece
    // stays at full size.
    if (platform::Random::Range(0.0f, 1.0f) <= chanceOfWallPersist) {
      piece.SetLocalScale(piece.localScale() * persistScale);
    } else if (host) {
      LevelController* level = Level();
      host->StartCoroutine(Vanish({platform::Ref<platform::GameObject>(body->gameObject()),
                                   platform::Ref<platform::GameObject>(gameObject()),
                                   destroyDelay, scaleDuration, dissapearEffect,
                                   level ? level->links.PlayEffect : nullptr}));
    }
  }
}

platform::Routine DestructibleWallScript::Vanish(VanishOrder order) {
  co_await platform::Wait(order.delay);
  if (!order.piece) co_return;
  // The callback checks the piece again, since it may be destroyed by something else during the
  // tween. The effect plays before the destruction because it needs the piece's position.
  platform::Tweens::Scale(order.piece->transform(), 0.0f, order.duration)
      ->SetEase(platform::Ease::Linear)
      .OnComplete([piece = order.piece, play = order.play, effect = order.effect] {
        if (!piece) return;
        if (play && effect >= 0) play(effect, piece->transform().position());
        piece->scene()->Destroy(piece.get());
      });
  // Does not wait for the tween. Each vanishing piece carries the same wall, so an earlier routine
  // may already have removed it.
  if (order.wall) order.wall->scene()->Destroy(order.wall.get());
}

void DestructibleEnemySpawner::Start() {
  GameController* hub = gameController ? gameController : BaseGameController::gameController;
  LevelController* level = hub ? hub->levelController.Get() : nullptr;
  levelController.Reset(level);
  if (level) level->OnLevelClear.AddListener(this, &DestructibleEnemySpawner::OnLevelClear);
  StartCoroutine(AddEnemyAfterCreation());
}

platform::Routine DestructibleEnemySpawner::AddEnemyAfterCreation() {
  co_await platform::Wait(0.3f);
  // Read after the wait, since the level or the enemy may have gone in the meantime.
  LevelController* level = levelController.get();
  if (level && containedEnemy && level->links.OnlyAddEnemy)
    level->links.OnlyAddEnemy(containedEnemy.get());
}

void DestructibleEnemySpawner::OnExplode() {
  if (!containedEnemy) return;
  if (obstacle) obstacle->SetEnabled(false);
  LevelController* level = levelController.get();
  // Moved under the level, so that switching off and destroying the wall does not take the enemy
  // along.
  if (level && level->levelParent)
    containedEnemy->transform().SetParent(&level->levelParent->transform());
  if (!level) return;
  platform::Ref<platform::GameObject> enemy(containedEnemy.get());
  const float delay = enemyActivationDelay;
  // Runs on the level because this object is switched off right after. The lambda takes its values
  // as parameters, which the coroutine keeps in its own frame; captures would sit in the temporary
  // lambda object and be gone after the first wait.
  level->StartCoroutine([](platform::Ref<platform::GameObject> enemy, float delay,
                           platform::Ref<LevelController> level) -> platform::Routine {
    co_await platform::Wait(delay);
    if (!enemy || !level) co_return;
    enemy->SetActive(true);
    if (level->links.OnlyInitializeEnemy) level->links.OnlyInitializeEnemy(enemy.get());
  }(enemy, delay, levelController));
}

}  // namespace qv
