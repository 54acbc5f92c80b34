#pragma once
// A text setter that fades the colour of each new text along a gradient.
#include "platform/anim/Gradient.h"
#include "platform/routine/Routine.h"
#include "toolkit/SetTextCore.h"
#include "toolkit/TypedEvents.h"

namespace qv {

class TextColorAnimation : public SetTextEvent {
  PLATFORM_COMPONENT(TextColorAnimation)
 public:
  platform::Gradient colorOverTime;
  float fadeTime = 1;
  bool hideOnAwake = false;
  bool hideWhenDone = false;
  ActionEvent whenDone;

  bool fadeFinished() const { return finished_; }

  void Restart();
  void HideNow();
  void SetColor(platform::Color color) override { onColorChange.Invoke(color); }
  void SetTextNoFormat(const std::string& text) override;

  void Awake() override;
  void OnDisable() override;

  template <class V>
  void Fields(V& v) {
    SetTextEvent::Fields(v);
    v("colorOverTime", colorOverTime);
    v("fadeTime", fadeTime);
    v("hideOnAwake", hideOnAwake);
    v("hideWhenDone", hideWhenDone);
    v("whenDone", whenDone);
  }

 private:
  platform::Routine Fade();
  void StopFade();
  platform::RoutineHandle fade_;
  bool finished_ = false;
};

}  // namespace qv
