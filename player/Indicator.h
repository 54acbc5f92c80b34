#pragma once
// Ground markers: a sprite laid flat at floor height, scaled to the radius
// of an area about to be hit and faded in; and the aiming line of an enemy,
// cut short by walls.
#include <memory>

#include "platform/math/Vector3.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

namespace qv {

// A reusable fade description.
struct IndicatorSettings {
  float startAlpha = 0;
  float endAlpha = 0;
  float fadeDuration = 0;
  bool HaveDuration() const { return fadeDuration > 0; }
  template <class V>
  void Fields(V& v) {
    v("startAlpha", startAlpha);
    v("endAlpha", endAlpha);
    v("fadeDuration", fadeDuration);
  }
};

class Indicator : public platform::Component {
  PLATFORM_COMPONENT(Indicator)

 public:
  platform::Ref<platform::SpriteRenderer> landingSprite;
  platform::Ease fadeEase = platform::Ease::Linear;
  float floorY = 0.2f;
  bool _needUpdate = false;

  void ShowIndicator(platform::Vector3 position, const IndicatorSettings& settings, float radius);
  void ShowIndicator(platform::Vector3 position, float indicatorAlpha, float radius);
  void ShowIndicator(platform::Vector3 position, float initialAlpha, float endAlpha, float duration,
                     float radius);
  void ShowIndicatorLocal(platform::Vector3 localPosition, const IndicatorSettings& settings,
                          float radius);
  void ShowIndicatorLocal(platform::Vector3 localPosition, float initialAlpha, float endAlpha,
                          float duration, float radius);
  void Hide(float duration);
  void SetActive(bool state);
  bool IsActive() const;
  void SetToUpdate() { _needUpdate = true; }

  void LateUpdate() override;
  // Kept in the engine's set of its kind while enabled, so a marker showing
  // on the floor is found without scanning the scene.
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override { OnDisable(); }

  template <class V>
  void Fields(V& v) {
    v("landingSprite", landingSprite);
    v("fadeEase", fadeEase);
    v("floorY", floorY);
    v("_needUpdate", _needUpdate);
  }

 private:
  void SetAlpha(float alpha);
  void FadeTo(float alpha, float duration);
  std::shared_ptr<platform::Tween> fade_;
};

class AimIndicator : public platform::Component {
  PLATFORM_COMPONENT(AimIndicator)

 public:
  platform::Ref<platform::LineRenderer> _lineRenderer;
  float _distanceFromTip = 6;
  int _aimBlockingLayer = 1 << 10;  // walls
  float _maxAimDistance = 50;

  void AimAtPoint(platform::Vector3 endPosition, bool maximizeDistance);
  void ToggleVisibility(bool visible, float fadeDuration);
  void OverrideMaxAimDistance(float distance) { _maxAimDistance = distance; }

  void Awake() override;

  template <class V>
  void Fields(V& v) {
    v("_lineRenderer", _lineRenderer);
    v("_distanceFromTip", _distanceFromTip);
    v("_aimBlockingLayer", _aimBlockingLayer);
    v("_maxAimDistance", _maxAimDistance);
  }

 private:
  std::shared_ptr<platform::Tween> fade_;
};

}  // namespace qv
