#include "run/CameraController.h"

#include <algorithm>
#include <cmath>

#include "core/ArtSettings.h"
#include "core/GameController.h"
#include "platform/math/Mathf.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "run/LevelController.h"
#include "run/LevelLoader.h"
#include "run/RunController.h"

namespace qv {

void CameraController::OnInitialize() {
  if (cameraFocusPoint) defaultXPosition = cameraFocusPoint->transform().position().x;
  UpdateFieldOfView();
  if (backgroundShineObj) backgroundShineObj->SetActive(false);
  if (gameController && !listening_) {
    listening_ = true;
    if (RunController* run = gameController->runController.Get()) {
      run->OnRunStart.AddListener(this, &CameraController::RunStart);
      run->OnRunEnd.AddListener(this, &CameraController::RunEnd);
    }
    if (LevelController* level = gameController->levelController.Get())
      level->OnLevelStart.AddListener(this, &CameraController::LevelStart);
  }
}

void CameraController::UpdateFieldOfView() {
  platform::Camera* main = MainCamera();
  if (!main) return;
  defaultFov = main->fieldOfView;
  const float ratio = screenAspect ? screenAspect() : main->aspect();
  if (ratio > 0 && ratio < iphoneAspect) defaultFov *= iphoneAspect / ratio;
  SetFieldOfView(defaultFov);
}

void CameraController::SetFieldOfView(float fov) {
  for (auto& camera : controlledCameras)
    if (camera) camera->fieldOfView = fov;
}

void CameraController::SetFocusPosition(platform::Vector3 p) {
  platform::Vector3 q = p + targetPositionOffset;
  if (xAxisLocked) q.x = defaultXPosition;
  LevelController* level = gameController ? gameController->levelController.Get() : nullptr;
  if (level && level->levelLoader && level->levelLoader->CurrentLevelData()) {
    const platform::Bounds& b = level->levelLoader->CurrentLevelBounds();
    const platform::Vector3 lo = b.min(), hi = b.max();
    q = {std::clamp(q.x, lo.x, hi.x), std::clamp(q.y, cameraFocusYLimits.min, cameraFocusYLimits.max),
         std::clamp(q.z, lo.z, hi.z)};
    // The sequences aim at one spot; only the follow frames the floor.
    if (xAxisLocked)
      if (const std::optional<MinMaxFloat> depths = FramedFocusDepths(b, q.y)) q.z = depths->Clamp(q.z);
  }
  if (cameraFocusPoint) cameraFocusPoint->transform().SetPosition(q);
  lastFocusPosition = q;
}

std::optional<MinMaxFloat> CameraController::FramedFocusDepths(const platform::Bounds& floor,
                                                                float focusY) const {
  const platform::Camera* camera = MainCamera();
  if (!camera || !cameraFocusPoint) return std::nullopt;
  // The rig moves with the focus; the shake only turns the camera itself,
  // so the frame is read from the rig's pose and the base field of view.
  const platform::Vector3 focus = cameraFocusPoint->transform().position();
  const platform::Vector3 eye = camera->transform()->position() - focus + platform::Vector3{0, focusY, 0};
  const platform::Transform* rig = cameraPositionParent ? &cameraPositionParent->transform() : camera->transform();
  const platform::Quaternion turn = rig->rotation();
  const float slope = std::tan(defaultFov * 0.5f * platform::Mathf::Deg2Rad);
  // Depth, from the focus, at which the frame's centre line at viewport
  // height v meets the plane at height y.
  const auto reach = [&](float v, float y) -> std::optional<float> {
    const platform::Vector3 ray = turn * platform::Vector3{0, (2 * v - 1) * slope, 1};
    if (ray.y > -1e-4f) return std::nullopt;
    return eye.z + (y - eye.y) / ray.y * ray.z;
  };
  const float ground = floor.min().y;
  const std::optional<float> bottom = reach(framedViewport.min, ground);
  const std::optional<float> top = reach(framedViewport.max, ground + framedHeight);
  if (!bottom || !top) return std::nullopt;
  // The near wall at or above the bottom edge, the far one at or below the top.
  const float lowest = floor.max().z - *top, highest = floor.min().z - *bottom;
  return MinMaxFloat(std::min(lowest, highest), std::max(lowest, highest));
}

platform::Vector3 CameraController::CurrentPosOffset() const {
  return cameraPositionParent ? cameraPositionParent->transform().localPosition() : platform::Vector3{};
}

void CameraController::SetOffsetPosition(platform::Vector3 position) {
  if (cameraPositionParent) cameraPositionParent->transform().SetLocalPosition(position);
}

platform::Quaternion CameraController::CurrentRotOffset() const {
  return cameraRotationParent ? cameraRotationParent->transform().rotation() : platform::Quaternion::identity();
}

void CameraController::SetRotation(platform::Quaternion rotation) {
  if (cameraRotationParent) cameraRotationParent->transform().SetRotation(rotation);
}

void CameraController::FixedUpdate() {
  if (!currentTarget || !cameraFocusPoint) return;
  const platform::Vector3 from = cameraFocusPoint->transform().position();
  const platform::Vector3 to = currentTarget->transform().position();
  SetFocusPosition(from + (to - from) * cameraMoveLerpSpeed);
}

void CameraController::ResetCameraToFollow() {
  currentCameraMode = CameraMode::Following;
  xAxisLocked = true;
  SetFieldOfView(defaultFov);
}

void CameraController::RunStart() {
  if (backgroundShineObj) backgroundShineObj->SetActive(true);
}

void CameraController::RunEnd(bool /*cancelled*/) {
  ResetCameraToFollow();
  if (backgroundShineObj) backgroundShineObj->SetActive(false);
}

void CameraController::LevelStart() {
  if (currentTarget) SetFocusPosition(currentTarget->transform().position());
}

bool CameraController::Paused() const {
  if (!gameController) return false;
  if (gameController->IsPaused()) return true;
  RunController* run = gameController->runController.Get();
  return run && run->paused;
}

platform::Routine CameraController::Zoom(float duration, float fov, platform::AnimationCurve curve,
                                         bool zoomOut) {
  float elapsed = 0;
  while (elapsed < duration) {
    elapsed += platform::Time::unscaledDeltaTime();
    const float t = duration > 0 ? std::min(1.0f, elapsed / duration) : 1.0f;
    SetFieldOfView(fov + (defaultFov - fov) * (1 - curve.Evaluate(t)));
    co_await platform::NextFrame{};
  }
  if (zoomOut) SetFieldOfView(defaultFov);
}

platform::Routine CameraController::SlowMotion(float duration, platform::AnimationCurve curve) {
  const float step = platform::Time::fixedDeltaTime();
  float elapsed = 0;
  while (elapsed < duration) {
    elapsed += platform::Time::unscaledDeltaTime();
    // A pause that came meanwhile keeps the game stopped; the unpause
    // restores the time scale.
    if (!Paused()) {
      const float scale = curve.Evaluate(duration > 0 ? std::min(1.0f, elapsed / duration) : 1.0f);
      platform::Time::SetTimeScale(scale);
      platform::Time::SetFixedDeltaTime(step * std::max(scale, 0.01f));
    }
    co_await platform::NextFrame{};
  }
  platform::Time::SetFixedDeltaTime(step);
  platform::Time::SetTimeScale(Paused() ? 0.0f : 1.0f);
}

float CameraController::StartPlayerDeathAnimation() {
  xAxisLocked = false;
  StartCoroutine(PlayerDeath());
  const PlayerOptions* options = gameController && ArtSettings() ? &ArtSettings()->PlayerSettings
                                                                  : nullptr;
  return options ? std::max(options->slomoDuration, options->zoomInDuration) : 0.0f;
}

platform::Routine CameraController::PlayerDeath() {
  currentCameraMode = CameraMode::PlayerDeath;
  const PlayerOptions options =
      gameController && ArtSettings() ? ArtSettings()->PlayerSettings : PlayerOptions{};
  platform::Routine zoom = Zoom(options.zoomInDuration, options.zoomInFov, options.zoomInCurve, false);
  platform::Routine slomo = SlowMotion(options.slomoDuration, options.slomoCurve);
  while (StepAll({&zoom, &slomo})) {
    if (cameraShake) cameraShake->StopShake();
    co_await platform::NextFrame{};
  }
}

bool CameraController::StepAll(std::initializer_list<platform::Routine*> routines) {
  bool running = false;
  for (platform::Routine* r : routines)
    if (!r->done() && r->MoveNext()) running = true;
  return running;
}

platform::Routine CameraController::BossDeathAnimation(platform::Transform* bossTransform,
                                                       platform::Vector3 /*focusOffset*/,
                                                       const BossDeathCamera& moves) {
  return BossDeath(platform::Ref<platform::Transform>(bossTransform),
                   bossTransform ? bossTransform->position() : lastFocusPosition, moves);
}

platform::Routine CameraController::BossDeathAnimationAt(platform::Vector3 bossPosition,
                                                         platform::Vector3 /*focusOffset*/,
                                                         const BossDeathCamera& moves) {
  return BossDeath({}, bossPosition, moves);
}

platform::Routine CameraController::BossDeath(platform::Ref<platform::Transform> boss,
                                              platform::Vector3 goal, BossDeathCamera a) {
  currentCameraMode = CameraMode::BossDeath;
  platform::Routine zoom = Zoom(a.zoomInDuration, a.zoomInFov, a.zoomInCurve, false);
  platform::Routine slomo = SlowMotion(a.slomoDuration, a.slomoCurve);
  platform::Routine move = BossFocusMove(boss, goal, a);
  while (StepAll({&zoom, &slomo, &move})) {
    if (cameraShake) cameraShake->StopShake();
    co_await platform::NextFrame{};
  }
  currentCameraMode = CameraMode::Following;
}

namespace {
float Share(float elapsed, float duration) { return duration > 0 ? std::min(1.0f, elapsed / duration) : 1.0f; }
platform::Vector3 Lerp(platform::Vector3 a, platform::Vector3 b, float t) { return a + (b - a) * t; }
}  // namespace

platform::Routine CameraController::BossFocusMove(platform::Ref<platform::Transform> boss,
                                                  platform::Vector3 goal, BossDeathCamera a) {
  const platform::Ref<platform::GameObject> remembered = currentTarget;
  const platform::Vector3 start = remembered ? remembered->transform().position() : lastFocusPosition;
  if (boss) goal = boss->position();
  xAxisLocked = false;
  currentTarget.Reset();

  float elapsed = 0;
  while (elapsed < a.moveToDuration) {
    elapsed = std::min(elapsed + platform::Time::unscaledDeltaTime(), a.moveToDuration);
    if (boss) goal = boss->position();
    SetFocusPosition(Lerp(start, goal, a.moveToCurve.Evaluate(Share(elapsed, a.moveToDuration))));
    co_await platform::NextFrame{};
  }
  elapsed = 0;
  while (elapsed < a.moveStayDuration) {
    elapsed += platform::Time::unscaledDeltaTime();
    if (boss) goal = boss->position();
    SetFocusPosition(Lerp(lastFocusPosition, goal, cameraMoveLerpSpeed));
    co_await platform::NextFrame{};
  }
  platform::Routine zoomOut = Zoom(a.zoomOutDuration, a.zoomInFov, a.zoomOutCurve, true);
  const platform::Vector3 back = lastFocusPosition;
  elapsed = 0;
  while (true) {
    const bool zooming = StepAll({&zoomOut});
    if (elapsed >= a.moveFromDuration && !zooming) {
      xAxisLocked = true;
      currentTarget = remembered;
      co_return;
    }
    elapsed = std::min(elapsed + platform::Time::unscaledDeltaTime(), a.moveFromDuration);
    platform::Vector3 hero = remembered ? remembered->transform().position() : back;
    hero.x = defaultXPosition;
    SetFocusPosition(Lerp(hero, back, a.moveFromCurve.Evaluate(Share(elapsed, a.moveFromDuration))));
    co_await platform::NextFrame{};
  }
}

void CameraController::PlayerReviveAnimation() {
  xAxisLocked = true;
  const PlayerOptions options =
      gameController && ArtSettings() ? ArtSettings()->PlayerSettings : PlayerOptions{};
  StartCoroutine(Zoom(options.zoomOutDuration, options.zoomInFov, options.zoomOutCurve, true));
  currentCameraMode = CameraMode::Following;
}

}  // namespace qv
