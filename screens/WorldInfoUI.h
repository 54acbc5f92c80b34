/*
 * Declares the component behind a panel that can be filled for a world index, switched to a
 * coming-soon state, and shown or hidden. Fields passes the scene references, sprites and
 * animation names to a visitor, while currentWorld, bossIconList and worldNameFormat stay out of
 * it as run-time state.
 */
#pragma once
// The main menu's panel about the world under the map camera: its title, key
// progress bar and boss icons, or a coming-soon note for a stop without a world.
#include <memory>
#include <string>
#include <vector>

#include "core/GameBehaviour.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Text.h"
#include "screens/WorldProgressionBarUI.h"

namespace qv {

struct WorldSettings;
class WorldProgressionBarUI;

class WorldInfoUI : public GameBehaviour {
  PLATFORM_COMPONENT(WorldInfoUI)

 public:
  platform::Ref<platform::Text> worldName;
  platform::Ref<platform::GameObject> comingSoonText;
  platform::Ref<WorldProgressionBarUI> worldProgressBar;
  platform::Ref<platform::Transform> bossIconContainer;
  platform::Ref<platform::GameObject> bossIconPrefab;
  std::shared_ptr<platform::Sprite> bossUndefeatedSprite;
  std::shared_ptr<platform::Sprite> bossDefeatedSprite;
  std::string showAnim = "WorldInfo_Show";
  std::string hideAnim = "WorldInfo_Hide";
  // A plain pointer that keeps nothing alive. It starts as null, so test it before use.
  const WorldSettings* currentWorld = nullptr;
  std::vector<platform::Ref<platform::GameObject>> bossIconList;
  std::string worldNameFormat;

  // The strings are the keys a visitor sees, so keep key and member paired. A member not listed
  // here stays unknown to visitors.
  template <class V>
  void Fields(V& v) {
    v("worldName", worldName);
    v("comingSoonText", comingSoonText);
    v("worldProgressBar", worldProgressBar);
    v("bossIconContainer", bossIconContainer);
    v("bossIconPrefab", bossIconPrefab);
    v("bossUndefeatedSprite", bossUndefeatedSprite);
    v("bossDefeatedSprite", bossDefeatedSprite);
    v("showAnim", showAnim);
    v("hideAnim", hideAnim);
  }

  void SetupWorldInfo(int world);
  void ToggleComingSoon(bool on);
  void ShowWorldInfo();
  void HideWorldInfo();

 protected:
  void OnInitialize() override;
};

}  // namespace qv
