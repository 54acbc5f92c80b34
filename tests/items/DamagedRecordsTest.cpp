// Saved records with damage in them, loaded by the controllers that own
// them: a bad field sets aside only the entry that holds it, and values no
// play can produce are repaired with a line, while the odd values play does
// produce load as they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ItemFixtures.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Bytes.h"
#include "platform/log/Log.h"
#include "progression/EnergyController.h"
#include "progression/EnergySettings.h"
#include "progression/PlayerLevelController.h"
#include "progression/PlayerLevelSettings.h"

namespace {

using itemtest::MakeItem;
using qv::ItemSlotType;

class DamagedRecords : public itemtest::ItemTest {
 protected:
  void SetUp() override {
    ItemTest::SetUp();
    previous_ = platform::log::SetCaptureSink([this](platform::LogLevel level, std::string_view line, auto*) {
      if (level == platform::LogLevel::Error) errors_.emplace_back(line);
    });
  }
  void TearDown() override {
    platform::log::SetCaptureSink(previous_);
    ItemTest::TearDown();
  }

  // The record's XML as stored, and a stored record replaced by XML.
  std::string Xml(const std::string& key) {
    const auto bytes = platform::crypto::Base64Decode(store_->GetString(key, ""));
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
  }
  void PutXml(const std::string& key, const std::string& xml) {
    store_->SetString(key, platform::crypto::Base64Encode(platform::crypto::ToBytes(xml)));
  }
  // Replaces the one occurrence of `what` in the stored XML.
  void Spoil(const std::string& key, const std::string& what, const std::string& with) {
    std::string xml = Xml(key);
    const std::size_t at = xml.find(what);
    ASSERT_NE(at, std::string::npos) << what;
    ASSERT_EQ(xml.find(what, at + 1), std::string::npos) << what << " is not unique";
    PutXml(key, xml.replace(at, what.size(), with));
  }
  bool Logged(const std::vector<std::string>& parts) const {
    for (const std::string& line : errors_) {
      bool all = true;
      for (const std::string& part : parts) all = all && line.find(part) != std::string::npos;
      if (all) return true;
    }
    return false;
  }
  std::vector<std::string> Names(ItemSlotType slot) {
    std::vector<std::string> names;
    for (const auto& item : inventory_->GetItems(0, 1000, slot, qv::InventoryController::ItemSortStyle::Rarity_Level))
      names.push_back(item->name);
    std::sort(names.begin(), names.end());
    return names;
  }

  std::vector<std::string> errors_;
  platform::log::Sink previous_;
};

TEST_F(DamagedRecords, InventoryWithOneBadItemLoadsTheOther33AndTheNextSaveKeepsThemAll) {
  std::vector<qv::ItemPtr> batch;
  const std::pair<ItemSlotType, int> lists[] = {{ItemSlotType::Gun, 10}, {ItemSlotType::Body, 12}, {ItemSlotType::Head, 12}};
  for (const auto& [slot, count] : lists) {
    for (int i = 0; i < count; ++i) {
      qv::ItemPtr item = MakeItem(slot, qv::ItemRarity::Common, 1 + i % 3);
      item->name = std::string(platform::serial::EnumToName(slot)) + std::to_string(i);
      batch.push_back(item);
    }
  }
  ASSERT_TRUE(inventory_->AddItems(batch));
  SaveAll();
  const std::vector<std::string> bodies = Names(ItemSlotType::Body);
  // The fourth body item's score is no number any more.
  Spoil(qv::InventoryController::persistedFieldName,
        "<name>Body3</name>\n\t\t\t\t\t\t<slot>Body</slot>\n\t\t\t\t\t\t<itemVisualID>-1</itemVisualID>",
        "<name>Body3</name>\n\t\t\t\t\t\t<slot>Body</slot>\n\t\t\t\t\t\t<itemVisualID>seven</itemVisualID>");

  Build();
  EXPECT_EQ(inventory_->GetTotalCount(), 33);
  EXPECT_EQ(Names(ItemSlotType::Gun).size(), 10u);
  EXPECT_EQ(Names(ItemSlotType::Head).size(), 12u);
  std::vector<std::string> expected = bodies;
  std::erase(expected, "Body3");
  EXPECT_EQ(Names(ItemSlotType::Body), expected);
  const std::string kept = store_->GetString("InventoryControllerState.setaside", "");
  EXPECT_NE(kept.find("<name>Body3</name>"), std::string::npos) << kept;
  EXPECT_NE(kept.find("seven"), std::string::npos) << kept;
  EXPECT_TRUE(Logged({"\"InventoryControllerState\"", "items[Body][3]", "itemVisualID",
                      "InventoryControllerState.setaside"}))
      << (errors_.empty() ? "" : errors_.front());

  // The next save writes the 33 and keeps the item's text; a start after it loads clean.
  SaveAll();
  errors_.clear();
  Build();
  EXPECT_EQ(inventory_->GetTotalCount(), 33);
  EXPECT_EQ(store_->GetString("InventoryControllerState.setaside", ""), kept);
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(DamagedRecords, WornVestWithABadFieldKeepsTheGun) {
  qv::EquipmentData worn = qv::EquipmentData::Fresh();
  qv::ItemPtr gun = MakeItem(ItemSlotType::Gun, qv::ItemRarity::Rare, 1, 30);
  gun->name = "Blaster";
  qv::ItemPtr vest = MakeItem(ItemSlotType::Body, qv::ItemRarity::Common, 1, 12);
  vest->name = "Vest";
  qv::ItemPtr boots = MakeItem(ItemSlotType::Feet, qv::ItemRarity::Common, 1, 8);
  boots->name = "Boots";
  // Walk order Body, Head, Gun, Feet: the vest comes before the gun.
  *worn.equipment.Find(ItemSlotType::Body) = vest;
  *worn.equipment.Find(ItemSlotType::Gun) = gun;
  *worn.equipment.Find(ItemSlotType::Feet) = boots;
  ASSERT_TRUE(store_->SetObject(qv::EquipmentController::persistedFieldName, worn));
  Spoil(qv::EquipmentController::persistedFieldName, "<rarity>Common</rarity>\n\t\t\t\t\t<levelReq>1</levelReq>\n\t\t\t\t\t<name>Vest</name>",
        "<rarity>Cotton</rarity>\n\t\t\t\t\t<levelReq>1</levelReq>\n\t\t\t\t\t<name>Vest</name>");

  Build();
  ASSERT_TRUE(equipment_->GetEquipped(ItemSlotType::Gun));
  EXPECT_EQ(equipment_->GetEquipped(ItemSlotType::Gun)->name, "Blaster");
  ASSERT_TRUE(equipment_->GetEquipped(ItemSlotType::Feet));
  EXPECT_EQ(equipment_->GetEquipped(ItemSlotType::Feet)->name, "Boots");
  EXPECT_FALSE(equipment_->GetEquipped(ItemSlotType::Body));
  EXPECT_EQ(equipment_->Equipment().size(), 4u) << "every slot is there";
  EXPECT_EQ(equipment_->GetTotalItemScore(), 38);
  const std::string kept = store_->GetString("EquipmentSave.setaside", "");
  EXPECT_NE(kept.find("<name>Vest</name>"), std::string::npos) << kept;
  EXPECT_TRUE(Logged({"\"EquipmentSave\"", "equipment[Body]", "rarity"}))
      << (errors_.empty() ? "" : errors_.front());
}

// Each value no play produces, written into its record, loads repaired with
// a line naming the record; each odd value play does produce loads as is.
TEST_F(DamagedRecords, ImpossibleValuesAreRepairedAtLoadAndPlayableOnesKept) {
  settings_->energySettings->enabled = true;
  settings_->energySettings->costPerRun = 5;
  settings_->energySettings->maxPassiveEnergy = 20;
  settings_->levelingSettings->levelCapPerWorld = 10;  // 20 with the fixture's two worlds
  auto world = [this] {
    auto* c = Add<qv::WorldController>("World");
    c->worldCollection.Reset(collection_.get());
    hub_->worldController.Set(c);
    c->Initialize(hub_);
    return c;
  };
  // The next regeneration step half an hour ahead, so nothing is caught up at load.
  auto energyXml = [](int amount) {
    return "<EnergyControllerSaveData><currentEnergy>" + std::to_string(amount) +
           "</currentEnergy><NextEnergyTime>2026-03-01T09:30:00.0000000Z</NextEnergyTime>"
           "</EnergyControllerSaveData>";
  };
  auto level = [this] {
    auto* c = Add<qv::PlayerLevelController>("Level");
    c->Initialize(hub_);
    return c;
  };
  auto energy = [this] {
    auto* c = Add<qv::EnergyController>("Energy");
    c->Initialize(hub_);
    return c;
  };
  auto overfull = [](int count) {
    qv::InvertoryState state;
    for (int i = 0; i < count; ++i) state.items[ItemSlotType::Gun].push_back(MakeItem(ItemSlotType::Gun));
    return state;
  };
  auto boxes = [](int small) {
    qv::LootboxSaveData data;
    data.lootboxes.Add("small", small);
    data.lootboxes.Add("big", 2);
    return data;
  };
  struct Case {
    const char* name;
    std::function<void()> store;  // writes the record
    std::function<void()> load;   // starts the controller and checks what it holds
    const char* line;             // the repair line; none when the value is kept
  };
  const Case cases[] = {
      {"lootbox count below 0", [&] { store_->SetObject("LootboxSave", boxes(-3)); },
       [&] {
         Build();
         EXPECT_EQ(lootboxes_->Count("small"), 0);
         EXPECT_FALSE(lootboxes_->Lootboxes().ContainsKey("small"));
         EXPECT_EQ(lootboxes_->Count("big"), 2);
       },
       "a count of -3 for the lootbox \"small\""},
      {"more items than the limit", [&] { store_->SetObject("InventoryControllerState", overfull(502)); },
       [&] {
         Build();
         EXPECT_EQ(inventory_->GetCountForSlot(ItemSlotType::Gun), 500);
         EXPECT_EQ(pending_->Items().size(), 2u) << "the extra wait in the pending loot";
       },
       "502 items in the Gun list"},
      {"a list at its limit", [&] { store_->SetObject("InventoryControllerState", overfull(500)); },
       [&] {
         Build();
         EXPECT_EQ(inventory_->GetCountForSlot(ItemSlotType::Gun), 500);
         EXPECT_TRUE(pending_->Items().empty());
       },
       nullptr},
      {"current and unlocked world beyond the collection",
       [&] { PutXml("WorldControllerState", "<WorldControllerState><currentWorld>99999</currentWorld>"
                                            "<unlockedWorld>99999</unlockedWorld></WorldControllerState>"); },
       [&] {
         qv::WorldController* w = world();
         EXPECT_EQ(w->UnlockedWorld(), 2) << "every world cleared";
         EXPECT_EQ(w->CurrentWorld(), 1);
       },
       "the unlocked world 99999 with 2 worlds authored"},
      {"a negative world",
       [&] { PutXml("WorldControllerState", "<WorldControllerState><currentWorld>-4</currentWorld>"
                                            "<unlockedWorld>-4</unlockedWorld></WorldControllerState>"); },
       [&] {
         qv::WorldController* w = world();
         EXPECT_EQ(w->UnlockedWorld(), 0);
         EXPECT_EQ(w->CurrentWorld(), 0);
       },
       "the unlocked world -4"},
      {"every world cleared",
       [&] { PutXml("WorldControllerState", "<WorldControllerState><currentWorld>1</currentWorld>"
                                            "<unlockedWorld>2</unlockedWorld></WorldControllerState>"); },
       [&] {
         qv::WorldController* w = world();
         EXPECT_EQ(w->UnlockedWorld(), 2);
         EXPECT_EQ(w->CurrentWorld(), 1);
       },
       nullptr},
      {"player level below 1", [&] { PutXml("PlayerLevelSave", "<PlayerLevelData><currentLevel>-7</currentLevel></PlayerLevelData>"); },
       [&] { EXPECT_EQ(level()->CurrentLevel(), 1); }, "the player level -7"},
      {"player level above the cap", [&] { PutXml("PlayerLevelSave", "<PlayerLevelData><currentLevel>999</currentLevel></PlayerLevelData>"); },
       [&] { EXPECT_EQ(level()->CurrentLevel(), 999); }, nullptr},
      {"energy no play leaves", [&] { PutXml("ENERGYCONTROLLER", energyXml(-999999)); },
       [&] {
         qv::EnergyController* e = energy();
         EXPECT_EQ(e->CurrentEnergy(), 0);
         EXPECT_TRUE(e->IsTimerRunning()) << "it regenerates from there";
       },
       "an energy of -999999"},
      {"energy one unchecked spend leaves", [&] { PutXml("ENERGYCONTROLLER", energyXml(-4)); },
       [&] { EXPECT_EQ(energy()->CurrentEnergy(), -4); }, nullptr},
      {"item level requirements below 1",
       [&] {
         qv::InvertoryState state;
         for (int req : {-2, -1, 0}) state.items[ItemSlotType::Head].push_back(MakeItem(ItemSlotType::Head, qv::ItemRarity::Common, req));
         store_->SetObject("InventoryControllerState", state);
       },
       [&] {
         Build();
         std::vector<int> reqs;
         ASSERT_TRUE(inventory_->Items().Find(ItemSlotType::Head));
         for (const auto& item : *inventory_->Items().Find(ItemSlotType::Head)) reqs.push_back(item->levelReq);
         EXPECT_EQ(reqs, (std::vector<int>{-2, -1, 0}));
       },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store_->values.clear();
    errors_.clear();
    c.store();
    c.load();
    if (c.line) {
      EXPECT_TRUE(Logged({"[SaveGame] The record", c.line, "repaired at load"}))
          << (errors_.empty() ? "(no error line)" : errors_.front());
    } else {
      EXPECT_TRUE(errors_.empty()) << errors_.front();
    }
  }
}

}  // namespace
