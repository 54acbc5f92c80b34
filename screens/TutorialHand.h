/*
 * Declares a base hand, with a five-value state and separate routine handles for showing and
 * hiding, and two variants built on it. The base is driven from outside: TutorialUI shows a hand
 * first and positions it afterwards. The press variant adds a delay and a running counter, the
 * moving variant a progress between two referenced points. Each variant hands the base's settings
 * on through its own Fields, while states and counters start from the defaults given here.
 */
#pragma once
// The tutorials' pointing hand: it appears over a short show, can follow a
// control, and disappears over a short hide. The pressing hand taps at a
// fixed rhythm; the moving hand travels between two points, as a drag.
#include <string>

#include "core/GameBehaviour.h"
#include "platform/math/Color.h"
#include "platform/anim/AnimationCurve.h"
#include "platform/math/Vector3.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "toolkit/Event.h"
#include "toolkit/TypedEvents.h"

namespace qv {

class TutorialHand : public GameBehaviour {
  PLATFORM_COMPONENT(TutorialHand)

 public:
  // currentState starts at None rather than Hidden, so a hand that was never shown can be told
  // from one that was put away.
  enum class TutorialHandState : int { None = 0, BecomingVisible = 1, Visible = 2, BecomingHidden = 3, Hidden = 4 };

  platform::Ref<platform::Transform> hand;
  platform::Ref<platform::Transform> circle;
  TutorialHandState currentState = TutorialHandState::None;
  float showLength = 0.4f;
  float hideLength = 0.25f;
  ActionEvent onClear;
  ActionEvent onShow;
  ActionEvent onPress;
  ActionEvent onHide;
  platform::Ref<platform::Transform> target;

  // Lists the settings only. currentState, target and the events belong to the running hand and
  // are not visited.
  template <class V>
  void Fields(V& v) {
    v("hand", hand);
    v("circle", circle);
    v("showLength", showLength);
    v("hideLength", hideLength);
  }

  virtual void Show();
  virtual void SetPosition(platform::Transform* follow);
  virtual void SetPosition(platform::Vector3 position);
  // Once hidden the hand stays hidden: it does not cycle through hide and
  // clear again while its object is active.
  virtual void Hide();
  virtual void Clear();

  void SetVisible();
  void SetHidden();
  // Writes the state and nothing more: no routine starts or stops and no event is raised, so the
  // caller must keep the picture in step.
  void SetState(TutorialHandState state) { currentState = state; }
  void CancelSetVisible();
  void CancelSetHidden();
  TutorialHandState CurrentState() const { return currentState; }

  void Awake() override;
  void LateUpdate() override;

 protected:
  void OnInitialize() override {}
  void Place(platform::Vector3 position);

 private:
  platform::Routine ShowRoutine();
  platform::Routine HideRoutine();
  platform::RoutineHandle showRoutine_;
  platform::RoutineHandle hideRoutine_;
};

class TutorialHandPress : public TutorialHand {
  PLATFORM_COMPONENT(TutorialHandPress)

 public:
  float pressDelay = 0.5f;
  float delayCurrent = 0;
  // The authored press played on each tap.
  std::string pressAnimation = "TutorialHand_Press";

  // The base's fields come first, then this variant's own. delayCurrent is left out because it is
  // a running value, not a setting.
  template <class V>
  void Fields(V& v) {
    TutorialHand::Fields(v);
    v("pressDelay", pressDelay);
    v("pressAnimation", pressAnimation);
  }

  void Awake() override;
  void OnEnable() override;
  void Update() override;
};

class TutorialHandMoving : public TutorialHand {
  PLATFORM_COMPONENT(TutorialHandMoving)

 public:
  enum class MovementType : int { SnapToStart = 0, Yoyo = 1 };

  bool showDebug = false;
  platform::Color debugColour = platform::Color(0, 1, 1, 1);
  // The default is a straight line from (0, 0) to (1, 1), so a progress of 0.25 gives 0.25.
  // Another curve changes the pace, not the two end points.
  platform::AnimationCurve progressCurve = platform::AnimationCurve::Linear(0, 0, 1, 1);
  float speedAnimation = 1;
  platform::Ref<platform::Transform> startingPoint;
  platform::Ref<platform::Transform> destinationPoint;
  MovementType movement = MovementType::Yoyo;
  float progressCurrent = 0;
  bool moveForward = true;
  float distance = 0;
  bool pressed = false;
  ActionEvent onRelease;

  // Progress, direction, distance and the pressed flag are left out: they describe a travel under
  // way, not its setup.
  template <class V>
  void Fields(V& v) {
    TutorialHand::Fields(v);
    v("showDebug", showDebug);
    v("debugColour", debugColour);
    v("progressCurve", progressCurve);
    v("speedAnimation", speedAnimation);
    v("startingPoint", startingPoint);
    v("destinationPoint", destinationPoint);
    v("movement", movement);
  }

  using TutorialHand::Show;
  void Show() override;
  void Show(platform::Transform* from, platform::Transform* to);
  void Clear() override;
  // A null transform is ignored, so the point set before stays in place. SetDestinationPoint keeps
  // the same rule.
  void SetStartingPoint(platform::Transform* t) {
    if (t) startingPoint.Reset(t);
  }
  void SetDestinationPoint(platform::Transform* t) {
    if (t) destinationPoint.Reset(t);
  }

  void LateUpdate() override;

 private:
  platform::Vector3 PointAt(float t) const;
};

}  // namespace qv

// A value added to MovementType needs an entry here too, or it has no name.
GATERUN_ENUM_NAMES(qv::TutorialHandMoving::MovementType, {SnapToStart, "SnapToStart"}, {Yoyo, "Yoyo"});
