#pragma once
// Small bars on the in-game canvas that follow a world object: a health
// slider that jumps, a trailing slider that catches up after a delay, an
// optional number, a shake when health drops and an optional fade-out. The
// hero's bar adds a low-health pulse.
#include <string>

#include "core/UIBehaviour.h"
#include "platform/math/Vector3.h"
#include "platform/render/Camera.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/TweenAnimation.h"

namespace qv {

class HealthBar : public UIBehaviour {
  PLATFORM_COMPONENT(HealthBar)

 public:
  // --- authored ---
  bool alwaysEnabled = false;
  float delayedHealthDelay = 1;
  bool canFade = false;
  float fadeDelay = 2;
  float fadeSpeed = 1;
  platform::Ref<platform::TweenAnimation> shakeDOTween;
  platform::Ref<platform::RectTransform> rect;
  platform::Ref<platform::Text> healthText;
  platform::Ref<platform::RectTransform> healthBarBackground;
  platform::Ref<platform::Slider> healthSlider;
  platform::Ref<platform::Slider> delayedHealthSlider;
  platform::Ref<platform::CanvasGroup> myCanvasGroup;
  platform::Vector2 offset{0, 100};

  // --- run time ---
  float fadeTimer = 0;
  bool isFading = false;
  // The rectangle positions are computed in; unset: the bar's root canvas.
  platform::Ref<platform::RectTransform> targetCanvas;
  platform::Ref<platform::Transform> objectToFollow;
  int previousHealth = 0;
  // The camera the followed object is seen through; unset: the camera
  // controller's main camera, else the scene's main camera.
  platform::Ref<platform::Camera> mainCam;

  void SelfAssign(UIController*) override {}

  void SetTarget(platform::Transform* target);
  void SetOffset(platform::Vector2 value) { offset = value; }
  void ResizeHealthBar(platform::Vector2 size);
  virtual void SetHealthBarData(platform::Transform* targetTransform,
                                platform::RectTransform* healthBarPanel);
  virtual void OnHealthChanged(int health, int maxHealth, bool shouldCheckActive);
  platform::Routine DelayedHealthChange(float value);

  bool IsShown() const;
  void Update() override { Step(); }

  template <class V>
  void Fields(V& v) {
    v("alwaysEnabled", alwaysEnabled);
    v("delayedHealthDelay", delayedHealthDelay);
    v("canFade", canFade);
    v("fadeDelay", fadeDelay);
    v("fadeSpeed", fadeSpeed);
    v("shakeDOTween", shakeDOTween);
    v("rect", rect);
    v("healthText", healthText);
    v("healthBarBackground", healthBarBackground);
    v("healthSlider", healthSlider);
    v("delayedHealthSlider", delayedHealthSlider);
    v("myCanvasGroup", myCanvasGroup);
    v("offset", offset);
  }

 protected:
  void OnInitialize() override;
  // The per-frame step: follow the object, then fade.
  virtual void Step();
  // Places the bar over the followed object; false (and hidden) without one.
  bool PlaceBar();
  void Show(bool shown);
};

class PlayerHealthBar : public HealthBar {
  PLATFORM_COMPONENT(PlayerHealthBar)

 public:
  std::string lowHpAnimationId = "PlayerHPLow";
  bool lowHpActive = false;
  // Percent of maximum health below which the pulse runs; the hub's player
  // settings when it has them.
  float lowHpPercentage = 25;

  void OnHealthChanged(int health, int maxHealth);
  using HealthBar::OnHealthChanged;
  void StartLowHp();
  void StopLowHp();

  template <class V>
  void Fields(V& v) {
    HealthBar::Fields(v);
    v("lowHpAnimationId", lowHpAnimationId);
  }

 protected:
  void OnInitialize() override;

 private:
  bool listening_ = false;
};

}  // namespace qv
