#pragma once
// The pause menu's card for one rarity of the run's items: the rarity's
// picture and how many items of it the run has won.
#include <memory>

#include "items/EquipableItemData.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace qv {

class DropPauseMenu : public platform::Component {
  PLATFORM_COMPONENT(DropPauseMenu)

 public:
  std::shared_ptr<platform::Sprite> commonSprite, rareSprite, epicSprite, legendarySprite;
  platform::Ref<platform::Text> countText;
  platform::Ref<platform::Image> dropImage;

  platform::RectTransform* myRect();
  void SetUpDrop(int count, ItemRarity rarity);

  template <class V>
  void Fields(V& v) {
    v("commonSprite", commonSprite);
    v("rareSprite", rareSprite);
    v("epicSprite", epicSprite);
    v("legendarySprite", legendarySprite);
    v("countText", countText);
    v("dropImage", dropImage);
  }

 private:
  platform::Ref<platform::RectTransform> _myRect;
};

}  // namespace qv
