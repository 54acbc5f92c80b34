#include "screens/WorldTextController.h"

#include "core/GameController.h"
#include "platform/random/Random.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "run/CameraController.h"
#include "run/RunController.h"
#include "screens/UIController.h"

namespace qv {

// ---- the popup ----

void WorldTextPopup::Show(const std::string& value, WorldTextController* owner,
                          std::optional<platform::Color> colour) {
  if (text) {
    color = colour ? *colour : text->color;
    text->text = value;
    text->color = color;
  } else if (colour) {
    color = *colour;
  }
  animationTimer = 0;
  currentAnimationOffset = {0, 0};
  controller.Reset(owner);
  // Sideways and upwards, never downwards.
  randomOffsetVector = {platform::Random::Range(-randomOffset, randomOffset), platform::Random::Range(0.0f, randomOffset)};
  ++showing_;
  Place();
  // On the hub, so it runs whatever becomes of the popup's object.
  platform::Component* host = owner && owner->gameController ? static_cast<platform::Component*>(owner->gameController)
                                                             : static_cast<platform::Component*>(owner);
  if (host) host->StartCoroutine(Fade(platform::Ref<WorldTextPopup>(this), showing_));
}

void WorldTextPopup::SetText(const std::string& value, WorldTextController* owner, platform::Transform* follow,
                             std::optional<platform::Color> colour) {
  target.Reset(follow);
  targetHealthbar.Reset();
  Show(value, owner, colour);
}

void WorldTextPopup::SetTextHealthbar(const std::string& value, WorldTextController* owner,
                                      platform::RectTransform* healthBar, std::optional<platform::Color> colour) {
  targetHealthbar.Reset(healthBar);
  target.Reset();
  Show(value, owner, colour);
}

platform::Routine WorldTextPopup::Fade(platform::Ref<WorldTextPopup> popup, int showing) {
  const float hold = popup ? popup->showTime : 0;
  co_await platform::Wait(hold);
  if (!popup || popup->showing_ != showing) co_return;
  float remaining = popup->fadeTime;
  while (remaining > 0) {
    remaining -= platform::Time::deltaTime();
    if (!popup || popup->showing_ != showing) co_return;
    if (popup->text) {
      platform::Color c = popup->text->color;
      c.a = popup->color.a * (popup->fadeTime > 0 ? std::max(0.0f, remaining) / popup->fadeTime : 0.0f);
      popup->text->color = c;
    }
    co_await platform::NextFrame{};
  }
  if (popup && popup->showing_ == showing) popup->RemoveDamagePopup();
}

platform::Vector2 WorldTextPopup::AnchorPoint() const {
  if (targetHealthbar) {
    // The bar may sit on another canvas: its point, seen from the popup's parent.
    platform::RectTransform* parent = recTransform ? recTransform->parentRectTransform() : nullptr;
    const platform::Vector3 at = targetHealthbar->transform()->position();
    return parent ? parent->WorldToLocal3D(at) : targetHealthbar->anchoredPosition();
  }
  platform::Camera* camera = nullptr;
  if (controller && controller->gameController)
    if (CameraController* cameras = controller->gameController->cameraController.Get()) camera = cameras->MainCamera();
  if (!camera) camera = platform::Camera::main();
  if (!camera || !target) return {0, 0};
  const platform::Vector3 v = camera->WorldToViewportPoint(target->position());
  const platform::Vector2 size = targetCanvas ? targetCanvas->rect().size() : platform::Vector2{0, 0};
  return {v.x * size.x - size.x / 2, v.y * size.y - size.y / 2};
}

void WorldTextPopup::Place() {
  if (!recTransform || (!target && !targetHealthbar)) return;
  recTransform->SetAnchoredPosition(AnchorPoint() + positionCorrection + randomOffsetVector + currentAnimationOffset);
}

void WorldTextPopup::Update() {
  // A text whose target is gone stops where it is and still fades on time.
  if (!followTarget || (!target && !targetHealthbar)) return;
  animationTimer += platform::Time::deltaTime();
  if (animationTimer > animationDelay) {
    const float t = animationDuration > 0 ? (animationTimer - animationDelay) / animationDuration : 1.0f;
    const float k = animationCurve.Evaluate(t);
    currentAnimationOffset = {animationOffset.x * k, animationOffset.y * k};
  }
  Place();
}

void WorldTextPopup::RemoveDamagePopup() {
  if (controller) controller->RemoveDamagePopup(this);
}

void CriticalWorldTextPopup::RemoveDamagePopup() {
  if (controller) controller->RemoveCriticalDamagePopup(this);
}

// ---- the controller ----

void WorldTextController::OnInitialize() {
  for (WorldTextPool* pool : {basicTextPool.get(), criticalTextPool.get(), specialTextPool.get()})
    if (pool) pool->Initialize(this);
  if (RunController* run = gameController ? gameController->runController.Get() : nullptr)
    run->OnRunEnd.AddListener(this, "WorldTexts", [this](bool) { Restart(); });
  if (UIController* ui = gameController ? gameController->uiController.Get() : nullptr)
    targetCanvas.Reset(ui->gameObject()->GetComponent<platform::RectTransform>());
}

WorldTextPopup* WorldTextController::Take(WorldTextPool* pool, bool resetUnderPool) {
  if (!pool) return nullptr;
  WorldTextPopup* popup = pool->Activate();
  if (!popup) return nullptr;
  popup->SetCanvas(targetCanvas.get());
  popup->gameObject()->SetActive(true);
  platform::Transform& node = popup->gameObject()->transform();
  if (resetUnderPool) {
    node.SetParent(pool->transform(), false);
    node.SetLocalScale({1, 1, 1});
    node.SetLocalRotation(platform::Quaternion::identity());
    node.SetLocalPosition({0, 0, 0});
  } else {
    node.SetParent(transform(), false);
  }
  return popup;
}

WorldTextPopup* WorldTextController::GetBasicTextPopup() { return Take(basicTextPool.get(), true); }
WorldTextPopup* WorldTextController::GetCriticalTextPopup() { return Take(criticalTextPool.get(), true); }
WorldTextPopup* WorldTextController::GetSpecialTextPopup() { return Take(specialTextPool.get(), false); }

void WorldTextController::RemoveDamagePopup(WorldTextPopup* popup) {
  if (basicTextPool) basicTextPool->Deactivate(popup, true);
}

void WorldTextController::RemoveCriticalDamagePopup(WorldTextPopup* popup) {
  if (criticalTextPool) criticalTextPool->Deactivate(popup, true);
}

void WorldTextController::RemoveCritPopup(WorldTextPopup* popup) {
  if (specialTextPool) specialTextPool->Deactivate(popup, true);
}

void WorldTextController::Restart() {
  // Critical texts finish on their own.
  if (basicTextPool) basicTextPool->ClearActive();
  if (specialTextPool) specialTextPool->ClearActive();
}

}  // namespace qv
