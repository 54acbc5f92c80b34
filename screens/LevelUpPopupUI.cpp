#include "screens/LevelUpPopupUI.h"

#include "core/ArtSettings.h"
#include "core/GameController.h"
#include "core/GameSettings.h"
#include "platform/assets/Resources.h"
#include "platform/scene/Scene.h"
#include "player/PlayerController.h"
#include "progression/PlayerLevelController.h"
#include "screens/ScreenTweens.h"
#include "toolkit/DevLog.h"

namespace qv {

void LevelUpPopupUI::OnInitialize() {
  if (!levelController && gameController)
    if (PlayerController* players = gameController->playerController.Get())
      levelController = players->playerLevelController;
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

std::vector<LootItem*> LevelUpPopupUI::Rows() const {
  std::vector<LootItem*> rows;
  if (!rewardRows) return rows;
  for (int i = 0; i < rewardRows->childCount(); ++i)
    if (auto* row = rewardRows->GetChild(i)->gameObject()->GetComponent<LootItem>())
      if (row->gameObject()->activeSelf()) rows.push_back(row);
  return rows;
}

void LevelUpPopupUI::Show(int level) {
  SetActive(gameObject(), true);
  RestartTweens(gameObject(), showAnimation);
  if (levelText) levelText->text = std::to_string(level);
  SetActive(unlockedFeatureContainer.get(), false);
  if (rewardRows) {
    rewardRows->SetLocalPosition({0, 0, 0});
    platform::Scene* scene = gameObject()->scene();
    for (int i = rewardRows->childCount(); i-- > 0;) {
      platform::GameObject* row = rewardRows->GetChild(i)->gameObject();
      // Destroyed at the frame's end: out of the way at once.
      row->SetActive(false);
      if (scene) scene->Destroy(row);
    }
  }
  SetActive(inventory.get(), false);

  currentRewards.clear();
  const std::vector<LevelingReward>* rewards = levelController ? levelController->GetRewards(level) : nullptr;
  if (!rewards) return;
  currentRewards = *rewards;
  std::vector<EquipableItemData> items;
  bool grid = false;
  for (const LevelingReward& reward : currentRewards) {
    switch (reward.type) {
      case RewardTypes::Energy: AddRow(energyLootItemPrefab, reward.amount.ValueString()); break;
      case RewardTypes::SoftCurrency: AddRow(softLootItemPrefab, reward.amount.ValueString()); break;
      case RewardTypes::UnlimitedEnergy: break;
      case RewardTypes::HardCurrency: AddRow(hardLootItemPrefab, reward.amount.ValueString()); break;
      case RewardTypes::Lootbox: ShowLootbox(reward); break;
      case RewardTypes::Item: items.push_back(reward.item); break;
      case RewardTypes::TutorialStep: ShowFeature(reward); break;
    }
    if (reward.type != RewardTypes::TutorialStep) grid = true;
  }
  if (grid) SetActive(inventory.get(), true);
  if (!items.empty() && setupItemGrid) setupItemGrid(items);
  if (grid) RestartTweens(gameObject(), kInventoryShow);
}

LootItem* LevelUpPopupUI::AddRow(const platform::Ref<LootItem>& prefab, const std::string& amount) {
  platform::Scene* scene = gameObject() ? gameObject()->scene() : nullptr;
  if (!prefab || !rewardRows || !scene) {
    DevLog::LogWarning(this, "[LevelUp] A reward row has no template or holder; it is not shown.");
    return nullptr;
  }
  platform::GameObject* copy = scene->Instantiate(*prefab->gameObject(), rewardRows.get());
  copy->SetActive(true);
  // Each new row goes first.
  copy->transform().SetAsFirstSibling();
  auto* row = copy->GetComponent<LootItem>();
  if (row) row->SetLootText(amount);
  return row;
}

void LevelUpPopupUI::ShowLootbox(const LevelingReward& reward) {
  const qv::GameSettings* settings = GameSettings();
  const LootboxConfig* box = settings ? settings->lootboxSettings.GetLootbox(reward.lootboxID) : nullptr;
  if (!box) {
    DevLog::LogWarning(this, "[LevelUp] The level's lootbox " + reward.lootboxID + " is not known; shown without its look.");
    AddRow(lootboxLootItemPrefab, reward.lootboxID);
    return;
  }
  LootItem* row = AddRow(lootboxLootItemPrefab, box->displayName);
  if (!row) return;
  const qv::ArtSettings* art = gameController ? gameController->artSettings.get() : nullptr;
  if (art && box->artPack >= 0 && box->artPack < art->LootboxArtPackCount()) {
    const std::string& chest = art->lootboxSettings.artPacks[static_cast<size_t>(box->artPack)].chestIcon;
    if (!chest.empty()) row->SetLootImage(platform::Resources::LoadSprite(chest));
  }
  row->SetFrameColor(box->lootboxColor);
}

void LevelUpPopupUI::ShowFeature(const LevelingReward& reward) {
  SetActive(unlockedFeatureContainer.get(), true);
  const qv::ArtSettings* art = gameController ? gameController->artSettings.get() : nullptr;
  const UnlockableFeatureArt* feature = art ? art->levelUpArtSettings.Find(reward.tutorialStep) : nullptr;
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

bool LevelUpPopupUI::ReceiveMessage(std::string_view name, const std::any&) {
  if (name == "OnClick") OnClick();
  else if (name == "Hide") Hide();
  else return false;
  return true;
}

bool LevelUpPopupUI::AnswersMessage(std::string_view name) const { return name == "OnClick" || name == "Hide"; }

}  // namespace qv
