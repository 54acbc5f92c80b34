// Item models worn at a character's sockets, following the real equipment.
#include <gtest/gtest.h>

#include "ItemScreensFixture.h"
#include "items/ItemSettings.h"
#include "items/ItemSocketController.h"
#include "toolkit/ColoredPrimitive.h"

namespace {

using itemtest::MakeItem;
using qv::ItemPtr;
using qv::ItemSlotType;

// Checks which models a socket controller places for the equipped items and how long it holds
// their resource. A test builds a character with MakeCharacter, hands it the hub with Initialize,
// equips through the shared inventory_ and equipment_, and steps frames so that the loads can
// finish. It then reads the socket's children, the model's colour and the hold count of kModel,
// which has to match the number of models worn.
constexpr const char* kModel = "Items/HeadLook";

class ItemSockets : public itemtest::ItemScreensTest {
 protected:
  void SetUp() override {
    ItemScreensTest::SetUp();
    // Looks 1 and 2 load the same model, so its colour is how a test tells which look was placed.
    settings_->itemSettings->GetItemVisuals(1)->color = kRed;
    settings_->itemSettings->GetItemVisuals(2)->color = kGreen;
  }

  // A character with a socket per slot; not yet initialised.
  qv::ItemSocketController* MakeCharacter(const char* name) {
    platform::GameObject* root = scene().CreateGameObject(name);
    auto* controller = root->AddComponent<qv::ItemSocketController>();
    controller->skinnedMesh.Reset(root);
    // Placed models have to take this layer over; the first test compares the head's layer with
    // it.
    root->SetLayer(18);
    for (qv::ItemSocketInfo& info : controller->sockets) {
      platform::GameObject* socket = scene().CreateGameObject("Socket", &root->transform());
      info.socket.Reset(socket->AddComponent<qv::ItemSocket>());
    }
    return controller;
  }
  ItemPtr Worn(ItemSlotType slot, int look) {
    ItemPtr item = WithLook(MakeItem(slot), look);
    // EXPECT rather than ASSERT: gtest's fatal checks return without a value, and this method
    // returns an item.
    EXPECT_TRUE(inventory_->AddItem(item));
    equipment_->Equip(item);
    return item;
  }
  // Counts children instead of asking ModelAt, so an old model left behind by a swap shows up as
  // 2. A slot with no socket gives -1, distinct from the 0 of an empty socket.
  static int Models(qv::ItemSocketController* c, ItemSlotType slot) {
    for (const qv::ItemSocketInfo& info : c->sockets)
      if (info.slot == slot) return info.socket->transform()->childCount();
    return -1;
  }
  // The colour the model's light parts took.
  static platform::Color MainColour(platform::GameObject* model) {
    for (auto* part : model->GetComponentsInChildren<qv::ColoredPrimitive>(true))
      if (part->gameObject()->name() == "Dome") return part->color;
    return {};
  }

  const platform::Color kRed{1, 0, 0, 1};
  const platform::Color kGreen{0, 1, 0, 1};
};

// The items are equipped before Initialize, so the controller must pick up what is already worn,
// not just later changes.
TEST_F(ItemSockets, TheEquippedItemsAreWornOnceTheirModelsArrive) {
  Worn(ItemSlotType::Gun, 2);
  Worn(ItemSlotType::Head, 1);
  qv::ItemSocketController* hero = MakeCharacter("Hero");
  hero->Initialize(hub_);
  EXPECT_EQ(hero->ModelAt(ItemSlotType::Head), nullptr);  // loads finish on a later frame
  Step(4);
  platform::GameObject* head = hero->ModelAt(ItemSlotType::Head);
  ASSERT_NE(head, nullptr);
  ASSERT_NE(hero->ModelAt(ItemSlotType::Gun), nullptr);
  EXPECT_EQ(hero->ModelAt(ItemSlotType::Body), nullptr);
  EXPECT_EQ(MainColour(head), kRed);
  EXPECT_EQ(MainColour(hero->ModelAt(ItemSlotType::Gun)), kGreen);
  EXPECT_EQ(head->layer(), 18);
  // Gun and helmet share one path, yet each model counts its own hold.
  EXPECT_EQ(platform::Resources::HoldCount(kModel), 2);
  // A swap leaves one model at the socket, of the new look.
  Worn(ItemSlotType::Head, 2);
  Step(4);
  EXPECT_EQ(Models(hero, ItemSlotType::Head), 1);
  EXPECT_EQ(MainColour(hero->ModelAt(ItemSlotType::Head)), kGreen);
  // A count of 3 would mean the swapped-out helmet's hold was kept.
  EXPECT_EQ(platform::Resources::HoldCount(kModel), 2);
}

// The item is equipped after Initialize and taken away with no frame in between, so its load is
// still under way when it goes. The late result must neither add a child nor keep a hold: 0 models
// and 0 holds after unequipping, 1 and 1 after a replacement.
TEST_F(ItemSockets, AModelArrivingAfterItsItemLeftPlacesNothing) {
  struct Case {
    const char* what;
    bool replace;
  } cases[] = {{"unequipped", false}, {"replaced", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qv::ItemSocketController* hero = MakeCharacter("Hero");
    hero->Initialize(hub_);
    Worn(ItemSlotType::Head, 1);
    if (c.replace)
      Worn(ItemSlotType::Head, 2);
    else
      equipment_->RemoveEquipment(ItemSlotType::Head);
    Step(6);
    if (c.replace) {
      EXPECT_EQ(Models(hero, ItemSlotType::Head), 1);
      EXPECT_EQ(MainColour(hero->ModelAt(ItemSlotType::Head)), kGreen);
      EXPECT_EQ(platform::Resources::HoldCount(kModel), 1);
    } else {
      EXPECT_EQ(Models(hero, ItemSlotType::Head), 0);
      EXPECT_FALSE(hero->HoldsModel(ItemSlotType::Head));
      EXPECT_EQ(platform::Resources::HoldCount(kModel), 0);
    }
    // Both cases share the equipment; a helmet left on would be worn by the next hero from its
    // Initialize.
    equipment_->RemoveEquipment(ItemSlotType::Head);
    scene().Destroy(hero->gameObject());
    Step();
  }
}

TEST_F(ItemSockets, TheHeroAndTheMenuHeroEachKeepTheirOwnModel) {
  Worn(ItemSlotType::Head, 1);
  qv::ItemSocketController* hero = MakeCharacter("Hero");
  qv::ItemSocketController* menu = MakeCharacter("MenuHero");
  hero->Initialize(hub_);
  menu->Initialize(hub_);
  Step(4);
  ASSERT_NE(hero->ModelAt(ItemSlotType::Head), nullptr);
  ASSERT_NE(menu->ModelAt(ItemSlotType::Head), nullptr);
  EXPECT_EQ(platform::Resources::HoldCount(kModel), 2);
  // The run's hero goes at the run's end; the menu's hero still wears the helmet.
  scene().Destroy(hero->gameObject());
  Step(2);
  // Destroying one character gives back its own hold and leaves the other's: 2 becomes 1.
  EXPECT_EQ(platform::Resources::HoldCount(kModel), 1);
  EXPECT_NE(menu->ModelAt(ItemSlotType::Head), nullptr);
  EXPECT_TRUE(menu->HoldsModel(ItemSlotType::Head));
  // A new hero wears it too, and the menu's unequip leaves nothing held.
  qv::ItemSocketController* next = MakeCharacter("Hero2");
  next->Initialize(hub_);
  Step(4);
  EXPECT_NE(next->ModelAt(ItemSlotType::Head), nullptr);
  equipment_->RemoveEquipment(ItemSlotType::Head);
  // No frame is stepped after the unequip, so both characters must drop model and hold within that
  // call.
  EXPECT_EQ(menu->ModelAt(ItemSlotType::Head), nullptr);
  EXPECT_EQ(next->ModelAt(ItemSlotType::Head), nullptr);
  EXPECT_EQ(platform::Resources::HoldCount(kModel), 0);
}

TEST_F(ItemSockets, AnItemWithoutALookIsNotWornAndSaysSo) {
  qv::ItemSocketController* hero = MakeCharacter("Hero");
  hero->Initialize(hub_);
  Worn(ItemSlotType::Feet, -1);
  Step(4);
  // The 0 also shows that the slot has a socket, since Models gives -1 otherwise.
  EXPECT_EQ(Models(hero, ItemSlotType::Feet), 0);
  EXPECT_TRUE(log_.Contains("has no look -1"));
}

}  // namespace
