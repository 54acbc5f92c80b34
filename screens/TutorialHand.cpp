/*
 * Shows a pointing hand that follows a target, presses at intervals or travels between two points.
 * Show and Hide pass through a timed in-between state, and a routine sets the final one when the
 * wait is over; each cancels the other's routine, so a late one can't undo the newer request. The
 * press variant counts down in Update, and the moving one replaces the following with its own
 * LateUpdate.
 */
#include "screens/TutorialHand.h"

#include "core/ScreenTweens.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace qv {

// --- TutorialHand ---

void TutorialHand::Awake() { SetHidden(); }

void TutorialHand::Show() {
  if (currentState == TutorialHandState::BecomingVisible || currentState == TutorialHandState::Visible) return;
  gameObject()->SetActive(true);
  CancelSetHidden();
  currentState = TutorialHandState::BecomingVisible;
  onShow.Invoke();
  showRoutine_ = StartCoroutine(ShowRoutine());
}

platform::Routine TutorialHand::ShowRoutine() {
  co_await platform::Wait(showLength);
  SetVisible();
}

void TutorialHand::Hide() {
  if (currentState == TutorialHandState::BecomingHidden || currentState == TutorialHandState::Hidden) return;
  CancelSetVisible();
  currentState = TutorialHandState::BecomingHidden;
  onHide.Invoke();
  target.Reset();
  // With the object or a parent inactive, the wait is skipped and the hand is hidden at once.
  if (gameObject()->activeInHierarchy())
    hideRoutine_ = StartCoroutine(HideRoutine());
  else
    SetHidden();
}

platform::Routine TutorialHand::HideRoutine() {
  co_await platform::Wait(hideLength);
  SetHidden();
}

void TutorialHand::Clear() {
  currentState = TutorialHandState::None;
  onClear.Invoke();
  target.Reset();
  CancelSetVisible();
  CancelSetHidden();
}

void TutorialHand::SetVisible() { currentState = TutorialHandState::Visible; }

void TutorialHand::SetHidden() {
  Clear();
  // Set after Clear, which leaves the state at None.
  currentState = TutorialHandState::Hidden;
  gameObject()->SetActive(false);
}

void TutorialHand::CancelSetVisible() {
  if (showRoutine_) showRoutine_.Stop();
}

void TutorialHand::CancelSetHidden() {
  if (hideRoutine_) hideRoutine_.Stop();
}

void TutorialHand::SetPosition(platform::Transform* follow) {
  target.Reset(follow);
  if (follow) Place(follow->position());
}

void TutorialHand::SetPosition(platform::Vector3 position) {
  target.Reset();
  Place(position);
}

void TutorialHand::Place(platform::Vector3 position) {
  if (platform::Transform* h = hand.get()) h->SetPosition(position);
  if (platform::Transform* c = circle.get()) c->SetPosition(position);
}

void TutorialHand::LateUpdate() {
  if (platform::Transform* follow = target.get()) Place(follow->position());
}

// --- TutorialHandPress ---

void TutorialHandPress::Awake() {
  TutorialHand::Awake();
  onPress.AddListener(this, "PlayPress", [this] { RestartTweens(gameObject(), pressAnimation); });
}

// Restarts the countdown, so the first press comes a full pressDelay after the hand appears.
void TutorialHandPress::OnEnable() { delayCurrent = pressDelay; }

void TutorialHandPress::Update() {
  delayCurrent -= platform::Time::deltaTime();
  if (delayCurrent > 0) return;
  // The overshoot is dropped: with a delay of 1, a countdown ending at -0.02 starts again at 1,
  // not 0.98.
  delayCurrent = pressDelay;
  onPress.Invoke();
}

// --- TutorialHandMoving ---

platform::Vector3 TutorialHandMoving::PointAt(float t) const {
  // Both points must be set. If the curve gives 0.25, x values of 100 and 300 yield 150.
  const platform::Vector3 a = startingPoint->position();
  const platform::Vector3 b = destinationPoint->position();
  const float k = progressCurve.Evaluate(t);
  return a + (b - a) * k;
}

void TutorialHandMoving::Show() {
  if (startingPoint && destinationPoint)
    Show(startingPoint.get(), destinationPoint.get());
  else
    TutorialHand::Show();
}

void TutorialHandMoving::Show(platform::Transform* from, platform::Transform* to) {
  // Repeats the base check, because the base Show would only return from itself and the lines
  // below would restart the trip.
  if (currentState == TutorialHandState::BecomingVisible || currentState == TutorialHandState::Visible) return;
  onClear.Invoke();
  TutorialHand::Show();
  progressCurrent = 0;
  if (from) transform()->SetPosition(from->position());
  SetStartingPoint(from);
  SetDestinationPoint(to);
  if (!startingPoint || !destinationPoint) return;
  distance = platform::Vector3::Distance(startingPoint->position(), destinationPoint->position());
  if (hand) hand->SetPosition(PointAt(0));
  if (hand && circle) circle->SetPosition(hand->position());
  moveForward = true;
}

void TutorialHandMoving::Clear() {
  TutorialHand::Clear();
  if (startingPoint) {
    transform()->SetPosition(startingPoint->position());
    if (hand) hand->SetPosition(startingPoint->position());
  }
  progressCurrent = 0;
}

void TutorialHandMoving::LateUpdate() {
  pressed = false;
  if (!startingPoint || !destinationPoint || !hand || !circle) return;
  // While the hand is appearing or going, it stays put and progress is held at 0.
  if (currentState != TutorialHandState::Visible) {
    progressCurrent = 0;
    return;
  }
  distance = platform::Vector3::Distance(startingPoint->position(), destinationPoint->position());
  if (distance <= 0) return;
  // Progress is measured in length, so a trip twice as long takes twice the time: at speed 400 a
  // 0.05-second frame adds 20, a tenth of a distance of 200.
  const float step = platform::Time::deltaTime() * speedAnimation;
  progressCurrent += moveForward ? step : -step;
  float t = progressCurrent / distance;
  if (movement == MovementType::SnapToStart) {
    if (t > 1) {
      // Progress returns to 0 now, but this frame still draws the hand at the destination; the
      // jump back shows on the next one.
      progressCurrent = 0;
      onRelease.Invoke();
      onPress.Invoke();
      t = 1;
    }
  } else if (moveForward && t > 1) {
    moveForward = false;
    onRelease.Invoke();
    t = 1;
  } else if (!moveForward && progressCurrent < 0) {
    moveForward = true;
    onPress.Invoke();
    pressed = true;
    t = 0;
  }
  hand->SetPosition(PointAt(t));
  // The circle moves only when a return trip reaches the start, so it stays on the pressed spot
  // while the hand travels.
  if (pressed) circle->SetPosition(hand->position());
}

}  // namespace qv
