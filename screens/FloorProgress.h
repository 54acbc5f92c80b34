#pragma once
// How far the run has come: a banner with floors done of the run's floors,
// shown when a floor is cleared and hidden after the exit, and a row of up
// to six floor items with their kind's icon and a player marker that moves
// on at each exit, scrolling once the row reaches its end.
#include <string>
#include <vector>

#include "core/GameBehaviour.h"
#include "platform/anim/AnimationCurve.h"
#include "platform/routine/Routine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/serial/Fields.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Text.h"

namespace qv {

class LevelController;
class RunController;

class FloorProgressIndicatorUI : public GameBehaviour {
  PLATFORM_COMPONENT(FloorProgressIndicatorUI)

 public:
  bool isHud = true;
  platform::Ref<platform::Text> floorsReachedTxt;
  float levelExitHideDelay = 1.35f;
  std::string floorsFormat = "Floor {0}/{1}";
  std::string showAnimation = "FloorIndicator_Show";
  std::string hideAnimation = "FloorIndicator_Hide";
  int currentFloor = 1;

  // The run's floors less a closing key room; 0 without a run.
  int FloorsOfRun() const;
  void Setup(bool forceUpdate);
  void ResetProgress();
  void UpdateProgress();
  void ForceHide();
  void OnLevelClear(bool cleared);
  void OnLevelStart();
  void OnLevelExit();

  template <class V>
  void Fields(V& v) {
    v("isHud", isHud);
    v("floorsReachedTxt", floorsReachedTxt);
    v("levelExitHideDelay", levelExitHideDelay);
    v("floorsFormat", floorsFormat);
    v("showAnimation", showAnimation);
    v("hideAnimation", hideAnimation);
  }

 protected:
  void OnInitialize() override;

 private:
  LevelController* Level() const;
  RunController* Run() const;
  bool Tutorial() const;
  void SetLabel(int done);
  platform::Routine ExitRoutine();
};

enum class FloorIconType : int { Boss = 0, Player = 1, Upgrade = 2, Heal = 3, Treasure = 4, Key = 5 };

struct FloorProgressBarIcon {
  FloorIconType type = FloorIconType::Upgrade;
  platform::Ref<platform::GameObject> icon;
  template <class V>
  void Fields(V& v) {
    v("type", type);
    v("icon", icon);
  }
};

class FloorProgressBarItem : public platform::Component {
  PLATFORM_COMPONENT(FloorProgressBarItem)

 public:
  std::vector<FloorProgressBarIcon> progressBarIcons;
  platform::Ref<platform::Text> levelText;
  std::string showAnimation = "FPBItem_Show";
  std::string hideAnimation = "FPBItem_Hide";
  std::string playerIconShowID = "FPBPlayer_Show";
  std::string playerIconHideID = "FPBPlayer_Hide";
  bool iconActive = false;
  FloorIconType currentIcon = FloorIconType::Upgrade;

  // The first icon object of the type; none when the item has no such icon.
  platform::GameObject* IconOf(FloorIconType type) const;
  void ShowIcon(FloorIconType type);
  void HideCurrentIcon();
  void PlayHide();

  template <class V>
  void Fields(V& v) {
    v("progressBarIcons", progressBarIcons);
    v("levelText", levelText);
    v("showAnimation", showAnimation);
    v("hideAnimation", hideAnimation);
    v("playerIconShowID", playerIconShowID);
    v("playerIconHideID", playerIconHideID);
  }
};

class FloorProgressBar : public GameBehaviour {
  PLATFORM_COMPONENT(FloorProgressBar)

 public:
  int floorsShown = 6;
  platform::Ref<platform::HorizontalLayoutGroup> horizontalLayoutGroup;
  platform::Ref<FloorProgressBarItem> floorProgressBarItem;
  platform::Ref<platform::GameObject> floorProgressBarDivider;
  float moveDelay = 1;
  float moveTime = 1;
  platform::AnimationCurve moveCurve{{0, 1}, {1, 0}};
  std::string barShowID = "FloorProgress_Show";
  std::string barHideID = "FloorProgress_Hide";
  int worldMaxLevel = 0;
  int levelFileCount = 0;
  std::vector<platform::Ref<FloorProgressBarItem>> progressBarItems;
  std::vector<platform::Ref<platform::GameObject>> dividers;
  int moveIndex = 0;

  // Rebuilds the row from floor c.
  void UpdateProgressBarVisuals(int c);
  void OnLevelClear(bool cleared);
  void OnLevelExit();
  // The icon a catalogue level of that kind shows.
  static FloorIconType IconFor(int levelType);

  template <class V>
  void Fields(V& v) {
    v("floorsShown", floorsShown);
    v("horizontalLayoutGroup", horizontalLayoutGroup);
    v("floorProgressBarItem", floorProgressBarItem);
    v("floorProgressBarDivider", floorProgressBarDivider);
    v("moveDelay", moveDelay);
    v("moveTime", moveTime);
    v("moveCurve", moveCurve);
    v("barShowID", barShowID);
    v("barHideID", barHideID);
  }

 protected:
  void OnInitialize() override;

 private:
  void ReadWorld();
  void RebuildRow();
  void CreateItem(int floor, int offset);
  void AddDivider();
  platform::Routine ExitRoutine(bool scroll);
  platform::Routine Resize(platform::Ref<FloorProgressBarItem> item, bool shrink);
  int CurrentFloor() const;
  std::vector<std::shared_ptr<class LevelMetadata>> catalogue_;
};

}  // namespace qv

GATERUN_ENUM_NAMES(qv::FloorIconType, {Boss, "Boss"}, {Player, "Player"}, {Upgrade, "Upgrade"}, {Heal, "Heal"},
                   {Treasure, "Treasure"}, {Key, "Key"});
