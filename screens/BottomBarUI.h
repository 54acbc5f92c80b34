#pragma once
// The main menu's tab bar: world select, player upgrades, shop and recycle.
// A tap on another tab closes the current tab's panel and opens the new one,
// both sliding sideways by the tabs' order on screen. Every tab but the map
// is locked until its tutorial has run.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/GameBehaviour.h"
#include "core/TabPanels.h"
#include "platform/math/Vector3.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/tween/Ease.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "toolkit/Event.h"

namespace qv {

class MainMenuUI;
class IAPMenuUI;

struct BottomBarButton {
  platform::Ref<platform::Image> iconImage;
  platform::Ref<platform::GameObject> icon;
  platform::Ref<platform::GameObject> selectedColor;
  platform::Ref<platform::GameObject> notificationIcon;
  platform::Ref<platform::Button> button;
  BottomBarType type = BottomBarType::WorldSelect;
  platform::Ref<platform::GameObject> specialNotificationPizzazz;
  std::function<void(BottomBarType)> OnButtonPressed;
  // The lock and unlock pictures: objects under the icon shown in turn.
  platform::Ref<platform::GameObject> unlockSprite;
  platform::Ref<platform::GameObject> lockSprite;
  bool locked = false;

  template <class V>
  void Fields(V& v) {
    v("iconImage", iconImage);
    v("icon", icon);
    v("selectedColor", selectedColor);
    v("notificationIcon", notificationIcon);
    v("button", button);
    v("type", type);
    v("specialNotificationPizzazz", specialNotificationPizzazz);
    v("unlockSprite", unlockSprite);
    v("lockSprite", lockSprite);
  }
};

class BottomBarUI : public BottomBarBase {
  PLATFORM_COMPONENT(BottomBarUI)

 public:
  std::vector<BottomBarButton> buttons;
  std::string bottomBarSelectId = "BottomBar_Select";
  std::string bottomBarDeselectId = "BottomBar_Deselect";
  bool inputActive = true;
  platform::Ref<MainMenuUI> mainMenu;
  // Questions the tutorials answer once they exist: whether the tutorial of a
  // tab (upgrades, lootbox = shop, recycle) is completed, whether they are
  // initialised, and whether the shop holds the tutorial lootbox.
  std::function<bool(BottomBarType)> tutorialCompleted;
  std::function<bool()> tutorialInitialized;
  std::function<bool()> shopHasTutorialLootbox;

  template <class V>
  void Fields(V& v) {
    v("buttons", buttons);
    v("bottomBarSelectId", bottomBarSelectId);
    v("bottomBarDeselectId", bottomBarDeselectId);
  }

  BottomBarButton* currentButton();
  BottomBarButton* Find(BottomBarType type);
  void ButtonClicked(BottomBarType type);
  void SelectButton(BottomBarType type);
  void DeselectCurrentButton();
  std::function<void(MoveDirection)> OpenMenu(BottomBarType type);
  std::function<void(MoveDirection)> CloseMenu(BottomBarType type);
  void LockButton(BottomBarType type);
  void UnlockButton(BottomBarType type);
  void ToggleSpecialPizzazz(BottomBarType type, bool toggle);
  platform::Transform* GetButton(BottomBarType type);
  void OpenIAPMenu(int section);
  void UpdateNotifications();
  void UpdateNotification(BottomBarButton& button);
  // The tutorial controller's initialisation: unlocks the tabs whose tutorials are done.
  void OnTutorialInit();

  bool ReceiveMessage(std::string_view name, const std::any& arg) override;
  bool AnswersMessage(std::string_view name) const override { return name == "ButtonClicked"; }

 protected:
  void OnInitialize() override;

 private:
  void ApplyLock(BottomBarButton& button, bool locked);
  IAPMenuUI* Shop() const;
  bool bound_ = false;
};

}  // namespace qv
