/*
 * Shows the popup for a level the player has reached and turns that level's rewards into rows,
 * item tiles or a feature picture. A single initialization binds the closing path and leaves the
 * popup hidden. Each opening clears the grid, hides the optional blocks, looks the rewards up by
 * level, sends each one to a helper for its type and then sizes the grid block to the result.
 * Closing runs through the hide tween, whose end deactivates the object, so the button handler
 * normally doesn't hide it directly. Missing settings, art or templates reduce what is shown but
 * don't stop the popup from opening.
 */
#include "screens/LevelUpPopupUI.h"

#include <algorithm>

#include "core/ArtSettings.h"
#include "core/GameController.h"
#include "core/GameSettings.h"
#include "core/ScreenTweens.h"
#include "items/LootboxArtSettings.h"
#include "items/LootboxSettings.h"
#include "items/screens/InventoryModuleUIController.h"
#include "items/screens/ItemSlotUI.h"
#include "platform/assets/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "player/PlayerController.h"
#include "progression/PlayerLevelController.h"
#include "screens/LevelUpArtSettings.h"
#include "screens/UIController.h"
#include "toolkit/DevLog.h"

namespace qv {

void LevelUpPopupUI::OnInitialize() {
  // An assigned controller is kept; only an empty reference is filled from the player.
  if (!levelController && gameController)
    if (PlayerController* players = gameController->playerController.Get())
      levelController.Reset(players->playerLevelController.Get());
  if (inventory) inventory->Initialize(this);
  // Guards the listeners against a second initialization, which would otherwise make one click run
  // OnClick twice.
  if (!bound_) {
    bound_ = true;
    if (closeButton) closeButton->onClick.AddListener([this] { OnClick(); });
    // The hide tween's end takes the popup away.
    BindTweenEnd(gameObject(), hideAnimation, [self = platform::Ref<LevelUpPopupUI>(this)] {
      if (self) self->Hide();
    });
  }
  SetActive(gameObject(), false);
}

bool LevelUpPopupUI::IsShown() const { return gameObject() && gameObject()->activeSelf(); }

InventoryModuleUIController* LevelUpPopupUI::Grid() const {
  return inventory ? inventory->inventoryModule.get() : nullptr;
}

// Collects rows from the pool's direct children, in child order. Inactive rows are skipped, as are
// children without a LootItem, such as plain item slots.
std::vector<LootItem*> LevelUpPopupUI::Rows() const {
  std::vector<LootItem*> rows;
  InventoryModuleUIController* grid = Grid();
  ItemSlotPool* pool = grid ? grid->itemSlotPool.get() : nullptr;
  if (!pool) return rows;
  for (platform::Transform* child : pool->transform()->children())
    if (auto* row = child->gameObject()->GetComponent<LootItem>())
      if (row->gameObject()->activeSelf()) rows.push_back(row);
  return rows;
}

void LevelUpPopupUI::Show(int level) {
  SetActive(gameObject(), true);
  RestartTweens(gameObject(), showAnimation);
  if (levelText) levelText->text = std::to_string(level);
  // Both optional blocks start hidden, so nothing from the previous level stays visible;
  // ShowFeature and the end of the reward loop turn them on again when needed.
  SetActive(unlockedFeatureContainer.get(), false);
  if (InventoryModuleUIController* grid = Grid()) {
    // The reset has to come before any AddRow call, since the rows go into this same grid.
    grid->ResetRect();
    grid->ResetGrid();
  }
  platform::GameObject* gridObject = inventory ? inventory->gameObject() : nullptr;
  SetActive(gridObject, false);

  currentRewards.clear();
  const std::vector<LevelingReward>* rewards = levelController ? levelController->GetRewards(level) : nullptr;
  // A level without a reward list still opens with its number, and the layout is fitted without
  // the feature and grid blocks.
  if (!rewards) {
    FitToContent();
    return;
  }
  currentRewards = *rewards;
  std::vector<ItemPtr> items;
  bool grid = false;
  for (const LevelingReward& reward : currentRewards) {
    switch (reward.type) {
      case RewardTypes::Energy: AddRow(energyLootItemPrefab, reward.amount.ValueString()); break;
      case RewardTypes::SoftCurrency: AddRow(softLootItemPrefab, reward.amount.ValueString()); break;
      case RewardTypes::UnlimitedEnergy: break;
      case RewardTypes::HardCurrency: AddRow(hardLootItemPrefab, reward.amount.ValueString()); break;
      case RewardTypes::Lootbox: ShowLootbox(reward); break;
      // Items are gathered here and handed to SetupGrid in one call after the loop, while the
      // other rewards get their rows at once.
      case RewardTypes::Item: items.push_back(std::make_shared<EquipableItemData>(reward.item)); break;
      case RewardTypes::TutorialStep: ShowFeature(reward); break;
    }
    // A feature is drawn outside the grid, so a level whose only reward is a TutorialStep leaves
    // the grid block hidden.
    if (reward.type != RewardTypes::TutorialStep) grid = true;
  }
  if (grid) SetActive(gridObject, true);
  if (!items.empty())
    if (InventoryModuleUIController* module = Grid())
      module->SetupGrid(items, [self = platform::Ref<LevelUpPopupUI>(this)](ItemSlotUI* slot) {
        if (self) self->InventoryItemPressed(slot);
      });
  FitToContent();
  if (grid) RestartTweens(gameObject(), kInventoryShow);
}

// Resizes the inventory block to the height its rows want, up to maxGridHeight. The first rebuild
// must precede the measuring, and the second lets the rest of the popup follow the block's new
// height.
void LevelUpPopupUI::FitToContent() {
  platform::RectTransform* root = platform::GetRect(gameObject());
  if (!root) return;
  platform::LayoutRebuilder::Rebuild(*root);  // the rows just added, placed
  InventoryModuleUIController* module = Grid();
  platform::RectTransform* block = inventory ? platform::GetRect(inventory->gameObject()) : nullptr;
  platform::RectTransform* grid = module ? platform::GetRect(module->gameObject()) : nullptr;
  ItemSlotPool* pool = module ? module->itemSlotPool.get() : nullptr;
  platform::RectTransform* rows = pool ? platform::GetRect(pool->gameObject()) : nullptr;
  if (block && grid && rows) {
    // What the block holds besides the grid (its caption) keeps its height.
    const float around = block->rect().height - grid->rect().height;
    // With a block of 300 and a grid of 240, 60 stays around the grid. Rows wanting 180 under a
    // limit of 400 give a block of 240; rows wanting 500 are cut to 400 and give 460.
    const float wanted = std::min(platform::LayoutUtility::GetPreferredSize(*rows, 1), maxGridHeight);
    block->SetSizeWithCurrentAnchors(platform::RectTransform::Axis::Vertical, around + std::max(wanted, 0.0f));
  }
  platform::LayoutRebuilder::Rebuild(*root);
}

LootItem* LevelUpPopupUI::AddRow(const platform::Ref<LootItem>& prefab, const std::string& amount,
                                 std::shared_ptr<platform::Sprite> sprite, std::optional<platform::Color> frame) {
  InventoryModuleUIController* grid = Grid();
  LootItem* row = grid && prefab ? grid->AddLootItem(*prefab, amount, std::move(sprite), frame) : nullptr;
  if (!row) DevLog::LogWarning(this, "[LevelUp] A reward row has no template or grid; it is not shown.");
  return row;
}

// The row takes its name and frame colour from the lootbox config and its picture from the art
// pack the config points to. An unknown ID still gets a row, with the ID as its text.
void LevelUpPopupUI::ShowLootbox(const LevelingReward& reward) {
  const qv::GameSettings* settings = GameSettings();
  const LootboxConfig* box = settings ? settings->lootboxSettings->GetLootbox(reward.lootboxID) : nullptr;
  if (!box) {
    DevLog::LogWarning(this, "[LevelUp] The level's lootbox " + reward.lootboxID + " is not known; shown without its look.");
    AddRow(lootboxLootItemPrefab, reward.lootboxID);
    return;
  }
  std::shared_ptr<platform::Sprite> chest;
  const qv::ArtSettings* art = gameController ? gameController->artSettings.get() : nullptr;
  // The pack index is checked at both ends: with three packs, 0 to 2 are valid, while -1 or 3
  // leaves the chest sprite null and the row is added without it.
  if (art && box->artPack >= 0 && box->artPack < static_cast<int>(art->lootboxSettings->artPacks.size())) {
    const std::string& icon = art->lootboxSettings->artPacks[static_cast<size_t>(box->artPack)].chestIcon;
    if (!icon.empty()) chest = platform::Resources::LoadSprite(icon);
  }
  AddRow(lootboxLootItemPrefab, box->displayName, std::move(chest), box->lootboxColor);
}

// There is one text and one image, so if a level unlocks several features, the last one found is
// what stays on show. A feature without an icon changes only the title.
void LevelUpPopupUI::ShowFeature(const LevelingReward& reward) {
  SetActive(unlockedFeatureContainer.get(), true);
  const qv::ArtSettings* art = gameController ? gameController->artSettings.get() : nullptr;
  const UnlockableFeatureArt* feature = art ? art->levelUpArtSettings->Find(reward.tutorialStep) : nullptr;
  // None found: the block keeps what it showed before.
  if (!feature) return;
  if (unlockedFeatureText) unlockedFeatureText->text = feature->title;
  if (unlockedFeatureImage && feature->icon) unlockedFeatureImage->sprite = feature->icon;
}

void LevelUpPopupUI::OnClick() {
  RestartTweens(gameObject(), kInventoryHide);
  // Without its hide tween the popup goes at once.
  if (RestartTweens(gameObject(), hideAnimation) == 0) Hide();
}

void LevelUpPopupUI::Hide() { SetActive(gameObject(), false); }

// Does nothing for an empty slot, or when the UI's inventory popup is not an
// InventoryUIController.
void LevelUpPopupUI::InventoryItemPressed(ItemSlotUI* itemSlot) {
  const ItemPtr item = itemSlot ? itemSlot->GetItem() : nullptr;
  UIController* ui = gameController ? gameController->uiController.Get() : nullptr;
  auto* popup = ui ? dynamic_cast<InventoryUIController*>(ui->inventoryPopup.get()) : nullptr;
  if (!item || !popup) return;
  // The item's information only, over every inventory item of its slot.
  popup->Show(itemSlot, item, InventoryUIController::InventoryProvider(gameController, item->slot), false, true,
              false, false);
}

bool LevelUpPopupUI::ReceiveMessage(std::string_view name, const std::any&) {
  if (name == "OnClick") OnClick();
  else if (name == "Hide") Hide();
  else return false;
  return true;
}

// Must list the same names that ReceiveMessage handles; a new message has to be added to both.
bool LevelUpPopupUI::AnswersMessage(std::string_view name) const { return name == "OnClick" || name == "Hide"; }

}  // namespace qv
