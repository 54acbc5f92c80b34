#include "support/ReturningPlayer.h"

#include <gtest/gtest.h>

#include "core/CustomSaveHandler.h"
#include "core/SaveStoreSettings.h"
#include "platform/serial/Json.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"
#include "screens/TutorialController.h"

namespace testsupport {

void EditSaveStore(const std::filesystem::path& saveFolder,
                   const std::function<void(qv::CustomSaveHandler&)>& edit) {
  const std::filesystem::path previous = platform::storage::DataFolder();
  std::filesystem::create_directories(saveFolder);
  platform::storage::SetDataFolder(saveFolder);
  platform::Preferences::ResetDevice();
  {
    qv::SaveStoreSettings settings;
    platform::serial::ReadContext ctx("SaveStoreSettings.json");
    platform::serial::ReadJsonFile(GATERUN_SOURCE_DIR "/content/settings/SaveStoreSettings.json", settings, ctx);
    qv::CustomSaveHandler store(settings);
    store.Initialize(nullptr);
    edit(store);
    store.Save();
  }
  EXPECT_TRUE(platform::Preferences::FlushDevice());
  platform::Preferences::ResetDevice();
  platform::storage::SetDataFolder(previous);
}

void SaveFirstRunCompleted(const std::filesystem::path& saveFolder) {
  EditSaveStore(saveFolder, [](qv::CustomSaveHandler& store) {
    qv::TutorialControllerState record;
    record.ftueTutorial = qv::TutorialState::Completed;
    EXPECT_TRUE(store.SetObject(qv::TutorialController::kPersistedFieldName, record));
  });
}

}  // namespace testsupport
