#pragma once
// Bases of the screen classes. SelfAssign is a hook nothing calls; screens
// keep it empty.
#include "core/GameBehaviour.h"
#include "platform/math/Vector3.h"

namespace qv {

class UIController;
class BaseGameController;
class BottomBarBase;
class DialogBoxBase;
class MessageBarBase;
class NotificationsBase;

class BaseUIBehaviour : public GameBehaviour {
 public:
  virtual void SelfAssign(UIController* controller) = 0;
};

class UIBehaviour : public BaseUIBehaviour {};

// A screen root outside the UIElement line.
class UIGameBehaviour : public GameBehaviour {
 public:
  virtual void SelfAssign(UIController* controller) = 0;
};

// Root of the screen controller. The folders below the screens reach the
// shared popups and screens through it, none of their classes.
class BaseUIController : public GameBehaviour {
 public:
  virtual UIController* This() = 0;

  virtual NotificationsBase* Notifications() const = 0;
  virtual MessageBarBase* MessageBar() const = 0;
  virtual DialogBoxBase* DialogBox() const = 0;
  // The main menu's tab bar; none while there is no main menu.
  virtual BottomBarBase* BottomBar() const = 0;
  virtual GameBehaviour* InventoryPopup() const = 0;
  virtual GameBehaviour* LootboxOpening() const = 0;
  // The run's screen; screens made later go beside it.
  virtual GameBehaviour* InGameScreen() const = 0;
  // The world map redraws its pedestals (a chest claimed, a key spent).
  virtual void UpdateWorldPedestals() = 0;
  // `count` coins fly from `from` (on the UI camera) into the main menu's coin counter.
  virtual void SpawnCoinParticles(platform::Vector3 from, int count) = 0;
};

// The UI root of the hub; none while the hub has none.
BaseUIController* UIRoot(const BaseGameController* hub);
// The UI root's waiting message bar; none without a UI root.
MessageBarBase* UIMessageBar(const BaseGameController* hub);

}  // namespace qv
