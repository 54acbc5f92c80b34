#include "player/PlayerTargeting.h"

#include <cmath>

#include "core/GameController.h"
#include "core/GameSettings.h"
#include "player/EnemyTarget.h"
#include "platform/scene/GameObject.h"
#include "player/JoyStick.h"
#include "player/PlayerController.h"
#include "player/PlayerInstance.h"
#include "player/PlayerInstanceSettings.h"
#include "player/ProjectileController.h"
#include "run/LevelController.h"
#include "run/ObstacleController.h"
#include "run/RunController.h"

namespace qv {

// ---- the marker ---------------------------------------------------------------

void PlayerTargeting::OnInitialize() {
  SetActive(false);
  if (!gameController || listening_) return;
  listening_ = true;
  if (RunController* run = gameController->runController.Get())
    run->OnRunEnd.AddListener(this, "ForgetTarget", [this](bool) { _storedTarget.Reset(); });
  if (LevelController* level = gameController->levelController.Get())
    level->OnLevelExit.AddListener(this, "ForgetTarget", [this] { _storedTarget.Reset(); });
}

ITargetable* PlayerTargeting::StoredTarget() const {
  return dynamic_cast<ITargetable*>(_storedTarget.get());
}

void PlayerTargeting::SetUpTargetIndicator(ITargetable* target) {
  _storedTarget.Reset(dynamic_cast<platform::Component*>(target));
  if (!target) {
    SetActive(false);
    return;
  }
  if (arrowTransform) arrowTransform->SetLocalPosition(platform::Vector3::up() * target->TargetHeight());
  const float ring = 2 * target->RingSize();
  if (ringTransform) ringTransform->SetLocalScale({ring, ring, ring});
  SetActive(true);
}

void PlayerTargeting::SetActive(bool state) {
  if (gameObject()) gameObject()->SetActive(state);
}

void PlayerTargeting::Update() {
  ITargetable* target = StoredTarget();
  if (!target || !target->IsTargetable()) {
    SetActive(false);
    return;
  }
  const platform::Vector3 at = target->GetPosition();
  transform()->SetPosition({at.x, 0, at.z});
}

// ---- the hero's side of the loop ----------------------------------------------

void PlayerController::SetPlayerTarget(ITargetable* target) {
  if (playerTargeting) playerTargeting->SetUpTargetIndicator(target);
}

bool PlayerInstance::stopToShoot() const {
  const qv::GameSettings* settings = gameController ? GameSettings() : nullptr;
  if (!settings || !settings->stopToShootSettings->enabled) return true;
  const platform::Vector2 d = joystick ? joystick->direction : platform::Vector2{0, 0};
  return d.magnitude() < settings->stopToShootSettings->minSpeed;
}

void PlayerInstance::ShootAnimation() {
  if (animator) animator->SetTrigger(fireParameter);
}

void PlayerInstance::UpdateAttackTarget() {
  ProjectileController* fire = gameController ? gameController->projectileController.Get() : nullptr;
  const platform::Vector3 here = transform()->position();
  currentTarget = nullptr;
  if (fire && fire->links.GetClosestEnemy) currentTarget = fire->links.GetClosestEnemy(here);
  if (!currentTarget && gameController)
    if (LevelController* level = gameController->levelController.Get())
      if (ObstacleController* obstacles = level->obstacleController.get())
        currentTarget = obstacles->GetClosestTargetable(here);
  if (fire && stopToShoot() && currentTarget && currentTarget->IsTargetable()) {
    const platform::Vector3 muzzle = shootFrom ? shootFrom->position() : here;
    fire->ShootPosIfAllowed(muzzle, currentTarget->GetPosition(), [this] { ShootAnimation(); });
  }
  if (playerController) playerController->SetPlayerTarget(currentTarget);
}

}  // namespace qv
