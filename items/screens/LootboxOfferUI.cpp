/*
 * Builds the shop's row of lootbox cards from the settings and runs each card's purchase and its
 * fold-out list of rarity chances. The section creates a card per enabled entry and hands it two
 * callbacks: one passes purchase results up to the section's own onPurchase, the other folds the
 * remaining cards when one opens. A tap on buy first opens a box of that kind already waiting, and
 * otherwise charges gems, creates a box and opens it on the lootbox opening screen. Message bar
 * steps finish later through callbacks, so purchasing_ stays set until they end and the callbacks
 * hold Refs they test before use.
 */
#include "items/screens/LootboxOfferUI.h"

#include "core/GameController.h"
#include "core/GameSettings.h"
#include "core/ScreenTweens.h"
#include "core/SharedPopups.h"
#include "core/UIBehaviour.h"
#include "core/Wallets.h"
#include "items/ItemController.h"
#include "items/ItemSettings.h"
#include "items/LootboxController.h"
#include "items/LootboxSettings.h"
#include "items/screens/LootboxOpeningUI.h"
#include "platform/assets/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/tween/TweenSystem.h"
#include "items/IAPSettings.h"
#include "toolkit/DevLog.h"

namespace qv {

namespace {

// Gives null when the hub, its item controller or the lootboxes are absent, so callers test one
// pointer.
LootboxController* Lootboxes(GameController* hub) {
  ItemController* items = hub ? hub->itemController.Get() : nullptr;
  return items ? items->lootboxes.get() : nullptr;
}

}  // namespace

// --- one card -------------------------------------------------------------------

void LootboxItemUI::InitItemUI(const LootboxItem& item, HideOtherButtons hideOthers) {
  hideOtherAction_ = std::move(hideOthers);
  storedItem_ = item;
  // The buttons are bound once, however often the card is set up. A second listener on a box
  // button would open and close the content in the same tap. The listeners read storedItem_ when
  // tapped, so a later set-up needs no new binding.
  if (!bound_) {
    bound_ = true;
    if (purchaseButton) purchaseButton->onClick.AddListener([this] { OnClickPurchaseItem(); });
    for (auto& b : lootboxButtons)
      if (b) b->onClick.AddListener([this] { OnClickBox(); });
  }
  if (priceText) priceText->text = std::to_string(item.cost);
  if (iapImage && !item.sprite.empty()) iapImage->sprite = platform::Resources::LoadSprite(item.sprite);
  RefreshBoxContent(item.lootboxID);
}

// Fills the card from the settings of one box kind. An unknown kind returns before anything is
// changed, so the card keeps its earlier texts and shares.
void LootboxItemUI::RefreshBoxContent(const std::string& lootboxID) {
  qv::GameSettings* settings = GameSettings();
  if (!settings) return;
  const LootboxConfig* kind = settings->lootboxSettings->GetLootbox(lootboxID);
  if (!kind) {
    DevLog::LogWarning(this, "[Shop] No lootbox kind \"" + lootboxID + "\" for its card.");
    return;
  }
  if (titleText) titleText->text = kind->displayName;
  if (itemCountText) itemCountText->text = std::to_string(kind->itemsToDrop);
  if (rayImage) rayImage->color = kind->lootboxColor;
  // A tiered table has no basic entry: its first tier's chances are the ones
  // a freshly bought box (no tier level) is rolled from.
  const std::vector<RarityChance>* chances = nullptr;
  if (const BasicItemDropTableSettings* table = settings->itemSettings->GetItemDroptable(kind->dropTableType))
    chances = &table->rarityChances;
  else
    chances = settings->itemSettings->GetUpgradeableItemRarityChances(kind->dropTableType, 1);
  // Cleared before the check below, so a kind without chances ends with no shares rather than
  // those of the previous kind.
  shares_.clear();
  if (!chances || chances->empty()) return;
  // Weights need not add up to 100: weights 6, 3 and 1 sum to 10 and give shares 0.6, 0.3 and 0.1.
  float sum = 0;
  for (const RarityChance& c : *chances) sum += static_cast<float>(c.chanceWeight);
  LootContentUI* first = lootContentTemplate.get();
  for (size_t i = 0; i < chances->size(); ++i) {
    const RarityChance& c = (*chances)[i];
    // Weights that sum to nothing show 0 %, not a division by zero.
    const float share = sum > 0 ? static_cast<float>(c.chanceWeight) / sum : 0.0f;
    // Recorded before the row is looked up, so shares_ is complete even on a card without a row
    // template.
    shares_.emplace_back(c.rarity, share);
    if (!first) continue;
    LootContentUI* row = first;
    // The template itself shows entry 0, so entry i uses rows_[i - 1]. Copies are kept between
    // calls: three chances need two copies, and a second refresh reuses both.
    if (i > 0) {
      if (i - 1 < rows_.size() && rows_[i - 1]) {
        row = rows_[i - 1].get();
      } else {
        platform::Transform* parent = contentBox ? &contentBox->transform() : first->transform()->parent();
        platform::GameObject* copy = gameObject()->scene()->Instantiate(*first->gameObject(), parent);
        row = copy ? copy->GetComponent<LootContentUI>() : nullptr;
        if (row) rows_.emplace_back(row);
      }
    }
    if (!row) continue;
    row->Initialize(this);
    row->SetUpLootContent(c.rarity, share);
  }
}

// Toggles the chance list. A tween still running on the box is completed first, so that it does
// not compete with the scale set here as the start of the new one: 1 before hiding, 0 before
// showing.
void LootboxItemUI::OnClickBox() {
  platform::GameObject* box = contentBox.get();
  if (box)
    if (platform::TweenSystem* tweens = platform::TweenSystem::Current()) tweens->Complete(box, true);
  if (showingContent_) {
    if (box) {
      box->transform().SetLocalScale(platform::Vector3(1, 1, 1));
      RestartTweens(box, hideBoxContentTween);
    }
  } else {
    // Passes this card along so the section leaves it out when it folds the others.
    if (hideOtherAction_) hideOtherAction_(this);
    if (box) {
      box->transform().SetLocalScale(platform::Vector3(0, 0, 0));
      RestartTweens(box, showBoxContentTween);
    }
  }
  showingContent_ = !showingContent_;
}

// Folds the list at once, without a tween. The flag is reset too, so the next tap opens the list
// instead of hiding it again.
void LootboxItemUI::Hide() {
  showingContent_ = false;
  if (platform::GameObject* box = contentBox.get()) box->transform().SetLocalScale(platform::Vector3(0, 0, 0));
}

// Opens a box of this kind that is already waiting, at no charge. True means one was found and the
// caller must not go on to buy, even though the box may open only after the message. This path
// does not report through onPurchase.
bool LootboxItemUI::CheckPendingLootbox() {
  LootboxController* boxes = Lootboxes(gameController);
  std::optional<LootboxDefinition> pending = boxes ? boxes->PopLootbox(storedItem_.lootboxID) : std::nullopt;
  if (!pending) return false;
  purchasing_ = true;
  const platform::Ref<LootboxItemUI> self(this);
  // The box is copied into the closure because the local optional is gone by the time the message
  // bar calls back.
  auto open = [self, box = *pending] {
    if (!self) return;
    self->purchasing_ = false;
    if (LootboxOpeningUI* opening = LootboxOpeningUI::Shared(self->gameController)) opening->OpenLootbox(box);
  };
  if (MessageBarBase* bar = UIMessageBar(gameController)) {
    const platform::Ref<MessageBarBase> barRef(bar);
    bar->ShowPanel("Opening pending loot...", [barRef, open] {
      if (barRef) barRef->HidePanel(0.5f, open);
    });
  } else {
    open();
  }
  return true;
}

void LootboxItemUI::OnClickPurchaseItem() {
  // One purchase at a time: a tap while "Purchasing..." is up buys nothing.
  if (purchasing_) return;
  if (CheckPendingLootbox()) return;
  // Set before the message appears and cleared in Bought, which both outcomes of the purchase
  // reach.
  purchasing_ = true;
  const platform::Ref<LootboxItemUI> self(this);
  MessageBarBase* bar = UIMessageBar(gameController);
  const platform::Ref<MessageBarBase> barRef(bar);
  auto buy = [self, barRef] {
    if (!self) return;
    GameController* hub = self->gameController;
    Wallets* wallets = dynamic_cast<Wallets*>(hub ? hub->currencies.Behaviour() : nullptr);
    const int cost = self->storedItem_.cost;
    // The balance is checked when the message's callback runs, not at the tap, so gems spent in
    // between count. Without a wallet the purchase ends like one with too few gems.
    if (wallets && wallets->CanAffordHardCurrency(cost)) {
      if (barRef) barRef->HidePanel(0);
      wallets->RemoveHardCurrency(cost);
      LootboxController* boxes = Lootboxes(hub);
      std::optional<LootboxDefinition> box =
          boxes ? boxes->CreateAndPopupForId(self->storedItem_.lootboxID, -1) : std::nullopt;
      if (box)
        if (LootboxOpeningUI* opening = LootboxOpeningUI::Shared(hub)) opening->OpenLootbox(*box);
      self->Bought(true);
    } else {
      const qv::GameSettings* settings = self->GameSettings();
      if (barRef) {
        barRef->ShowPanel(settings ? settings->iapSettings->notEnoughGem : IAPSettings().notEnoughGem);
        // Bought waits for this callback, so further taps on buy are ignored while the refusal is
        // on show.
        barRef->HidePanel(2, [self] {
          if (self) self->Bought(false);
        });
      } else {
        self->Bought(false);
      }
    }
  };
  if (bar)
    bar->ShowPanel("Purchasing...", buy);
  else
    buy();
}

// The flag is cleared before the listener runs, so a listener that starts another purchase on this
// card is not turned away.
void LootboxItemUI::Bought(bool success) {
  purchasing_ = false;
  if (onPurchase) onPurchase(success);
}

// --- the section ------------------------------------------------------------------

void LootboxOfferUI::OnInitialize() {
  UIElement::OnInitialize();
  // Cards already listed are destroyed before the list is rebuilt from the settings. Without
  // settings the section stays empty.
  for (auto& card : lootboxItemUIs)
    if (card) gameObject()->scene()->Destroy(card->gameObject());
  lootboxItemUIs.clear();
  const qv::GameSettings* settings = GameSettings();
  if (!settings) return;
  const std::vector<LootboxItem> entries = settings->iapSettings->lootboxItemList;
  for (const LootboxItem& entry : entries)
    if (entry.enabled)
      if (LootboxItemUI* card = MakeCard(entry)) lootboxItemUIs.emplace_back(card);
}

// Makes and wires one card but does not list it: the caller adds it to lootboxItemUIs, and until
// then HideOthers does not reach it. Null means the template is missing or carries no
// LootboxItemUI.
LootboxItemUI* LootboxOfferUI::MakeCard(const LootboxItem& entry) {
  platform::GameObject* source = platform::Resources::LoadTemplate(entry.lootboxPrefab);
  if (!source) {
    DevLog::LogWarning(this, "[Shop] No card template \"" + entry.lootboxPrefab + "\" for " + entry.lootboxID);
    return nullptr;
  }
  platform::GameObject* copy = gameObject()->scene()->Instantiate(*source, lootboxHolder.get());
  LootboxItemUI* card = copy ? copy->GetComponent<LootboxItemUI>() : nullptr;
  if (!card) return nullptr;
  copy->transform().SetLocalScale(platform::Vector3(1, 1, 1));
  card->Initialize(this);
  // The section's onPurchase is looked up at the moment of the purchase, so a listener set after
  // the cards were made still hears it.
  card->onPurchase = [self = platform::Ref<LootboxOfferUI>(this)](bool ok) {
    if (self && self->onPurchase) self->onPurchase(ok);
  };
  card->InitItemUI(entry, [self = platform::Ref<LootboxOfferUI>(this)](LootboxItemUI* c) {
    if (self) self->HideOthers(c);
  });
  return card;
}

void LootboxOfferUI::HideOthers(LootboxItemUI* card) {
  for (auto& other : lootboxItemUIs)
    if (other && other.get() != card) other->Hide();
}

// Does nothing while a tutorial card exists. The entry's enabled flag is not consulted here,
// unlike for the ordinary cards. The card goes first in the holder and joins the common list, so
// opening another card folds it too.
void LootboxOfferUI::SpawnTutorialBox() {
  const qv::GameSettings* settings = GameSettings();
  if (!settings || tutorialBox_) return;
  LootboxItemUI* card = MakeCard(settings->iapSettings->tutorialBox);
  if (!card) return;
  card->transform()->SetSiblingIndex(0);
  SetActive(card->notificationBorder.get(), true);
  tutorialBox_.Reset(card);
  lootboxItemUIs.emplace_back(card);
  if (onLayoutChanged) onLayoutChanged();
}

void LootboxOfferUI::RemoveTutorialBox() {
  LootboxItemUI* card = tutorialBox_.get();
  if (!card) return;
  // Unlisted before it is destroyed, so HideOthers no longer visits it. Resetting tutorialBox_
  // afterwards lets SpawnTutorialBox make a new one.
  std::erase_if(lootboxItemUIs, [card](const platform::Ref<LootboxItemUI>& c) { return c.get() == card; });
  gameObject()->scene()->Destroy(card->gameObject());
  tutorialBox_.Reset();
  if (onLayoutChanged) onLayoutChanged();
  // The second layout pass is started only on an active section; an inactive one gets just the
  // immediate call above.
  if (gameObject()->activeInHierarchy()) StartCoroutine(RelayoutNextFrame());
}

platform::Routine LootboxOfferUI::RelayoutNextFrame() {
  // The destroyed card leaves the tree at the frame's end; the list takes
  // its new height after that.
  co_await platform::NextFrame();
  if (onLayoutChanged) onLayoutChanged();
}

}  // namespace qv
