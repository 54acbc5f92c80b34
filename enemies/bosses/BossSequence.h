#pragma once
// A boss floor's intro: freezes the hero, lifts the floor's bosses, shows
// them to the camera, drops them with a growing shadow, hands the camera back
// and only then initialises and frees them. All waits are real time; the
// drop tweens run on game time.
#include <string>
#include <vector>

#include "core/GameBehaviour.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/render/Renderer.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Ref.h"
#include "player/PizzazzOnEvent.h"
#include "toolkit/SimpleTweenSettings.h"

namespace qv {

class EnemyBase;
class PlayerInstance;
class CameraController;

class BossSequence : public GameBehaviour {
  PLATFORM_COMPONENT(BossSequence)

 public:
  float startDelay = 0.5f;
  float cameraToBossDuration = 1;
  float delayAfterBossDrop = 0.5f;
  float delayBeforeBossAttack = 0.2f;
  SimpleTweenSettings bossToFloor;
  float dropShadowScale = 1.8f;
  float startBossYPosition = 30;
  std::string jumpAnimation = "ForceJump";
  std::string landAnimation = "ForceLand";
  PizzazzOnEvent bossLandEffects;
  platform::Ref<platform::SpriteRenderer> dropShadow;
  platform::Ref<platform::Transform> cameraTarget;
  platform::Ref<platform::NavMeshAgent> navMeshAgent;

  platform::Ref<PlayerInstance> player;
  platform::Ref<CameraController> cameraController;
  std::vector<platform::Ref<EnemyBase>> bosses;
  float startY = 0;
  bool started = false;

  void Awake() override;
  void OnDestroy() override;
  void HandleLanding(EnemyBase* enemy, platform::SpriteRenderer* shadow);

  template <class V>
  void Fields(V& v) {
    v("startDelay", startDelay);
    v("cameraToBossDuration", cameraToBossDuration);
    v("delayAfterBossDrop", delayAfterBossDrop);
    v("delayBeforeBossAttack", delayBeforeBossAttack);
    v("bossToFloor", bossToFloor);
    v("dropShadowScale", dropShadowScale);
    v("startBossYPosition", startBossYPosition);
    v("jumpAnimation", jumpAnimation);
    v("landAnimation", landAnimation);
    v("bossLandEffects", bossLandEffects);
    v("dropShadow", dropShadow);
    v("cameraTarget", cameraTarget);
    v("navMeshAgent", navMeshAgent);
  }

 protected:
  void OnInitialize() override;

 private:
  platform::Routine Intro();
  void DropBoss(EnemyBase* boss);
  // The intro's waits run in real time: a pause opened during it would let
  // the fight start behind the menu, so the HUD's pause button waits too.
  void BlockPause(bool block);
  bool pauseBlocked_ = false;
};

}  // namespace qv
