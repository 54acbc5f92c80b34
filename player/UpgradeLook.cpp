#include "player/UpgradeLook.h"

#include <cmath>
#include <numbers>

#include "platform/fx/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "toolkit/DevLog.h"

namespace qv {

void UpgradeLook::Awake() {
  if (awake_) return;
  awake_ = true;
  baseScale_ = transform()->localScale();
}

void UpgradeLook::Show() {
  Awake();  // a look first shown while off has not woken yet
  shownFor_ = 0;
  platform::GameObject* go = gameObject();
  // Trails drawn before the last hide would join up with where the hero is now.
  for (platform::TrailRenderer* trail : go->GetComponentsInChildren<platform::TrailRenderer>(true)) trail->Clear();
  if (!go->activeSelf()) {
    // With --verbose: when each look came on, to find it in a session's pictures.
    DevLog::Log(this, "[Upgrades] {0} shown at frame {1}", go->name(), platform::Time::frameCount());
    go->SetActive(true);  // the particles start with it
    return;
  }
  for (platform::ParticleSystem* ps : go->GetComponentsInChildren<platform::ParticleSystem>(false)) {
    ps->Stop(false, platform::ParticleSystemStopBehavior::StopEmittingAndClear);
    ps->Play(false);
  }
}

void UpgradeLook::Hide() {
  transform()->SetLocalScale(baseScale_);
  gameObject()->SetActive(false);
}

bool UpgradeLook::Shown() const { return gameObject() && gameObject()->activeInHierarchy(); }

void UpgradeLook::Update() {
  const float dt = platform::Time::deltaTime();
  shownFor_ += dt;
  if (duration >= 0 && shownFor_ >= duration) {
    Hide();
    return;
  }
  if (pulseSpeed > 0 && pulseAmount != 0) {
    const float breath = 0.5f * (1 - std::cos(2 * std::numbers::pi_v<float> * pulseSpeed * shownFor_));
    transform()->SetLocalScale(baseScale_ * (1 + pulseAmount * breath));
  }
}

bool UpgradeLook::ReceiveMessage(std::string_view name, const std::any& /*arg*/) {
  if (name == "Show") {
    Show();
    return true;
  }
  if (name == "Hide") {
    Hide();
    return true;
  }
  return false;
}

}  // namespace qv
