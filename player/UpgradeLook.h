#pragma once
// One upgrade's look on the hero: an object of coloured primitives, trails
// and particles that the hero's upgrade events show and hide by name
// ("Show", "Hide"), authored as listeners in the hero's template. A look with
// a duration is a flash: each Show keeps it up that long, then it hides.
#include <any>
#include <string_view>

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"

namespace qv {

class UpgradeLook : public platform::Component {
  PLATFORM_COMPONENT(UpgradeLook)

 public:
  float duration = -1;     // seconds per Show; -1 keeps it up until Hide
  float pulseSpeed = 0;    // breaths per second; 0 keeps the scale still
  float pulseAmount = 0;   // share of the scale a breath adds at its top

  // Switches the look on, or starts it again when it is already on.
  void Show();
  void Hide();
  bool Shown() const;

  void Awake() override;
  void Update() override;
  bool ReceiveMessage(std::string_view name, const std::any& arg) override;
  bool AnswersMessage(std::string_view name) const override { return name == "Show" || name == "Hide"; }

  template <class V>
  void Fields(V& v) {
    v("duration", duration);
    v("pulseSpeed", pulseSpeed);
    v("pulseAmount", pulseAmount);
  }

 private:
  platform::Vector3 baseScale_ = platform::Vector3::one();
  bool awake_ = false;
  float shownFor_ = 0;
};

}  // namespace qv
