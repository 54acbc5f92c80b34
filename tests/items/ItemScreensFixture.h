/*
 * Lets item screen tests run on the game's real templates and icons. SetUp points the content root
 * at the source tree and authors two looks, and TearDown puts the earlier root back. Tests then
 * create a slot or a grid with the Make functions, dress items with WithLook, and step the scene
 * until icons have arrived.
 */
#pragma once
// The item fixture with the authored item screens: the slot widget and grid
// templates from the game's content, two item looks whose icons are in the
// game's catalogue, and a player level the tests set.
#include <string>

#include "items/ItemController.h"
#include "items/screens/InventoryModuleUIController.h"
#include "items/screens/ItemSlotUI.h"
#include "ItemFixtures.h"
#include "platform/assets/Addressables.h"
#include "platform/assets/ContentRoot.h"
#include "platform/assets/Resources.h"
#include "platform/scene/GameObject.h"

namespace itemtest {

class ItemScreensTest : public ItemTest {
 protected:
  static constexpr const char* kIcon1 = "Textures/Items/Icon1";
  static constexpr const char* kIcon2 = "Textures/Items/Icon2";

  void SetUp() override {
    ItemTest::SetUp();
    // The content root is shared by the whole process, so the earlier one is kept for TearDown;
    // later tests would otherwise read the game's content.
    previousRoot_ = platform::content::Root();
    platform::content::SetRoot(GATERUN_SOURCE_DIR "/content");
    platform::Resources::SetRoot({});
    platform::Resources::Clear();
    // Read again after the root has changed, so that icons are looked up in the new content.
    platform::Addressables::ReloadCatalogue();
    // The settings are copied, edited and assigned back as a whole, because changing the looks in
    // place would not rebuild the lookups.
    qv::ItemSettings s = settings_->itemSettings;
    qv::WorldItemVisuals world;
    qv::RarityItemVisuals looks;
    looks.itemVisuals = {Look(1, kIcon1), Look(2, kIcon2)};
    world.rarityItemVisuals = {looks};
    s.worldItemVisuals = {world};
    s.itemTextColors.canEquipTextColor = {1, 1, 1, 1};
    s.itemTextColors.cannotEquipTextColor = {1, 0, 0, 1};
    settings_->itemSettings = s;  // assignment rebuilds the look lookups
  }
  void TearDown() override {
    ItemTest::TearDown();
    platform::content::SetRoot(previousRoot_);
    platform::Addressables::ReloadCatalogue();
  }
  std::filesystem::path previousRoot_;

  // The looks differ just in id and icon, so a wrong icon in a test points to the wrong look.
  static qv::ItemVisuals Look(int id, const char* iconPath) {
    qv::ItemVisuals v;
    v.uniqueID = id;
    v.icon = iconPath;
    v.model = "Items/HeadLook";
    v.slotType = ItemSlotType::Head;
    return v;
  }

  // A missing template gives null, which MakeSlot and MakeGrid pass on, so tests assert on the
  // pointer before they use it.
  platform::GameObject* Make(const std::string& templatePath) {
    platform::GameObject* source = platform::Resources::LoadTemplate(templatePath);
    if (!source) return nullptr;
    return scene().Instantiate(*source);
  }
  qv::ItemSlotUI* MakeSlot() {
    platform::GameObject* go = Make("Items/ItemSlot");
    auto* slot = go ? go->GetComponent<qv::ItemSlotUI>() : nullptr;
    if (slot) slot->Initialize(hub_);
    return slot;
  }
  qv::InventoryModuleUIController* MakeGrid() {
    platform::GameObject* go = Make("Items/ItemGrid");
    auto* grid = go ? go->GetComponent<qv::InventoryModuleUIController>() : nullptr;
    if (grid) grid->Initialize(hub_);
    return grid;
  }
  // Changes the given item and returns the same pointer, not a copy. The fixture authors looks for
  // the ids 1 and 2.
  static ItemPtr WithLook(ItemPtr item, int visual) {
    item->itemVisualID = visual;
    return item;
  }
};

}  // namespace itemtest
