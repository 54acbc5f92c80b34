/*
 * Fills the win streak's popups, reward preview and chests from a streak number and plays the
 * popups' tweens. The run-start popup fills itself on initialization, and both of its buttons
 * close it before they act. The two game-over popups lower canContinue in Show and raise it in
 * Hide, while their removal waits for a separate DestroyMe call. Chests made of images take their
 * tint from ChestColor, whereas the map's chest shifts its texture instead.
 */
#include "screens/WinStreakScreens.h"

#include <cmath>

#include "core/ArtSettings.h"
#include "core/GameController.h"
#include "core/ScreenTweens.h"
#include "platform/render/Material.h"
#include "platform/scene/Scene.h"
#include "platform/text/Format.h"
#include "platform/ui/TweenAnimation.h"
#include "progression/WinStreakController.h"
#include "screens/WorldSelect.h"
#include "toolkit/DevLog.h"

namespace qv {

// Falls back to the component's own position when no socket is set, and to a default vector when
// there is no transform either.
platform::Vector3 OverworldCastle::FlagSocketPosition() const {
  return flagSocket ? flagSocket->position() : (transform() ? transform()->position() : platform::Vector3{});
}

platform::Color ChestColor(const GameBehaviour* any, int streak) {
  const qv::ArtSettings* art = any && any->gameController && any->gameController->artSettings
                                   ? any->gameController->artSettings.get()
                                   : nullptr;
  // Without a hub or art settings the tint is white, so callers can use the result unchecked.
  if (!art) return platform::Color::white();
  return art->winStreakChestSettings.GetChestColor(streak);
}

void WinStreakLootboxOpening::OpenLootbox(const LootboxDefinition& box) {
  boxToOpen = box;
  const platform::Color colour = ChestColor(this, box.lootBoxlevel);
  if (chestTop) chestTop->color = colour;
  if (chestBottom) chestBottom->color = colour;
  if (openWinStreakChestTrigger.Parameter().empty()) {
    // Without its own trigger the chest would never open; the common one does.
    DevLog::LogWarning(this, "[WinStreak] The streak chest's opening screen names no opening trigger; "
                             "\"OpenChest\" is used.");
    openChestTrigger = AnimatorParameter("OpenChest");
  } else {
    openChestTrigger = openWinStreakChestTrigger;
  }
  // The menu opens last, so the box, the tint and the trigger are already in place for whatever it
  // starts.
  OpenMenu();
}

void WinStreakChest::SetChestStreak(int streak, platform::Color color) {
  if (chestTopColor) chestTopColor->color = color;
  if (chestBottomColor) chestBottomColor->color = color;
  if (streakAmountText) streakAmountText->text = platform::Fmt("{0}", streak);
}

void WinStreakRarityInfo::SetPercentages(const std::map<ItemRarity, std::pair<float, float>>& p) {
  auto it = p.find(rarity);
  // The pair holds the share now and the share at the next streak; a rarity missing from the map
  // hides its row just like one that does not grow.
  if (it == p.end() || it->second.first >= it->second.second) {
    if (gameObject()) gameObject()->SetActive(false);
    return;
  }
  // An earlier call may have hidden the row, so it is switched on again here.
  if (gameObject()) gameObject()->SetActive(true);
  // Shares are fractions, and the cast drops the decimals instead of rounding: 0.358 is shown as
  // 35%.
  auto percent = [](float share) { return platform::Fmt("{0}%", static_cast<int>(share * 100)); };
  if (oldPercentageText) oldPercentageText->text = percent(it->second.first);
  if (newPercentageText) newPercentageText->text = percent(it->second.second);
}

void WinStreakRewardInfo::ShowMaxStreak() {
  for (auto* row : {&rareInfo, &epicInfo, &legendaryInfo})
    if (*row) (*row)->gameObject()->SetActive(false);
  if (newItemAmountText) newItemAmountText->gameObject()->SetActive(false);
  if (itemAmountArrow) itemAmountArrow->gameObject()->SetActive(false);
  if (maxAmountText) maxAmountText->gameObject()->SetActive(true);
  if (maxContainer) maxContainer->SetActive(true);
}

// Compares the given streak with the one after it. The current amount is written before the
// maximum is checked, because it is needed in both cases.
void WinStreakRewardInfo::SetStreak(const WinStreakController& streaks, int streak) {
  const int oldAmount = streaks.GetItemAmountForWinStreak(streak);
  if (oldItemAmountText) oldItemAmountText->text = platform::Fmt("{0}", oldAmount);
  if (streaks.IsMaxStreak(streak)) {
    ShowMaxStreak();
    return;
  }
  // Undoes what ShowMaxStreak may have left from an earlier call; the rarity rows come back
  // through SetPercentages.
  if (maxAmountText) maxAmountText->gameObject()->SetActive(false);
  if (maxContainer) maxContainer->SetActive(false);
  const int newAmount = streaks.GetItemAmountForWinStreak(streak + 1);
  if (newItemAmountText) {
    newItemAmountText->gameObject()->SetActive(true);
    newItemAmountText->text = platform::Fmt("{0}", newAmount);
  }
  if (itemAmountArrow) itemAmountArrow->gameObject()->SetActive(true);
  if (newAmount > oldAmount) {
    if (itemAmountArrow) itemAmountArrow->color = itemIncreaseColor;
    if (newItemAmountText) newItemAmountText->color = itemIncreaseColor;
  }
  const auto percentages = streaks.CalculateWinStreakPercentages(streak);
  for (auto* row : {&rareInfo, &epicInfo, &legendaryInfo})
    if (*row) (*row)->SetPercentages(percentages);
}

// The left chest shows the current streak and the right one the next: at a streak of 3 they read 3
// and 4. Without a streak controller the numbers start from 0 and the reward preview is left as it
// is.
void WinStreakRunStartScreen::OnInitialize() {
  WinStreakController* streaks = gameController ? gameController->winStreakController.Get() : nullptr;
  const int s = streaks ? streaks->CurrentStreak() : 0;
  if (winStreakText) winStreakText->text = platform::Fmt("{0}", s);
  if (leftChest) leftChest->SetChestStreak(s, ChestColor(this, s));
  if (rightChest) rightChest->SetChestStreak(s + 1, ChestColor(this, s + 1));
  if (rewardInfo && streaks) rewardInfo->SetStreak(*streaks, s);
  // Listeners add up, so a repeated initialization must not bind the buttons again, or one tap
  // would run its handler twice.
  if (!bound_) {
    bound_ = true;
    if (openChestButton) openChestButton->onClick.AddListener([this] { OpenChest(); });
    if (startRunButton) startRunButton->onClick.AddListener([this] { StartRun(); });
  }
  open_ = true;
  SetActive(gameObject(), true);
  RestartTweens(gameObject(), showAnimation);
}

void WinStreakRunStartScreen::ClosePopup() {
  // Only the first call after opening does anything; a second tap cannot restart the hide tween or
  // schedule another removal.
  if (!open_) return;
  open_ = false;
  // The popup is gone once its hide tween has played.
  const float wait = RestartTweens(gameObject(), hideAnimation) > 0 ? LongestTween(gameObject()) : 0;
  // With no hub to run the wait, or no hide tween to wait for, the popup is destroyed at once.
  if (!gameController || wait <= 0) {
    if (gameObject()) gameObject()->scene()->Destroy(gameObject());
    return;
  }
  // The hub runs the routine, which is static and holds just a reference to the popup, so it does
  // not depend on this component's members.
  gameController->StartCoroutine(DestroyAfter(platform::Ref<platform::GameObject>(gameObject()), wait));
}

platform::Routine WinStreakRunStartScreen::DestroyAfter(platform::Ref<platform::GameObject> popup,
                                                        float seconds) {
  co_await platform::WaitRealtime(seconds);
  // The popup may have been destroyed by other means during the wait, so the reference is tested
  // again.
  if (popup) popup->scene()->Destroy(popup.get());
}

void WinStreakRunStartScreen::OpenChest() {
  // The hub is copied first because ClosePopup may destroy this object immediately; no member is
  // read after it.
  const platform::Ref<GameController> hub(gameController);
  ClosePopup();
  if (hub)
    if (WinStreakController* streaks = hub->winStreakController.Get()) streaks->OpenWinStreakLootboxOpening();
}

void WinStreakRunStartScreen::StartRun() {
  // Copied before closing for the same reason as the hub in OpenChest.
  const platform::Ref<WorldSelect> map = worldSelect;
  ClosePopup();
  if (map) map->TryStartGame();
}

platform::Vector2 WinStreakChestOverworld::TextureOffset(int streak) const {
  // A colour count of zero or less is treated as one, which avoids a modulo by zero.
  const int colors = amountOfColors > 0 ? amountOfColors : 1;
  int column = (streak - 1) % colors;
  // The remainder of a negative number is negative in C++. With 6 colours and an offset of 0.1,
  // streak 8 gives column 1 and 0.1, while streak 0 gives -1, corrected to column 5 and 0.5.
  if (column < 0) column += colors;
  return {uvOffset * static_cast<float>(column), 0};
}

void WinStreakChestOverworld::ShowChest(int streak) {
  const platform::Vector2 offset = TextureOffset(streak);
  for (auto& part : chestColorizedParts)
    if (part)
      if (auto m = part->material()) m->SetMainTextureOffset(offset);
  if (winStreakAmountTxt) winStreakAmountTxt->text = platform::Fmt("{0}", streak);
  if (gameObject()) gameObject()->SetActive(true);
}

void WinStreakChestOverworld::HideChest() {
  if (gameObject()) gameObject()->SetActive(false);
}

// Showing also activates the pedestal itself, whereas HideChest hides the chest alone and leaves
// the pedestal standing.
void WinStreakPedestal::ShowChest(int streak) {
  if (gameObject()) gameObject()->SetActive(true);
  if (chest) chest->ShowChest(streak);
}

void WinStreakPedestal::HideChest() {
  if (chest) chest->HideChest();
}

namespace {

int CurrentStreakOf(const GameBehaviour* any) {
  WinStreakController* streaks =
      any && any->gameController ? any->gameController->winStreakController.Get() : nullptr;
  return streaks ? streaks->CurrentStreak() : 0;
}

void Tint(const std::vector<platform::Ref<platform::Image>>& parts, platform::Color c) {
  for (auto& p : parts)
    if (p) p->color = c;
}

}  // namespace

void WinStreakLosePopup::Show() {
  canContinue = false;
  // The streak is read at this moment, so the popup shows the lost number only if the controller
  // still holds it when Show is called.
  const int s = CurrentStreakOf(this);
  if (winStreakAmount) winStreakAmount->text = platform::Fmt("{0}", s);
  Tint(chestColorizedParts, ChestColor(this, s));
  SetActive(gameObject(), true);
  RestartTweens(gameObject(), showAnimation);
}

void WinStreakLosePopup::Hide() {
  // Raised at once, without waiting for the hide tween; the object stays until DestroyMe.
  canContinue = true;
  RestartTweens(gameObject(), hideAnimation);
}

void WinStreakLosePopup::DestroyMe() {
  if (gameObject()) gameObject()->scene()->Destroy(gameObject());
}

void WinStreakWinPopup::Show() {
  // Expects the streak to have been raised already: at a current streak of 4 the previous chest
  // shows 3 and the improved one 4.
  const int s = CurrentStreakOf(this);
  Tint(previousChestColorizedParts, ChestColor(this, s - 1));
  Tint(improvedChestColorizedParts, ChestColor(this, s));
  if (oldStreakAmountText) oldStreakAmountText->text = platform::Fmt("{0}", s - 1);
  if (improvedStreakAmountText) improvedStreakAmountText->text = platform::Fmt("{0}", s);
  canContinue = false;
  SetActive(gameObject(), true);
  RestartTweens(gameObject(), showAnimation);
}

void WinStreakWinPopup::Hide() {
  canContinue = true;
  if (gameObject())
    for (platform::TweenAnimation* t : platform::TweenAnimation::WithId(*gameObject(), hideAnimation)) {
      // The delay is set before the restart so that it applies to this run of the tween.
      // canContinue is already true by then, so a DestroyMe that comes too early cuts the
      // animation off.
      t->SetDelay(1);
      t->Restart();
    }
}

void WinStreakWinPopup::DestroyMe() {
  if (gameObject()) gameObject()->scene()->Destroy(gameObject());
}

}  // namespace qv
