/*
 * Reads the pointer and the keys and passes at most one direction per call to the controlled
 * object. HandleInput notes the point of a press, ignores the held button and lets HandleDrag
 * compare the release point with it; keys are looked at in frames without pointer activity.
 * UpdateScreenSize has to run first, as the drag threshold in pixels depends on the current
 * screen.
 */
#include "player/DirectionController.h"

#include <cmath>

#include "platform/input/Input.h"
#include "platform/input/Screen.h"

namespace qv {

using platform::Input;
using platform::KeyCode;

void DirectionController::UpdateScreenSize(bool force) {
  const float width = static_cast<float>(platform::Screen::width());
  float dpi = platform::Screen::dpi();
  // Some devices report no density; the platform's default stands in.
  if (!(dpi > 0)) dpi = platform::Screen::kDefaultDpi;
  if (!force && width == ScreenWidth && dpi == ScreenDpi) return;
  ScreenWidth = width;
  ScreenDpi = dpi;
  // At 254 dpi a dragWidthCM of 0.2 gives 0.2 * 254 / 2.54 = 20 pixels.
  minDrag = dragWidthCM * dpi / 2.54f;
}

void DirectionController::HandleDirection(Direction dir) {
  // Nothing to steer: the direction goes nowhere and counts for nothing.
  if (!controlled) return;
  controlled->Go(dir);
  hasMoved = true;
}

bool DirectionController::HandleDrag() {
  const platform::Vector3 position = Input::mousePosition();
  const float dx = position.x - lastMousePos.x;
  const float dy = position.y - lastMousePos.y;
  lastMousePos = position;
  Direction dir = Direction::Invalid;
  // The longer axis decides, and a tie goes to the vertical one: with minDrag 20, dx -30 and dy 10
  // mean Left, while dx 20 and dy 5 mean nothing.
  if (std::fabs(dx) > std::fabs(dy)) {
    if (std::fabs(dx) > minDrag) dir = dx < 0 ? Direction::Left : Direction::Right;
  } else if (std::fabs(dy) > minDrag) {
    dir = dy < 0 ? Direction::Down : Direction::Up;
  }
  if (dir == Direction::Invalid) return false;
  isDragging = true;
  HandleDirection(dir);
  return true;
}

void DirectionController::HandleInput() {
  UpdateScreenSize(false);
  if (Input::GetMouseButtonDown(0)) {
    longPress.Start();
    isDragging = false;
    lastMousePos = Input::mousePosition();
    return;
  }
  if (Input::GetMouseButton(0)) return;
  if (Input::GetMouseButtonUp(0)) {
    if (!HandleDrag() && !isDragging) longPress.Stop();
    isDragging = false;
    return;
  }
  struct KeyDirection {
    KeyCode arrow, letter;
    Direction dir;
  };
  static constexpr KeyDirection kKeys[] = {{KeyCode::LeftArrow, KeyCode::A, Direction::Left},
                                           {KeyCode::RightArrow, KeyCode::D, Direction::Right},
                                           {KeyCode::UpArrow, KeyCode::W, Direction::Up},
                                           {KeyCode::DownArrow, KeyCode::S, Direction::Down}};
  for (const KeyDirection& k : kKeys) {
    // Keys act on release, and the first match in table order ends the search.
    if (Input::GetKeyUp(k.arrow) || Input::GetKeyUp(k.letter)) {
      HandleDirection(k.dir);
      return;
    }
  }
}

}  // namespace qv
