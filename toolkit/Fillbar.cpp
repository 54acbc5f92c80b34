#include "toolkit/Fillbar.h"

#include <algorithm>

#include "platform/math/Mathf.h"
#include "platform/scene/GameObject.h"
#include "platform/text/Format.h"
#include "platform/time/Time.h"
#include "toolkit/DevLog.h"

namespace qv {

void Fillbar::ShowFill(float f) {
  if (platform::Image* img = fill.get()) img->SetFillAmount(f);
}

bool Fillbar::SetFill(float lerp, bool animateRequested) {
  if (animateRequested && platform::Mathf::Approximately(lerp, currentGoal)) return false;
  currentGoal = lerp;
  // A routine needs an active object; a hidden bar takes the value at once.
  if (animate && animateRequested && isActiveAndEnabled()) {
    if (!running_.IsRunning()) {
      if (currentLerp < 0) currentLerp = 0;
      running_ = StartCoroutine(Animate());
    }
    return true;
  }
  currentLerp = lerp;
  ShowFill(lerp);
  return true;
}

bool Fillbar::SetFill(unsigned current, unsigned max, bool animateRequested) {
  float fraction =
      max == 0 ? 0.0f
               : std::clamp(static_cast<float>(current) / static_cast<float>(max), 0.0f, 1.0f);
  return SetFill(fraction, animateRequested);
}

void Fillbar::SetText(unsigned current, unsigned max, bool animateRequested) {
  if (!SetFill(current, max, animateRequested)) return;
  SetTextCore* txt = txtElement.get();
  if (!txt) return;
  std::string shown;
  try {
    shown = platform::Format(std::string_view(format), current, max);
  } catch (const platform::FormatError&) {
    // An authored format that does not parse must not take the bar down.
    DevLog::LogWarning(this,
                       "Fillbar format '" + format + "' is malformed; the numbers are shown plain");
    shown = std::to_string(current) + " / " + std::to_string(max);
  }
  txt->SetTextNoFormat(shown);
}

platform::Routine Fillbar::Animate() {
  while (!platform::Mathf::Approximately(currentLerp, currentGoal)) {
    currentLerp = platform::Mathf::MoveTowards(currentLerp, currentGoal,
                                               animSpeed * platform::Time::deltaTime());
    ShowFill(currentLerp);
    co_await platform::NextFrame();
  }
}

}  // namespace qv
