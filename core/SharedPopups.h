#pragma once
// The popups every screen shares, as the folders below the screens call them:
// the toast, the waiting message bar and the yes/no dialog. The screens
// implement them; the UI root hands them out.
#include <functional>
#include <string>

#include "core/GameBehaviour.h"
#include "core/UIElement.h"

namespace qv {

enum class NotificationMessages { NotEnoughEnergy = 0, CompleteFloorToUnlock = 1, LevelNotHighEnoughToEquip = 2 };

// One toast at a time with a short message.
class NotificationsBase : public GameBehaviour {
 public:
  virtual void ShowNotification(NotificationMessages message) = 0;
};

// One modal message bar over a dimmed background while the game waits.
class MessageBarBase : public UIElement {
 public:
  virtual void ShowPanel(const std::string& displayText, std::function<void()> onShow = {}) = 0;
  // 0 hides at once; a negative time waits the bar's own delay; a positive one waits that long.
  virtual void HidePanel(float time, std::function<void()> onHide = {}) = 0;
};

// A yes/no dialog with a title, a message and two labels.
class DialogBoxBase : public UIElement {
 public:
  virtual void ShowDialogBox(const std::string& title, const std::string& msg, const std::string& yes,
                             const std::string& no, std::function<void(bool)> callback) = 0;
};

}  // namespace qv
