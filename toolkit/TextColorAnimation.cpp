#include "toolkit/TextColorAnimation.h"

#include "platform/math/Mathf.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace qv {

void TextColorAnimation::Awake() {
  if (hideOnAwake) HideNow();
}

void TextColorAnimation::OnDisable() {
  // Only the component was switched off: hide its object too.
  if (hideWhenDone && gameObject()->activeInHierarchy()) gameObject()->SetActive(false);
}

void TextColorAnimation::StopFade() {
  StopCoroutine(fade_);
  fade_ = {};
}

void TextColorAnimation::HideNow() {
  StopFade();
  onColorChange.Invoke(platform::Color(0, 0, 0, 0));
}

void TextColorAnimation::Restart() {
  if (hideOnAwake) {
    HideNow();
    return;
  }
  StopFade();
  gameObject()->SetActive(true);
}

void TextColorAnimation::SetTextNoFormat(const std::string& text) {
  SetTextEvent::SetTextNoFormat(text);
  if (!gameObject()->activeInHierarchy()) return;
  StopFade();
  fade_ = StartCoroutine(Fade());
}

platform::Routine TextColorAnimation::Fade() {
  finished_ = false;
  float t = 0;
  while (t < fadeTime) {
    t += platform::Time::deltaTime();
    onColorChange.Invoke(colorOverTime.Evaluate(platform::Mathf::Clamp01(t / fadeTime)));
    co_await platform::NextFrame{};
  }
  onColorChange.Invoke(colorOverTime.Evaluate(1));
  whenDone.Invoke();
  finished_ = true;
  if (hideWhenDone) gameObject()->SetActive(false);
}

}  // namespace qv
