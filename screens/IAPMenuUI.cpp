/*
 * Runs the shop tab: it slides in and out, scrolls to a section and passes purchase results on
 * from the lootbox and coin offers. Layout comes first throughout, because scroll targets are read
 * from positions that are right only after a rebuild. The isOpen flag and the close routine decide
 * whether the object stays active, so Open, Close and Rebuild must keep them in step.
 */
#include "screens/IAPMenuUI.h"

#include <algorithm>

#include "core/GameController.h"
#include "core/ScreenTweens.h"
#include "items/screens/LootboxOfferUI.h"
#include "platform/ui/LayoutGroup.h"
#include "progression/CoinOfferUI.h"

namespace qv {

void IAPMenuUI::OnInitialize() {
  UIElement::OnInitialize();
  // The callbacks hold a checked reference, so an offer that calls back after the shop is gone
  // does nothing.
  const platform::Ref<IAPMenuUI> self(this);
  auto relay = [self](bool ok) {
    if (self) self->OnPurchaseCoin(ok);
  };
  if (UIElement* offer = specialOfferUI.get()) offer->Initialize(this);
  if (LootboxOfferUI* boxes = lootboxOfferUI.get()) {
    // Both callbacks are set before Initialize, so a call made during it already reaches the shop.
    boxes->onPurchase = relay;
    boxes->onLayoutChanged = [self] {
      if (self) self->RebuildLayout();
    };
    boxes->Initialize(this);
  }
  if (CoinOfferUI* coins = coinOfferUI.get()) {
    coins->onPurchase = relay;
    coins->Initialize(this);
  }
  RebuildLayout();
  // The resting place that slides start from or return to; it has to be read before the first
  // slide moves the tab.
  moveStartPosition = transform()->localPosition();
}

void IAPMenuUI::Open(MoveDirection direction) {
  if (contentRect) contentRect->SetAnchoredPosition({0, 0});
  isOpen = true;
  // A close still waiting would otherwise deactivate the tab just after it reopened.
  if (closeRoutine_) closeRoutine_.Stop();
  SetActive(gameObject(), true);
  RebuildLayout();
  BottomBarUI::MoveObject(direction, MoveType::In, *transform(), moveStartPosition, true);
  UIElement::Open();
}

void IAPMenuUI::Close(MoveDirection direction) {
  isOpen = false;
  if (closeRoutine_) closeRoutine_.Stop();
  BottomBarUI::MoveObject(direction, MoveType::Out, *transform(), moveStartPosition, true);
  closeRoutine_ = StartCoroutine(CloseLater());
  UIElement::Close();
}

platform::Routine IAPMenuUI::CloseLater() {
  // Leaves time for the slide out, in real time so that a changed game speed does not matter.
  co_await platform::WaitRealtime(BottomBarUI::animationDuration);
  SetActive(gameObject(), false);
}

float IAPMenuUI::ScrollTarget(float target, float current, float contentHeight, float viewportHeight) {
  // Content that fits is not scrolled. This also keeps the upper bound positive, as clamp needs:
  // 2000 of content in a view of 800 limits a target of 1500 to 1200.
  if (contentHeight <= viewportHeight) return current;
  return std::clamp(target, 0.0f, contentHeight - viewportHeight);
}

void IAPMenuUI::FocusView(int section) {
  platform::RectTransform* content = contentRect.get();
  if (!content) return;
  RefreshFocusPoints();
  // Positions below the anchor are negative while scrolling down is positive, so a coin section at
  // -900 gives 900. Other sections go to the top.
  const float target = section == kCoinSection ? -coinYPos : 0.0f;
  platform::RectTransform* view = viewPortRect.get();
  const float viewHeight = view ? view->rect().height : 0.0f;
  const platform::Vector2 at = content->anchoredPosition();
  content->SetAnchoredPosition({at.x, ScrollTarget(target, at.y, content->rect().height, viewHeight)});
}

void IAPMenuUI::RefreshFocusPoints() {
  if (CoinOfferUI* coins = coinOfferUI.get())
    if (platform::RectTransform* rect = coins->myRect ? coins->myRect.get() : coins->gameObject()->GetComponent<platform::RectTransform>())
      coinYPos = rect->anchoredPosition().y;
}

void IAPMenuUI::RebuildLayout() {
  // Positions are read after the forced rebuild, or they would be those of the old layout.
  if (platform::RectTransform* content = contentRect.get()) platform::LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
  RefreshFocusPoints();
}

void IAPMenuUI::DisplayLootbox() {
  if (LootboxOfferUI* boxes = lootboxOfferUI.get()) SetActive(boxes->gameObject(), true);
  // On the hub: the rebuild finishes even when the tab is switched meanwhile.
  if (gameController) gameController->StartCoroutine(Rebuild(platform::Ref<IAPMenuUI>(this)));
  else StartCoroutine(Rebuild(platform::Ref<IAPMenuUI>(this)));
}

platform::Routine IAPMenuUI::Rebuild(platform::Ref<IAPMenuUI> shop) {
  if (!shop) co_return;
  // The shop must be active to be laid out, so it is made transparent and deaf to input for these
  // two frames.
  if (platform::CanvasGroup* group = shop->myCanvasGroup.get()) {
    group->alpha = 0;
    group->interactable = false;
    group->blocksRaycasts = false;
  }
  SetActive(shop->gameObject(), true);
  co_await platform::NextFrame();
  co_await platform::NextFrame();
  if (!shop) co_return;
  shop->RebuildLayout();
  if (platform::CanvasGroup* group = shop->myCanvasGroup.get()) {
    group->alpha = 1;
    group->interactable = true;
    group->blocksRaycasts = true;
  }
  // If the shop was not open, it was activated just for the layout and is put away again.
  if (!shop->isOpen) SetActive(shop->gameObject(), false);
}

void IAPMenuUI::ShowTutorialLootbox() {
  if (LootboxOfferUI* boxes = lootboxOfferUI.get()) boxes->SpawnTutorialBox();
}

// Failed purchases are passed on too, as false.
void IAPMenuUI::OnPurchaseCoin(bool result) { OnCoinPurchaseEvent.Invoke(result); }

}  // namespace qv
