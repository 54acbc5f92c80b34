/*
 * Keeps a count for each accepted box kind and one box ready in nextBox. Setup feeds the boxes
 * already owned into UpdateCounter, and the added and removed events feed later changes into the
 * same method, which refreshes the total, the next box and the icon. ButtonPressed passes the
 * ready box to the opening screen.
 */
#include "items/screens/ChestBase.h"

#include "core/ArtSettings.h"
#include "core/GameController.h"
#include "core/GameSettings.h"
#include "core/ScreenTweens.h"
#include "items/ItemController.h"
#include "items/LootboxArtSettings.h"
#include "items/LootboxController.h"
#include "items/LootboxSettings.h"
#include "items/screens/LootboxOpeningUI.h"
#include "platform/assets/Resources.h"
#include "platform/tween/TweenSystem.h"

namespace qv {

LootboxController* ChestBase::Lootboxes() const {
  ItemController* items = gameController ? gameController->itemController.Get() : nullptr;
  return items ? items->lootboxes.get() : nullptr;
}

LootboxOpeningUI* ChestBase::OpeningScreen() const { return LootboxOpeningUI::Shared(gameController); }

void ChestBase::OnInitialize() {
  // The click handler is a lambda added without a key, so this flag keeps a repeated
  // initialization from adding it twice.
  if (!bound_) {
    bound_ = true;
    if (button) button->onClick.AddListener([this] { ButtonPressed(); });
  }
  if (LootboxController* boxes = Lootboxes()) {
    EventExtensions::AddLazyListener(boxes->OnLootboxAdded, this, "Added",
                                     [this](std::string id, int n) { UpdateCounter(id, n); });
    EventExtensions::AddLazyListener(boxes->OnLootboxRemoved, this, "Removed",
                                     [this](std::string id, int n) { UpdateCounter(id, n); });
  }
  Setup();
}

int ChestBase::totalCount() const {
  int total = 0;
  for (const auto& [id, n] : perBoxCount) total += n;
  return total;
}

void ChestBase::Setup() {
  LootboxController* boxes = Lootboxes();
  const qv::GameSettings* settings = gameController ? gameController->gameSettings.get() : nullptr;
  if (boxes && settings) {
    // A copy: counting pops boxes, which may roll and store contents.
    const auto owned = boxes->Lootboxes();
    for (const auto& [id, n] : owned)
      if (Contains(lootboxType, settings->lootboxSettings->GetTypeFromID(id))) UpdateCounter(id, n);
  }
  if (totalCount() > 0) ShowIfAvailable();
}

void ChestBase::UpdateCounter(const std::string& id, int n) {
  const qv::GameSettings* settings = gameController ? gameController->gameSettings.get() : nullptr;
  if (!settings || !Contains(lootboxType, settings->lootboxSettings->GetTypeFromID(id))) return;
  // The number replaces the stored one, so callers must pass the current count of that kind and
  // not a difference.
  perBoxCount[id] = n;
  const int total = totalCount();
  if (total > 0) {
    std::string last;
    // The last kind still owned wins: with a = 2 and b = 1 it is b, and after an update of b to 0
    // the total is 2 and the choice falls back to a.
    for (const auto& [kind, owned] : perBoxCount)
      if (owned > 0) last = kind;
    LootboxController* boxes = Lootboxes();
    // Without a controller nextBox ends up empty and a tap does nothing.
    nextBox = boxes ? boxes->PopLootbox(last) : std::nullopt;
    const qv::ArtSettings* art = gameController ? gameController->artSettings.get() : nullptr;
    if (chestIcon && art) {
      // When no pack or icon is found, the previous sprite stays.
      if (const LootboxArtPack* pack = LootboxOpeningUI::ArtPackFor(settings->lootboxSettings.get(),
                                                                    art->lootboxSettings->artPacks, last);
          pack && !pack->chestIcon.empty())
        chestIcon->sprite = platform::Resources::LoadSprite(pack->chestIcon);
    }
    if (counter) counter->text = std::to_string(total);
  } else if (isVisible) {
    Hide();
  }
}

void ChestBase::ShowIfAvailable() {
  if (totalCount() <= 0) return;
  isVisible = true;
  SetActive(gameObject(), true);
  // Finishes tweens still running on the chest, so the show animation doesn't start in the middle
  // of another one.
  if (platform::TweenSystem* tweens = platform::TweenSystem::Current(); tweens && chest)
    tweens->Complete(chest.get(), true);
  RestartTweens(gameObject(), showAnimation);
}

void ChestBase::Hide() {
  isVisible = false;
  // The flag changes even when the object is inactive; only the animation is skipped.
  if (gameObject()->activeInHierarchy()) RestartTweens(gameObject(), hideAnimation);
}

void ChestBase::ButtonPressed() {
  LootboxOpeningUI* screen = OpeningScreen();
  if (!screen || !nextBox) return;
  const LootboxDefinition box = *nextBox;
  // Emptied before the screen opens, so a second tap can't open the same box, and a box made ready
  // by a count update during the opening isn't wiped afterwards.
  nextBox.reset();
  screen->OpenLootbox(box);
}

}  // namespace qv
