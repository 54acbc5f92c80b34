#include "run/CameraController.h"

#include <algorithm>

#include "core/ArtSettings.h"
#include "core/GameController.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "run/LevelController.h"
#include "run/LevelLoader.h"
#include "run/RunController.h"

namespace qv {

void CameraController::OnInitialize() {
  if (cameraFocusPoint) defaultXPosition = cameraFocusPoint->transform().position().x;
  UpdateFieldOfView();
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
  }
  if (cameraFocusPoint) cameraFocusPoint->transform().SetPosition(q);
  lastFocusPosition = q;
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

void CameraController::RunStart() {}

void CameraController::RunEnd(bool /*cancelled*/) { ResetCameraToFollow(); }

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
  StartCoroutine(Zoom(options.zoomInDuration, options.zoomInFov, options.zoomInCurve, false));
  co_await SlowMotion(options.slomoDuration, options.slomoCurve);
}

void CameraController::PlayerReviveAnimation() {
  xAxisLocked = true;
  const PlayerOptions options =
      gameController && ArtSettings() ? ArtSettings()->PlayerSettings : PlayerOptions{};
  StartCoroutine(Zoom(options.zoomOutDuration, options.zoomInFov, options.zoomOutCurve, true));
  currentCameraMode = CameraMode::Following;
}

}  // namespace qv
