#pragma once
// The player-level badge of the main menu: the level and a radial fill of
// the experience within it. A gain walks through every level gained, opening
// the level-up popup for each and waiting until it is closed.
#include <functional>
#include <string>

#include "core/GameBehaviour.h"
#include "platform/routine/Routine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace qv {

class PlayerLevelController;

class ExperienceUICounter : public GameBehaviour {
  PLATFORM_COMPONENT(ExperienceUICounter)

 public:
  bool immediate = false;
  float tickerDuration = 0.3f;
  std::string iconAnimation = "Icon_Bump";
  platform::Ref<platform::Text> levelText;
  platform::Ref<platform::Image> radial;
  platform::Ref<platform::GameObject> icon;
  int currentExperience = 0;
  int requiredExperience = 100;
  int currentLevel = 1;
  platform::Ref<PlayerLevelController> controller;
  bool finishedAnimating = true;
  // The level-up popup: opened for a level, and asked whether it is still open.
  std::function<void(int level)> openLevelUpPopup;
  std::function<bool()> levelUpPopupOpen;

  template <class V>
  void Fields(V& v) {
    v("immediate", immediate);
    v("tickerDuration", tickerDuration);
    v("iconAnimation", iconAnimation);
    v("levelText", levelText);
    v("radial", radial);
    v("icon", icon);
  }

  void Setup();
  void UpdateSlider(float amount);
  void UpdateAmount(float amount, bool onlyUpdate = false);
  void ParseData(int experienceGained, int levelGained, bool overrideImmediate);

 protected:
  void OnInitialize() override;

 private:
  platform::Routine Gain(int experienceGained, int levelGained, bool overrideImmediate);
  platform::Routine Fill(float from, float to);
  int ExperienceAtLevel(int level) const;
  int HardCap() const;
  platform::RoutineHandle parseRoutine_;
};

}  // namespace qv
