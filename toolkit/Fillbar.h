#pragma once
// A bar filled to a fraction, optionally moving there at a set speed, with an
// optional "current / max" text.
#include <string>

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Graphic.h"
#include "toolkit/SetTextCore.h"

namespace qv {

class Fillbar : public platform::Component {
  PLATFORM_COMPONENT(Fillbar)
 public:
  platform::Ref<SetTextCore> txtElement;
  platform::Ref<platform::Image> bg;
  platform::Ref<platform::Image> fill;
  bool animate = false;
  float animSpeed = 3;  // fraction per second
  std::string format = "{0} / {1}";
  float currentGoal = -1;
  float currentLerp = -1;

  void SetFormat(const std::string& f) { format = f; }
  // Answers false (and changes nothing) when an animated request asks for
  // the goal already set.
  bool SetFill(float lerp, bool animateRequested);
  bool SetFill(unsigned current, unsigned max, bool animateRequested);
  void SetText(unsigned current, unsigned max, bool animateRequested);
  bool isAnimating() const { return running_.IsRunning(); }

  template <class V>
  void Fields(V& v) {
    v("txtElement", txtElement);
    v("bg", bg);
    v("fill", fill);
    v("animate", animate);
    v("animSpeed", animSpeed);
    v("format", format);
  }

 private:
  platform::Routine Animate();
  void ShowFill(float f);
  platform::RoutineHandle running_;
};

}  // namespace qv
