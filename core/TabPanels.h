#pragma once
// The main menu's tabs as the panels behind them and the offers see them:
// which tab, the side a panel slides from, and the one slide every tab
// panel shares.
#include "core/GameBehaviour.h"
#include "platform/math/Vector3.h"
#include "platform/tween/Ease.h"
#include "toolkit/Event.h"

namespace platform {
class Transform;
}

namespace qv {

enum class BottomBarType { WorldSelect = 0, PlayerUpgrades = 1, Shop = 2, Recycle = 3 };
enum class MoveDirection { Left = 0, Right = 1 };
enum class MoveType { In = 0, Out = 1 };

class BottomBarEvent : public Event<BottomBarType> {};

// The shared slide of every tab panel; only x moves.
struct TabPanelSlide {
  static constexpr float animationDuration = 0.4f;
  static constexpr float moveOffsetWorld = 25;
  static constexpr float moveOffsetUI = 1500;
  static constexpr platform::Ease openEase = platform::Ease::OutQuad;
  static constexpr platform::Ease closeEase = platform::Ease::OutQuad;

  static void MoveObject(MoveDirection direction, MoveType type, platform::Transform& transform,
                         platform::Vector3 localStartPosition, bool isUIObject);
};

// The tab bar as the offers ask it: its taps and the tab open now.
class BottomBarBase : public GameBehaviour, public TabPanelSlide {
 public:
  BottomBarEvent OnButtonClicked;
  BottomBarType currentButtonType = BottomBarType::WorldSelect;

  BottomBarType CurrentButtonType() const { return currentButtonType; }
};

}  // namespace qv
