/*
 * Keeps a health bar over a followed object and shows changes of health on it. OnHealthChanged
 * moves the leading slider at once and usually lets the trailing one follow through a delayed
 * routine, while Step places the bar again and runs the fade. The two share fadeTimer, which first
 * counts the delay and then serves as the opacity. The hero's version listens to the player
 * controller and adds a pulse at low health.
 */
#include "player/HealthBar.h"

#include <algorithm>

#include "core/GameController.h"
#include "core/GameSettings.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "player/PlayerController.h"
#include "player/PlayerInstanceSettings.h"
#include "run/CameraController.h"

namespace qv {

void HealthBar::OnInitialize() {
  if (!targetCanvas)
    if (platform::Canvas* canvas = platform::Canvas::RootOf(gameObject()))
      targetCanvas.Reset(canvas->rectTransform());
  if (gameController)
    if (CameraController* camera = gameController->cameraController.Get())
      if (platform::Camera* main = camera->MainCamera()) mainCam.Reset(main);
}

bool HealthBar::IsShown() const { return gameObject()->activeSelf(); }

void HealthBar::Show(bool shown) {
  if (gameObject()->activeSelf() != shown) gameObject()->SetActive(shown);
}

void HealthBar::SetTarget(platform::Transform* target) {
  objectToFollow.Reset(target);
  if (alwaysEnabled) {
    Show(true);
    PlaceBar();
  }
}

void HealthBar::ResizeHealthBar(platform::Vector2 size) {
  if (rect) rect->SetSizeDelta(size);
}

void HealthBar::SetHealthBarData(platform::Transform* targetTransform,
                                 platform::RectTransform* healthBarPanel) {
  objectToFollow.Reset(targetTransform);
  targetCanvas.Reset(healthBarPanel);
  if (delayedHealthSlider) delayedHealthSlider->SetValue(1);
  PlaceBar();
}

bool HealthBar::PlaceBar() {
  if (!objectToFollow) {
    Show(false);
    return false;
  }
  platform::Camera* camera = mainCam ? mainCam.get() : platform::Camera::main();
  // Still true: there is a target, so Step goes on with the fade although the bar cannot be
  // placed.
  if (!camera || !targetCanvas || !healthBarBackground) return true;
  const platform::Vector3 v = camera->WorldToViewportPoint(objectToFollow->position());
  const platform::Vector2 size = targetCanvas->rect().size();
  // Viewport coordinates run from 0 to 1 across the view, and taking off half the size puts zero
  // at the canvas centre: on a canvas 1000 wide, x 0.75 gives 750 - 500 = 250 before the offset.
  healthBarBackground->SetAnchoredPosition(
      platform::Vector2{v.x * size.x - 0.5f * size.x, v.y * size.y - 0.5f * size.y} + offset);
  return true;
}

void HealthBar::OnHealthChanged(int health, int maxHealth, bool shouldCheckActive) {
  if (!IsShown()) PlaceBar();
  if (canFade) {
    // A change of health cancels a fade under way and starts the delay afresh.
    isFading = false;
    fadeTimer = fadeDelay;
    if (myCanvasGroup) myCanvasGroup->alpha = 1;
  }
  if (shouldCheckActive && !alwaysEnabled) Show(health != maxHealth);
  const float value =
      health > 0 && maxHealth > 0 ? static_cast<float>(health) / static_cast<float>(maxHealth) : 0.0f;
  const float shown = healthSlider ? healthSlider->value() : 0.0f;
  const float trailing = delayedHealthSlider ? delayedHealthSlider->value() : 0.0f;
  // A heal that stays below the trailing slider, say from 0.3 to 0.5 with the trail at 0.8, pulls
  // the trail down to 0.5 at once. A hidden bar also skips the delay.
  if ((value > shown && value < trailing) || !IsShown()) {
    if (delayedHealthSlider) delayedHealthSlider->SetValue(value);
  } else {
    StartCoroutine(DelayedHealthChange(value));
  }
  if (healthSlider) healthSlider->SetValue(value);
  if (healthText) healthText->text = std::to_string(health);
  // previousHealth still holds the last value here, so it must not be updated any earlier.
  if (health > 0 && health != maxHealth && health < previousHealth && shakeDOTween) {
    shakeDOTween->Complete();
    shakeDOTween->Restart();
  }
  previousHealth = health;
}

platform::Routine HealthBar::DelayedHealthChange(float value) {
  co_await platform::Wait(delayedHealthDelay);
  if (delayedHealthSlider) delayedHealthSlider->SetValue(value);
}

void HealthBar::Step() {
  if (!PlaceBar()) return;
  if (!canFade) return;
  const float dt = platform::Time::deltaTime();
  if (isFading) {
    fadeTimer -= dt * fadeSpeed;
    if (myCanvasGroup) myCanvasGroup->alpha = std::clamp(fadeTimer, 0.0f, 1.0f);
  } else if (fadeTimer > 0) {
    fadeTimer -= dt;
    if (fadeTimer <= 0) {
      isFading = true;
      // From here the timer is the opacity: with fadeSpeed 2 it runs from 1 to 0 in half a second.
      fadeTimer = 1;
    }
  }
}

// --- the hero's bar ---

void PlayerHealthBar::OnInitialize() {
  HealthBar::OnInitialize();
  if (!gameController) return;
  if (const qv::GameSettings* settings = GameSettings())
    lowHpPercentage = settings->playerSettings->lowHpPercentage;
  // Initialising again must not add a second listener.
  if (listening_) return;
  if (PlayerController* players = gameController->playerController.Get()) {
    listening_ = true;
    players->OnPlayerHealthChanged.AddListener(
        this, "PlayerHealthBar", [this](int health, int maxHealth) { OnHealthChanged(health, maxHealth); });
  }
}

void PlayerHealthBar::OnHealthChanged(int health, int maxHealth) {
  HealthBar::OnHealthChanged(health, maxHealth, false);
  // With lowHpPercentage 25, health 24 of 100 starts the pulse and 25 of 100 stops it.
  if (health > 0 && maxHealth > 0 &&
      static_cast<float>(health) / static_cast<float>(maxHealth) < lowHpPercentage / 100.0f)
    StartLowHp();
  else
    StopLowHp();
}

void PlayerHealthBar::StartLowHp() {
  lowHpActive = true;
  platform::TweenAnimation::Restart(*gameObject(), lowHpAnimationId);
}

void PlayerHealthBar::StopLowHp() {
  // Without this check, health changes above the threshold would keep rewinding the bar's other
  // tweens.
  if (!lowHpActive) return;
  // Every tween of the bar goes back to its start, the pulse's look included.
  for (platform::TweenAnimation* t : gameObject()->GetComponentsInChildren<platform::TweenAnimation>(true))
    t->Rewind();
  lowHpActive = false;
}

}  // namespace qv
