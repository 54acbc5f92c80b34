/*
 * Fields hands a visitor the card's type, texts and animations, while menu and oldValue stay
 * outside it. Announcements enter through OnAnnouncement, which passes matching ones to Setup.
 * Setup keeps the running count in count_, so that the next call can stop it before two counts
 * write the same text.
 */
#pragma once
// One permanent-upgrade card: the type's level at once, and its value counted
// from the last value shown.
#include "core/UIBehaviour.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Text.h"
#include "platform/ui/TweenAnimation.h"
#include "progression/PermanentUpgradeSettings.h"

namespace qv {

class MainMenuUI;

class PermanentUpgradeUI : public UIBehaviour {
  PLATFORM_COMPONENT(PermanentUpgradeUI)

 public:
  PermanentUpgradeType upgradeType = PermanentUpgradeType::Health;
  platform::Ref<platform::Text> levelText;
  platform::Ref<platform::Text> valueText;
  platform::Ref<platform::TweenAnimation> bumpAnimation;
  platform::Ref<platform::TweenAnimation> upgradeAnimation;
  // The target of the latest Setup; at 0, the first count starts from zero.
  int oldValue = 0;
  platform::Ref<MainMenuUI> menu;  // whose announcements the card follows

  template <class V>
  void Fields(V& v) {
    v("upgradeType", upgradeType);
    v("levelText", levelText);
    v("valueText", valueText);
    v("bumpAnimation", bumpAnimation);
    v("upgradeAnimation", upgradeAnimation);
  }

  void SelfAssign(UIController*) override {}
  void Setup(int level, int value);
  void OnAnnouncement(PermanentUpgradeType type, int level, int value);

 protected:
  void OnInitialize() override;

 private:
  platform::Routine CountValue(int fromValue, int toValue);
  platform::RoutineHandle count_;
};

}  // namespace qv
