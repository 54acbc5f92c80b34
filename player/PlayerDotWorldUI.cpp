/*
 * Shows which way and how far the stick is pushed. Each Update moves the visuals to the hero,
 * falling back to the controller's current hero when none is assigned. An active stick shows,
 * turns and places them, and its release hands over to ShrinkAway. The last push length, kept in
 * prevMagitude, is where that shrinking starts.
 */
#include "player/PlayerDotWorldUI.h"

#include <cmath>

#include "core/GameController.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "player/JoyStick.h"
#include "player/PlayerController.h"
#include "player/PlayerInstance.h"

namespace qv {

void PlayerDotWorldUI::OnInitialize() {
  if (gameController)
    if (PlayerController* players = gameController->playerController.Get())
      if (players->joystick) joyStick = players->joystick;
  // Place overwrites widthMultiplier on each call, so the original width is kept here as the base
  // to scale from.
  if (lineRenderer) lineWidth = lineRenderer->widthMultiplier;
  SetShown(false);
}

bool PlayerDotWorldUI::Shown() const { return visualsParent && visualsParent->gameObject()->activeSelf(); }

void PlayerDotWorldUI::SetShown(bool shown) {
  if (visualsParent) visualsParent->gameObject()->SetActive(shown);
}

void PlayerDotWorldUI::Place(float m) {
  // With the default settings, a push of 0.5 gives a scale of 0.2 + 0.8 * 0.5 = 0.6 and a distance
  // of 25.
  const float s = minStartScale + (1 - minStartScale) * m;
  if (dot) {
    dot->SetLocalPosition({0, 0, m * maxDotDistance});
    dot->SetLocalScale({s, s, s});
  }
  if (lineRenderer) {
    if (lineRenderer->positionCount() < 2) lineRenderer->SetPositionCount(2);
    lineRenderer->SetPosition(1, {0, m * maxDotDistance, 0});
    lineRenderer->widthMultiplier = s * lineWidth;
  }
}

void PlayerDotWorldUI::Update() {
  platform::Transform* follow = hero.get();
  if (!follow && gameController)
    if (PlayerController* players = gameController->playerController.Get())
      if (PlayerInstance* p = players->Player()) follow = p->transform();
  if (follow && visualsParent) visualsParent->SetPosition(follow->position());
  if (!joyStick || !visualsParent) return;
  if (joyStick->joystickActive) {
    shrink_.Stop();
    SetShown(true);
    const platform::Vector2 d = joyStick->trueDirection;
    const platform::Vector3 look{d.x, 0, d.y};
    // A zero vector has no direction to look along, so the last rotation stays.
    if (look.sqrMagnitude() > 0) visualsParent->SetRotation(platform::Quaternion::LookRotation(look));
    const float m = std::sqrt(d.x * d.x + d.y * d.y);
    prevMagitude = m;
    Place(m);
  } else if (Shown()) {
    if (!scaleDownOverTime)
      SetShown(false);
    else if (!shrink_)
      shrink_ = StartCoroutine(ShrinkAway());
  }
}

platform::Routine PlayerDotWorldUI::ShrinkAway() {
  float t = 0;
  while (true) {
    t += platform::Time::unscaledDeltaTime();
    // A duration of zero evaluates the curve at its end and leaves the loop in the same pass,
    // without dividing by zero.
    const float k = scaleDownCurve.Evaluate(scaleDownDuration > 0 ? t / scaleDownDuration : 1);
    Place(prevMagitude * k);
    if (t >= scaleDownDuration) break;
    co_await platform::NextFrame{};
  }
  SetShown(false);
}

}  // namespace qv
