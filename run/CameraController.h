#pragma once
// The run camera: each physics step its focus moves a share of the way to
// the followed object, on a fixed sideways line and inside the floor; the
// view widens on screens narrower than the reference shape; the hero's
// death zooms in under slow motion and its revive zooms back out.
//
// While it follows on its sideways line, the focus also keeps the floor
// framed: from the near wall at the bottom of the frame to the far wall
// under the HUD, as much of the floor as the view can hold stays in it.
#include <functional>
#include <optional>
#include <vector>

#include "platform/anim/AnimationCurve.h"

#include "core/ArtSettings.h"
#include "core/GameBehaviour.h"
#include "run/BossDeathCamera.h"
#include "platform/math/Bounds.h"
#include "platform/render/Camera.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "toolkit/CameraShake.h"
#include "toolkit/MinMaxFloat.h"

namespace qv {

enum class CameraMode { Following = 0, PlayerDeath = 1, BossDeath = 2 };

class CameraController : public GameBehaviour {
  PLATFORM_COMPONENT(CameraController)

 public:
  std::vector<platform::Ref<platform::Camera>> controlledCameras;
  platform::Ref<platform::GameObject> cameraRotationParent;
  platform::Ref<platform::GameObject> cameraPositionParent;
  platform::Ref<platform::GameObject> cameraFocusPoint;
  MinMaxFloat cameraFocusYLimits{-1, 4};
  float cameraMoveLerpSpeed = 0.1f;
  float iphoneAspect = 0.5633803f;
  platform::Ref<platform::GameObject> backgroundShineObj;
  platform::Vector3 targetPositionOffset{0, 0, 0};
  // The screen heights (viewport) the floor is framed between: the HUD
  // covers the screen above the top one.
  MinMaxFloat framedViewport{0.04f, 0.78f};
  // How high above the far wall's foot the frame reaches (the bodies of the
  // enemies and the pickup standing there).
  float framedHeight = 2;
  float defaultFov = 60;
  float defaultXPosition = 0;
  CameraMode currentCameraMode = CameraMode::Following;
  platform::Ref<platform::GameObject> currentTarget;
  bool xAxisLocked = true;
  platform::Vector3 lastFocusPosition{0, 0, 0};
  // The screen's width over its height; unset: the main camera's.
  std::function<float()> screenAspect;
  // The rig's one shaker.
  platform::Ref<CameraShake> cameraShake;

  platform::Camera* MainCamera() const {
    return controlledCameras.empty() ? nullptr : controlledCameras.front().get();
  }
  CameraMode CurrentCameraMode() const { return currentCameraMode; }
  void SetFollowTarget(platform::GameObject* target) { currentTarget.Reset(target); }
  void SetFocusPosition(platform::Vector3 position);
  void SetFieldOfView(float fov);
  void UpdateFieldOfView();
  void ResetCameraToFollow();
  platform::Vector3 GetFocusPosition() const { return lastFocusPosition; }
  platform::Vector3 CurrentPosOffset() const;
  void SetOffsetPosition(platform::Vector3 position);
  platform::Quaternion CurrentRotOffset() const;
  void SetRotation(platform::Quaternion rotation);
  // The focus depths (z) between which the frame holds the floor's extent
  // in depth, for a focus at height `focusY`; when the floor is deeper than
  // the frame, those between which the frame stays on the floor. None
  // without a camera or when the frame's edges miss the floor's plane.
  std::optional<MinMaxFloat> FramedFocusDepths(const platform::Bounds& floor, float focusY) const;
  float StartPlayerDeathAnimation();
  void PlayerReviveAnimation();
  // The boss-death cinematic as a routine the caller steps each frame, with
  // the moves the enemies' art settings author; the offset has no effect. A
  // boss gone meanwhile leaves the focus at its last known place.
  platform::Routine BossDeathAnimation(platform::Transform* bossTransform, platform::Vector3 focusOffset,
                                       const BossDeathCamera& moves);
  // The same toward a fixed point.
  platform::Routine BossDeathAnimationAt(platform::Vector3 bossPosition, platform::Vector3 focusOffset,
                                         const BossDeathCamera& moves);
  // The player's shake setting.
  void SetShakeAllowed(bool toggle) {
    if (cameraShake) cameraShake->allowShake = toggle;
  }

  void FixedUpdate() override;

  template <class V>
  void Fields(V& v) {
    v("controlledCameras", controlledCameras);
    v("cameraRotationParent", cameraRotationParent);
    v("cameraPositionParent", cameraPositionParent);
    v("cameraFocusPoint", cameraFocusPoint);
    v("cameraFocusYLimits", cameraFocusYLimits);
    v("cameraMoveLerpSpeed", cameraMoveLerpSpeed);
    v("iphoneAspect", iphoneAspect);
    v("backgroundShineObj", backgroundShineObj);
    v("targetPositionOffset", targetPositionOffset);
    v("framedViewport", framedViewport);
    v("framedHeight", framedHeight);
    v("cameraShake", cameraShake);
  }

 protected:
  void OnInitialize() override;

 private:
  void RunStart();
  void RunEnd(bool cancelled);
  void LevelStart();
  platform::Routine Zoom(float duration, float fov, platform::AnimationCurve curve, bool zoomOut);
  platform::Routine SlowMotion(float duration, platform::AnimationCurve curve);
  platform::Routine PlayerDeath();
  platform::Routine BossDeath(platform::Ref<platform::Transform> boss, platform::Vector3 goal, BossDeathCamera a);
  platform::Routine BossFocusMove(platform::Ref<platform::Transform> boss, platform::Vector3 goal,
                                  BossDeathCamera a);
  // Steps each unfinished routine once, in order; true while any runs.
  static bool StepAll(std::initializer_list<platform::Routine*> routines);
  bool Paused() const;
  bool listening_ = false;
};

}  // namespace qv
