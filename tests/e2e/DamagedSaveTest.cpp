// The whole game started on a save folder whose records were damaged between
// two launches: the worn vest has a bad field, a bag item is spoilt, the
// world progress, the player level and a lootbox count hold values no play
// gives. The game keeps the gun and the other items, repairs the values,
// plays a run on them, and the next launch reads a clean save that still
// holds what was set aside.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/AutoplaySession.h"
#include "core/CustomSaveHandler.h"
#include "core/GameController.h"
#include "items/EquipmentController.h"
#include "items/InventoryController.h"
#include "items/ItemController.h"
#include "items/LootboxController.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Bytes.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "player/PlayerController.h"
#include "progression/PlayerLevelController.h"
#include "run/WorldController.h"
#include "support/GameBoot.h"
#include "support/ReturningPlayer.h"

namespace {

std::string RecordXml(qv::CustomSaveHandler& store, const std::string& key) {
  const auto bytes = platform::crypto::Base64Decode(store.GetString(key, ""));
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}
void PutRecordXml(qv::CustomSaveHandler& store, const std::string& key, const std::string& xml) {
  store.SetString(key, platform::crypto::Base64Encode(platform::crypto::ToBytes(xml)));
}

class DamagedSave : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    previous_ = platform::log::SetCaptureSink([this](platform::LogLevel level, std::string_view line, auto*) {
      if (level == platform::LogLevel::Error && line.find("[SaveGame]") != std::string_view::npos)
        saveLines_.emplace_back(line);
    });
  }
  void TearDown() override {
    session_.reset();
    if (lines_) std::fclose(lines_);
    platform::Input::SetMouseButton(0, false);
    platform::log::SetCaptureSink(previous_);
    GameTest::TearDown();
  }
  bool SaveLogged(const std::string& part) const {
    for (const std::string& line : saveLines_)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  std::optional<qv::app::AutoplaySession> session_;
  std::FILE* lines_ = nullptr;
  std::vector<std::string> saveLines_;
  platform::log::Sink previous_;
};

TEST_F(DamagedSave, BootsOnDamagedRecordsKeepsWhatIsIntactRepairsTheRestAndPlays) {
  ReturningPlayer();
  qv::GameController* hub = LaunchToMenu();
  ASSERT_NE(hub, nullptr);
  qv::ItemController* items = hub->itemController.Get();
  ASSERT_TRUE(items && items->equipment && items->inventory && items->lootboxes);
  ASSERT_TRUE(items->equipment->GetEquipped(qv::ItemSlotType::Gun));
  ASSERT_TRUE(items->equipment->GetEquipped(qv::ItemSlotType::Body));
  const std::string gun = items->equipment->GetEquipped(qv::ItemSlotType::Gun)->name;
  const std::string vest = items->equipment->GetEquipped(qv::ItemSlotType::Body)->name;
  // A bag of five items and a lootbox, as play leaves them.
  std::vector<qv::ItemPtr> bag;
  for (int i = 0; i < 5; ++i) {
    auto item = qv::CopyItem(*items->equipment->GetEquipped(qv::ItemSlotType::Gun));
    item->name = "Spare" + std::to_string(i);
    bag.push_back(item);
  }
  ASSERT_TRUE(items->inventory->AddItems(bag));
  items->lootboxes->AddLootbox("small");
  Quit();

  testsupport::EditSaveStore(saves(), [&](qv::CustomSaveHandler& store) {
    std::string worn = RecordXml(store, qv::EquipmentController::persistedFieldName);
    const std::size_t at = worn.find("<name>" + vest + "</name>");
    ASSERT_NE(at, std::string::npos) << worn;
    const std::size_t rarity = worn.rfind("<rarity>", at);
    ASSERT_NE(rarity, std::string::npos);
    worn.insert(rarity + 8, "Shiny");  // a rarity no item has
    PutRecordXml(store, qv::EquipmentController::persistedFieldName, worn);

    std::string bagXml = RecordXml(store, qv::InventoryController::persistedFieldName);
    const std::size_t spare = bagXml.find("<name>Spare2</name>");
    ASSERT_NE(spare, std::string::npos) << bagXml;
    const std::size_t req = bagXml.rfind("<levelReq>", spare);
    ASSERT_NE(req, std::string::npos);
    bagXml.insert(req + 10, "x");
    PutRecordXml(store, qv::InventoryController::persistedFieldName, bagXml);

    PutRecordXml(store, qv::WorldController::persistedFieldName,
                 "<WorldControllerState><currentWorld>99999</currentWorld><unlockedWorld>99999</unlockedWorld>"
                 "</WorldControllerState>");
    PutRecordXml(store, "PlayerLevelSave", "<PlayerLevelData><currentLevel>-3</currentLevel></PlayerLevelData>");
    std::string boxes = RecordXml(store, qv::LootboxController::persistedFieldName);
    const std::size_t count = boxes.find("<int>1</int>");
    ASSERT_NE(count, std::string::npos) << boxes;
    PutRecordXml(store, qv::LootboxController::persistedFieldName, boxes.replace(count, 12, "<int>-2</int>"));
  });

  saveLines_.clear();
  hub = LaunchToMenu();
  ASSERT_NE(hub, nullptr);
  items = hub->itemController.Get();
  qv::EquipmentController* equipment = items->equipment.get();
  ASSERT_TRUE(equipment->GetEquipped(qv::ItemSlotType::Gun)) << "the damaged vest took the gun with it";
  EXPECT_EQ(equipment->GetEquipped(qv::ItemSlotType::Gun)->name, gun);
  EXPECT_FALSE(equipment->GetEquipped(qv::ItemSlotType::Body));
  EXPECT_EQ(items->inventory->GetCountForSlot(qv::ItemSlotType::Gun), 4);
  EXPECT_EQ(items->lootboxes->Count("small"), 0);
  qv::WorldController* world = hub->worldController.Get();
  EXPECT_EQ(world->UnlockedWorld(), world->WorldCount()) << "every world cleared";
  EXPECT_EQ(world->CurrentWorld(), world->WorldCount() - 1);
  qv::PlayerLevelController* level = hub->playerController.Get()->playerLevelController.Get();
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->CurrentLevel(), 1);
  EXPECT_TRUE(SaveLogged("entry \"equipment[Body]\""));
  EXPECT_TRUE(SaveLogged("entry \"items[Gun][2]\""));
  for (const char* line : {"the unlocked world 99999", "the player level -3", "a count of -2 for the lootbox"})
    EXPECT_TRUE(SaveLogged(line)) << line;
  EXPECT_NE(hub->saveGame->GetString("EquipmentSave.setaside", "").find(vest), std::string::npos);
  EXPECT_NE(hub->saveGame->GetString("InventoryControllerState.setaside", "").find("Spare2"), std::string::npos);

  // The pilot plays a run from the menu on what loaded.
  lines_ = std::tmpfile();
  ASSERT_NE(lines_, nullptr);
  session_.emplace(1, 5u, lines_);
  ASSERT_TRUE(PilotUntil(*session_, [&] { return session_->Done(); }, 60 * 60 * 8)) << "the run did not end";
  std::string runLine;
  std::rewind(lines_);
  char buf[512];
  while (std::fgets(buf, sizeof buf, lines_)) runLine += buf;
  EXPECT_NE(runLine.find("\"outcome\":"), std::string::npos) << runLine;
  EXPECT_NE(runLine.find("\"floors_cleared\":"), std::string::npos) << runLine;
  session_.reset();

  // The next launch reads a clean save that still holds what was set aside.
  Quit();
  saveLines_.clear();
  hub = LaunchToMenu();
  ASSERT_NE(hub, nullptr);
  EXPECT_TRUE(saveLines_.empty()) << saveLines_.front();
  EXPECT_EQ(hub->itemController->equipment->GetEquipped(qv::ItemSlotType::Gun)->name, gun);
  EXPECT_NE(hub->saveGame->GetString("EquipmentSave.setaside", "").find(vest), std::string::npos);
  EXPECT_NE(hub->saveGame->GetString("InventoryControllerState.setaside", "").find("Spare2"), std::string::npos);
}

}  // namespace
