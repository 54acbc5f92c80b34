#pragma once
// Raises one of its authored texts, picked at random, each time it is enabled
// (or on request).
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "toolkit/TypedEvents.h"

namespace qv {

class PickAText : public platform::Component {
  PLATFORM_COMPONENT(PickAText)
 public:
  std::vector<std::string> texts;
  StringEvent onText;
  bool onEnable = true;

  void OnEnable() override;

  // Raises onText with a uniform pick (shared generator). Without texts it
  // logs and raises nothing.
  void PickText();
  // Switches the object off and on again so the pick on enabling runs again.
  void ForcedPick();

  template <class V>
  void Fields(V& v) {
    v("texts", texts);
    v("onEnable", onEnable);
    v("onText", onText);
  }
};

}  // namespace qv
