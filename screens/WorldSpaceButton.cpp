/*
 * Turns a press and click on an object into one filtered tap. OnPointerDown stores the time and
 * position, and OnPointerClick passes the release to Release, which checks it against them before
 * it calls onButtonPressed and then onClick.
 */
#include "screens/WorldSpaceButton.h"

#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/time/Time.h"

#include <algorithm>
#include <cmath>

namespace qv {

void WorldSpaceButton::OnPointerDown(platform::PointerEventData& e) {
  pressedTime = platform::Time::time();
  startPosition = e.position;
}

void WorldSpaceButton::OnPointerClick(platform::PointerEventData& e) {
  platform::EventSystem* events = platform::EventSystem::current();
  const bool overUI = events && events->IsPointerOverGameObject(e.pointerId);
  Release(e.position, overUI);
}

bool WorldSpaceButton::Release(platform::Vector2 position, bool overUI) {
  if (blockInput || overUI || ignorePresses) return false;
  // Tested before the pause starts, so a press held too long does not block the next tap.
  if (hasMaxPressedTime && platform::Time::time() - pressedTime > maxPressedTime) return false;
  if (doubleClickPrevention) {
    // Before the travel check, so a rejected tap still starts the pause.
    ignorePresses = true;
    StartCoroutine(EnableLater());
  }
  if (hasMaxPressedDistance) {
    // Travel is measured as a share of the screen width: on 1000 pixels with a limit of 0.1, 120
    // pixels give 0.12 and are rejected.
    const float width = static_cast<float>(std::max(1, platform::Screen::width()));
    const platform::Vector2 d = position - startPosition;
    if (std::sqrt(d.x * d.x + d.y * d.y) / width > maxPressedDistanceNormalized) return false;
  }
  if (onButtonPressed) onButtonPressed(world);
  onClick.Invoke();
  return true;
}

platform::Routine WorldSpaceButton::EnableLater() {
  co_await platform::Wait(disabledTime);
  EnablePresses();
}

}  // namespace qv
