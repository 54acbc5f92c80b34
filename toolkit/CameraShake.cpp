#include "toolkit/CameraShake.h"

#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "toolkit/DevLog.h"

namespace qv {

using platform::Quaternion;
using platform::Time;
using platform::Mathf::Lerp;

platform::Transform* CameraShake::Target() const {
  if (platform::Transform* t = shakeTransform.get()) return t;
  return transform();
}

void CameraShake::Awake() {
  if (!shakeTransform) shakeTransform = transform();
  orig = Target()->localRotation();
}

void CameraShake::Shake() {
  data = defaultShake;
  if (!allowShake || !data) return;
  severity = data->shakeAmount;
  runShakeDuration = data->shakeDuration;
  if (!isRunning) StartShakeRoutine();
}

void CameraShake::Shake(float amount, float duration) {
  if (!allowShake) return;
  severity = amount;
  runShakeDuration = duration;
  data = defaultShake;
  if (!data) return;
  if (!isRunning) StartShakeRoutine();
}

void CameraShake::Shake(const ShakeDataPtr& shakeData) {
  if (!allowShake) return;
  if (isRunning && shakeData != data) StopShake();
  data = shakeData;
  if (!data) return;
  runShakeDuration = data->shakeDuration;
  severity = data->shakeAmount;
  if (!isRunning) StartShakeRoutine();
}

void CameraShake::StopShake() {
  StopCoroutine(routine);
  routine = {};
  if (platform::Transform* t = Target()) t->SetLocalRotation(orig);
  isRunning = false;
}

void CameraShake::StartShakeRoutine() { routine = StartCoroutine(ShakeRoutine()); }

platform::Routine CameraShake::ShakeRoutine() {
  data->wobbleX.MutateGoal();
  data->wobbleY.MutateGoal();
  isRunning = true;
  platform::Transform* target = Target();
  orig = target->localRotation();
  while (runShakeDuration > 0 && data) {
    float dt = Time::deltaTime();
    runShakeDuration -= dt;
    severity = Lerp(severity, 0, dt);
    float phase = Time::time() * data->shakeSpeed;
    float x = std::sin(phase) * severity * data->wobbleX.MutateOverTime();
    float y = std::cos(phase) * severity * data->wobbleY.MutateOverTime();
    Quaternion next = orig * Quaternion::Euler(x, y, 0);
    if (data->smooth)
      next = Quaternion::RotateTowards(target->localRotation(), next, data->smoothAngleDelta * dt);
    target->SetLocalRotation(next);
    co_await platform::NextFrame{};
  }
  target->SetLocalRotation(orig);
  isRunning = false;
}

CameraShake::ShakeDataPtr CameraShakeArray::GetShakeData(int id) const {
  if (id == -1) return nullptr;
  if (id < 0 || id >= static_cast<int>(shakes.size())) {
    DevLog::LogWarning(nullptr, "No camera shake with id " + std::to_string(id));
    return nullptr;
  }
  return shakes[static_cast<size_t>(id)];
}

void CameraShakeArray::RebuildIds() {
  std::vector<std::string> names;
  for (auto& s : shakes) names.push_back(s ? s->name : std::string());
  shake.RebuildFrom(names);
}

}  // namespace qv
