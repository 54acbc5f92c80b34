#pragma once
// The shop tab of the main menu: a vertically scrolled list with the offer
// banner's place on top, the coin packs and the lootboxes. It arranges and
// scrolls its sections, slides with the bottom bar and relays the result of
// every purchase made with gems.
#include <functional>

#include "core/UIElement.h"
#include "items/screens/LootboxOfferUI.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "progression/CoinOfferUI.h"
#include "screens/BottomBarUI.h"
#include "toolkit/TypedEvents.h"

namespace qv {

class IAPMenuUI : public UIElement {
  PLATFORM_COMPONENT(IAPMenuUI)

 public:
  // FocusView's sections: the coin packs; anything else is the top.
  static constexpr int kCoinSection = 2;

  platform::Ref<platform::RectTransform> contentRect;
  platform::Ref<platform::RectTransform> viewPortRect;
  BoolEvent OnCoinPurchaseEvent;
  // The offer banner's place; empty until the offers fill it.
  platform::Ref<UIElement> specialOfferUI;
  platform::Ref<LootboxOfferUI> lootboxOfferUI;
  platform::Ref<CoinOfferUI> coinOfferUI;
  platform::Ref<platform::CanvasGroup> myCanvasGroup;
  float coinYPos = 0;
  platform::Vector3 moveStartPosition;
  bool isOpen = false;

  template <class V>
  void Fields(V& v) {
    UIElement::Fields(v);
    v("contentRect", contentRect);
    v("viewPortRect", viewPortRect);
    v("specialOfferUI", specialOfferUI);
    v("lootboxOfferUI", lootboxOfferUI);
    v("coinOfferUI", coinOfferUI);
    v("myCanvasGroup", myCanvasGroup);
  }

  void Open(MoveDirection direction);
  void Close(MoveDirection direction);
  void FocusView(int section);
  void RefreshFocusPoints();
  void DisplayLootbox();
  void ShowTutorialLootbox();
  void OnPurchaseCoin(bool result);
  // Lays the list out again at once (sections that grew or shrank).
  void RebuildLayout();
  // Where FocusView puts the list's top, for a list of `contentHeight` in a
  // window of `viewportHeight`: `target` kept within [0, content - viewport],
  // or `current` when the list fits the window.
  static float ScrollTarget(float target, float current, float contentHeight, float viewportHeight);

 protected:
  void OnInitialize() override;

 private:
  platform::Routine CloseLater();
  static platform::Routine Rebuild(platform::Ref<IAPMenuUI> shop);
  platform::RoutineHandle closeRoutine_;
};

}  // namespace qv
