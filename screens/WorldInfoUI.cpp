/*
 * Fills the map's world panel with a title, a progress bar and boss icons, or swaps them for a
 * coming-soon text. Initialization keeps the title's format and builds a pool of icons, which
 * SetupWorldInfo then reuses for each world it is given. Showing and hiding only play tweens and
 * do not touch the content.
 */
#include "screens/WorldInfoUI.h"

#include <algorithm>

#include "core/GameController.h"
#include "core/ScreenTweens.h"
#include "platform/scene/Scene.h"
#include "platform/text/Format.h"
#include "platform/ui/Graphic.h"
#include "run/NewWorldSettings.h"
#include "run/WorldCollection.h"
#include "run/WorldController.h"
#include "screens/WorldProgressionBarUI.h"
#include "toolkit/DevLog.h"

namespace qv {

namespace {

// A world without content or settings counts as having no bosses.
int BossCountOf(const WorldSettings& w) {
  const WorldData* data = w.Content();
  const NewWorldSettings* s = data ? data->worldSettings.get() : nullptr;
  return s ? static_cast<int>(s->bossLevels.size()) : 0;
}

}  // namespace

void WorldInfoUI::OnInitialize() {
  if (WorldProgressionBarUI* bar = worldProgressBar.get()) bar->Initialize(gameController);
  // The label's initial text serves as the format and must be saved before SetupWorldInfo
  // overwrites it. The empty check keeps a later initialization from taking a finished title for
  // the format.
  if (worldName && worldNameFormat.empty()) worldNameFormat = worldName->text;
  // A list that already has icons is kept, so initializing again adds no duplicates.
  if (!bossIconList.empty() || !bossIconPrefab || !bossIconContainer || !gameController) return;
  WorldController* world = gameController->worldController.Get();
  WorldCollection* worlds = world ? world->worldCollection.get() : nullptr;
  int most = 0;
  // The pool is sized for the world with the most bosses: worlds with 2, 3 and 5 give five icons.
  if (worlds)
    for (const WorldSettings& w : worlds->worlds) most = std::max(most, BossCountOf(w));
  for (int i = 0; i < most; ++i) {
    platform::GameObject* icon =
        gameObject()->scene()->Instantiate(*bossIconPrefab, bossIconContainer.get());
    icon->SetActive(false);
    if (auto* image = icon->GetComponent<platform::Image>(); image && bossUndefeatedSprite)
      image->sprite = bossUndefeatedSprite;
    bossIconList.emplace_back(icon);
  }
}

void WorldInfoUI::SetupWorldInfo(int world) {
  ToggleComingSoon(false);
  WorldController* controller = gameController ? gameController->worldController.Get() : nullptr;
  WorldCollection* worlds = controller ? controller->worldCollection.get() : nullptr;
  // An index out of range leaves the previous world's details in place, though the coming-soon
  // text is already off.
  if (!worlds || world < 0 || world >= worlds->Count()) return;
  const WorldSettings& settings = worlds->worlds[static_cast<size_t>(world)];
  // Points into the collection, not at a copy, so it is valid only as long as that entry stays
  // where it is.
  currentWorld = &settings;
  if (worldName) {
    // The format comes from editable text and may be malformed; the plain name is shown then. With
    // the default format, world 0 named "Forest" reads "1 - Forest".
    try {
      worldName->text = platform::Fmt(worldNameFormat.empty() ? "{0} - {1}" : worldNameFormat, world + 1,
                                      settings.worldName);
    } catch (const std::exception& e) {
      DevLog::LogError(this, "[WorldInfo] The title's text is not a format with {0} and {1}: {2}",
                       worldNameFormat, std::string(e.what()));
      worldName->text = settings.worldName;
    }
  }
  if (WorldProgressionBarUI* bar = worldProgressBar.get()) bar->ScrolledToWorld(world);
  const int bosses = BossCountOf(settings);
  const int defeated = controller->GetHardRunIndex(world);
  // With five icons, three bosses and a hard run index of 1, the first icon is defeated, the next
  // two undefeated and the last two hidden.
  for (int i = 0; i < static_cast<int>(bossIconList.size()); ++i) {
    platform::GameObject* icon = bossIconList[static_cast<size_t>(i)].get();
    if (!icon) continue;
    icon->SetActive(i < bosses);
    if (auto* image = icon->GetComponent<platform::Image>()) {
      auto sprite = i < defeated ? bossDefeatedSprite : bossUndefeatedSprite;
      if (sprite) image->sprite = sprite;
    }
  }
}

void WorldInfoUI::ToggleComingSoon(bool on) {
  if (worldName) worldName->gameObject()->SetActive(!on);
  if (bossIconContainer) bossIconContainer->gameObject()->SetActive(!on);
  if (worldProgressBar) worldProgressBar->gameObject()->SetActive(!on);
  SetActive(comingSoonText.get(), on);
}

void WorldInfoUI::ShowWorldInfo() {
  SetActive(gameObject(), true);
  RestartTweens(gameObject(), showAnim);
}

// The object stays active after the tween; nothing here switches it off.
void WorldInfoUI::HideWorldInfo() { RestartTweens(gameObject(), hideAnim); }

}  // namespace qv
