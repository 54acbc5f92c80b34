/*
 * Places and fades a floor marker, and draws an enemy's aim line up to the first wall. The
 * marker's show calls funnel into the three-argument ShowIndicator, which sets position, alpha and
 * scale and then activates it; timed shows start their fade afterwards. That order matters,
 * because SetActive kills tweens on the sprite. Each class keeps its latest fade in its own fade_,
 * so the next one can finish it first.
 */
#include "player/Indicator.h"

#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/Tweens.h"

namespace qv {

void Indicator::SetAlpha(float alpha) {
  if (!landingSprite) return;
  platform::Color c = landingSprite->color;
  c.a = alpha;
  landingSprite->color = c;
}

void Indicator::FadeTo(float alpha, float duration) {
  if (!landingSprite) return;
  fade_ = platform::Tweens::Fade(*landingSprite, alpha, duration);
  fade_->SetEase(fadeEase);
}

void Indicator::ShowIndicator(platform::Vector3 position, float indicatorAlpha, float radius) {
  transform()->SetPosition({position.x, floorY, position.z});
  SetAlpha(indicatorAlpha);
  // The scale is the diameter: radius 3 gives 6 on each axis.
  transform()->SetLocalScale(platform::Vector3{1, 1, 1} * (2 * radius));
  SetActive(true);
}

void Indicator::ShowIndicator(platform::Vector3 position, float initialAlpha, float endAlpha,
                              float duration, float radius) {
  ShowIndicator(position, initialAlpha, radius);
  FadeTo(endAlpha, duration);
}

void Indicator::ShowIndicator(platform::Vector3 position, const IndicatorSettings& settings,
                              float radius) {
  // Without a duration startAlpha is ignored and the marker appears at endAlpha at once.
  if (settings.HaveDuration())
    ShowIndicator(position, settings.startAlpha, settings.endAlpha, settings.fadeDuration, radius);
  else
    ShowIndicator(position, settings.endAlpha, radius);
}

void Indicator::ShowIndicatorLocal(platform::Vector3 localPosition,
                                   const IndicatorSettings& settings, float radius) {
  ShowIndicator(localPosition, settings, radius);
  // Overwrites the world position just set, so floorY no longer applies and the height comes from
  // localPosition.y under the parent.
  transform()->SetLocalPosition(localPosition);
}

void Indicator::ShowIndicatorLocal(platform::Vector3 localPosition, float initialAlpha,
                                   float endAlpha, float duration, float radius) {
  ShowIndicator(localPosition, initialAlpha, endAlpha, duration, radius);
  transform()->SetLocalPosition(localPosition);
}

void Indicator::Hide(float duration) {
  if (!landingSprite) return;
  // Finishes a running fade-in first, so the fade-out starts from its end alpha. The object itself
  // stays active at alpha 0; only SetActive(false) switches it off.
  if (fade_ && fade_->IsPlaying()) fade_->Complete();
  FadeTo(0, duration);
}

void Indicator::SetActive(bool state) {
  if (landingSprite)
    if (platform::TweenSystem* tweens = platform::TweenSystem::Current())
      tweens->Kill(landingSprite.get(), false);
  // Drops the killed tween, so a later Hide does not try to complete it.
  fade_.reset();
  gameObject()->SetActive(state);
}

bool Indicator::IsActive() const { return gameObject()->activeInHierarchy(); }

void Indicator::OnEnable() {
  if (platform::Engine* e = engine()) e->Active<Indicator>().Add(this);
}

void Indicator::OnDisable() {
  if (platform::Engine* e = engine()) e->Active<Indicator>().Remove(this);
}

void Indicator::LateUpdate() {
  // Stays flat while its parent turns.
  if (_needUpdate) transform()->SetRotation(platform::Quaternion::identity());
}

// --- the aim line ---

void AimIndicator::Awake() {
  if (!_lineRenderer) return;
  // The line starts transparent and stays so until ToggleVisibility fades it in.
  if (auto m = _lineRenderer->material()) m->SetColor(platform::Color(1, 1, 1, 0));
}

void AimIndicator::AimAtPoint(platform::Vector3 end, bool maximizeDistance) {
  if (!_lineRenderer) return;
  const platform::Vector3 p = transform()->position();
  platform::Vector3 n = (p - end).normalized();
  // Points back from the target to the shooter, flattened to the floor plane; the aim direction is
  // therefore -u.
  const platform::Vector3 u{n.x, 0, n.z};
  if (maximizeDistance) {
    const platform::Vector3 far = p - u * _maxAimDistance;
    end = {far.x, end.y, far.z};
  }
  platform::RaycastHit hit;
  // The ray spans _maxAimDistance whatever the distance to end, and a hit replaces end's x and z.
  if (platform::Physics::Raycast(p, u * -1.0f, hit, _maxAimDistance, _aimBlockingLayer)) {
    end.x = hit.point.x;
    end.z = hit.point.z;
  }
  const platform::Vector3 e{end.x, p.y, end.z};
  platform::Vector3 tip = e + u * _distanceFromTip;
  // Keeps the middle point from falling behind the shooter. With _distanceFromTip 6, a level
  // target 10 away puts it at 4; a target 4 away would put it at -2, so it collapses onto p.
  if (platform::Vector3::Dot(u, tip - p) > 0) tip = p;
  _lineRenderer->SetPositions({p, tip, e});
}

void AimIndicator::ToggleVisibility(bool visible, float fadeDuration) {
  if (!_lineRenderer) return;
  if (fade_ && fade_->IsPlaying()) fade_->Complete();
  fade_ = platform::Tweens::ColorTo(_lineRenderer->material(),
                                    visible ? platform::Color(1, 1, 1, 1) : platform::Color(1, 1, 1, 0),
                                    fadeDuration);
}

}  // namespace qv
