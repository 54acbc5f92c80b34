#pragma once
// The end-of-run results: how far the run went or that it was won, the run's
// loot, the world-key progress, the experience gained and a claim button that
// fades back to the main menu, ends the run and moves its items into the
// inventory. A death first offers the revive popup where one is allowed.
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/UIBehaviour.h"
#include "items/EquipableItemData.h"
#include "items/screens/InventoryModuleUIController.h"
#include "platform/render/Renderer.h"
#include "platform/routine/Routine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/serial/Fields.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/ParticleAttractor.h"

namespace qv {

class ExperienceUICounter;
class InventoryModuleUIController;
class ItemSlotUI;
class LootItem;
class WorldProgressionBarUI;

class GameOverUIController : public UIGameBehaviour {
  PLATFORM_COMPONENT(GameOverUIController)

 public:
  enum class GameOverType { Death = 0, RunComplete = 1, WorldComplete = 2, WorldFirstComplete = 3 };

  platform::Ref<platform::GameObject> gameOverScreen;
  float closeDuration = 0.25f;
  platform::Ref<platform::Button> claimButton;
  platform::Ref<platform::GameObject> lootItemPrefab;
  platform::Ref<platform::GameObject> hardLootItemPrefab;
  platform::Ref<platform::GameObject> winStreakLosePopup;
  platform::Ref<platform::GameObject> winStreakWinPopup;
  platform::Ref<platform::GameObject> winStreakImprovedPopup;
  platform::Ref<platform::GameObject> gameOverLayout;
  platform::Ref<platform::Text> floorText;
  platform::Ref<platform::GameObject> worldCompleteLayout;
  std::shared_ptr<platform::Sprite> worldCompleteLootSprite;
  platform::Ref<platform::GameObject> worldCompeltedTexts;
  platform::Ref<platform::Text> worldText;
  platform::Ref<ExperienceUICounter> experienceCounter;
  platform::Ref<WorldProgressionBarUI> keyProgressBar;
  platform::Ref<platform::GameObject> keyFlashParticles;
  // The keys won fly from here to the key bar's icon.
  platform::Ref<ParticleAttractorLinear> keyParticles;
  float delayAfterEmit = 1;
  platform::Ref<platform::GameObject> loot;
  platform::Ref<InventoryModuleUIController> inventoryGrid;
  // The panel whose foot (and the claim on it) follows the loot grid's rows.
  platform::Ref<platform::RectTransform> lootPanel;
  std::string showScreenID = "GameOver_Show";
  std::string hideScreenID = "GameOver_Hide";
  std::string reachedFloorShowID = "ReachedFloor_Show";
  std::string newBestHideID = "NewBest_Hide";
  std::string newBestShowID = "NewBest_Show";
  std::string victoryShowID = "Victory_Show";
  std::string worldCompleteLootText = "WORLD {0}";
  std::string experienceShowID = "GO_Experience_Show";
  std::string lootShowID = "GO_Loot_Show";
  std::string buttonShowID = "GO_Button_Show";
  std::string progressShowID = "GO_Progress_Show";
  float delayBetweenAnimations = 0.5f;
  // Real seconds the results wait for the key bar or the experience counter
  // before going on without them.
  float widgetTimeout = 5;

  GameOverType cause = GameOverType::Death;
  std::string originalFloorText, originalWorldText;
  bool routineRunning = false;  // a completion's results are on their way

  template <class V>
  void Fields(V& v) {
    v("gameOverScreen", gameOverScreen);
    v("closeDuration", closeDuration);
    v("claimButton", claimButton);
    v("lootItemPrefab", lootItemPrefab);
    v("hardLootItemPrefab", hardLootItemPrefab);
    v("winStreakLosePopup", winStreakLosePopup);
    v("winStreakWinPopup", winStreakWinPopup);
    v("winStreakImprovedPopup", winStreakImprovedPopup);
    v("gameOverLayout", gameOverLayout);
    v("floorText", floorText);
    v("worldCompleteLayout", worldCompleteLayout);
    v("worldCompleteLootSprite", worldCompleteLootSprite);
    v("worldCompeltedTexts", worldCompeltedTexts);
    v("worldText", worldText);
    v("experienceCounter", experienceCounter);
    v("keyProgressBar", keyProgressBar);
    v("keyFlashParticles", keyFlashParticles);
    v("keyParticles", keyParticles);
    v("delayAfterEmit", delayAfterEmit);
    v("loot", loot);
    v("inventoryGrid", inventoryGrid);
    v("lootPanel", lootPanel);
    v("showScreenID", showScreenID);
    v("hideScreenID", hideScreenID);
    v("reachedFloorShowID", reachedFloorShowID);
    v("victoryShowID", victoryShowID);
    v("worldCompleteLootText", worldCompleteLootText);
    v("experienceShowID", experienceShowID);
    v("lootShowID", lootShowID);
    v("buttonShowID", buttonShowID);
    v("progressShowID", progressShowID);
    v("delayBetweenAnimations", delayBetweenAnimations);
    v("widgetTimeout", widgetTimeout);
  }

  void SelfAssign(UIController*) override {}

  void TryReviveThenOpenScreen();
  void OpenScreen(GameOverType why);
  void RestartPressed();
  void InventoryItemPressed(ItemSlotUI* itemSlot);
  void Close();
  bool IsShown() const;
  // True while the claim ends the run (the menu comes back from here).
  bool EndingRun() const { return endingRun_; }

  bool ReceiveMessage(std::string_view name, const std::any& arg) override;
  bool AnswersMessage(std::string_view name) const override;

 protected:
  void OnInitialize() override;

 private:
  void OnCompletion(GameOverType why);
  platform::Component* Host();
  platform::Routine Results(GameOverType why);
  platform::Routine Closing();
  platform::Routine WaitForWidget(std::function<bool()> finished, const char* what);
  // A loot row put first in the grid; none (logged) without a template.
  LootItem* AddLootTile(const platform::GameObject* blueprint, const std::string& value,
                        std::shared_ptr<platform::Sprite> sprite);
  // The grid as tall as its rows, up to its authored height (then it
  // scrolls); the loot block (the grid's area, its caption above it) and the
  // panel lose what the grid does not need.
  void FitLoot();
  template <class Popup>
  Popup* MakePopup(const platform::Ref<platform::GameObject>& blueprint);
  bool claimed_ = false;
  bool subscribed_ = false;
  // The authored heights of the grid, the loot block and the panel.
  float gridHeight_ = 0, lootHeight_ = 0, panelHeight_ = 0;
  bool endingRun_ = false;
};

}  // namespace qv

GATERUN_ENUM_NAMES(qv::GameOverUIController::GameOverType, {Death, "Death"},
                   {RunComplete, "RunComplete"}, {WorldComplete, "WorldComplete"},
                   {WorldFirstComplete, "WorldFirstComplete"});
