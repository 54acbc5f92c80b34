/*
 * Copies selected store entries into snapshot files, lists those files and writes their contents
 * back into the stores. Saving collects text from saveControllers, indexed by the device in
 * saveSlotEntries, and HandleSaveSlotData puts it on disk. Loading decodes a file, passes it to
 * RestoreStores and then to RestartGame, which ends in the callback or in a scene load on a later
 * Update. A slot number is a position in saveFileNames, so RefreshSlotsList must run before files
 * from an earlier session can be addressed, and UpdateSaveControllerList must fill the stores
 * before a save or restore.
 */
#include "services/debug/SaveSlots.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "core/Core.h"
#include "core/CustomSaveHandler.h"
#include "core/GameController.h"
#include "core/ISaveController.h"
#include "core/SerializationExtensions.h"
#include "platform/device/Application.h"
#include "platform/scene/Engine.h"
#include "platform/storage/DataFolder.h"
#include "platform/text/Format.h"
#include "platform/time/DateTime.h"
#include "progression/PermanentUpgradeController.h"
#include "run/WorldController.h"
#include "toolkit/DevLog.h"

namespace qv {

namespace fs = std::filesystem;

// Preferences has the value 0, so callers must test for a negative result, not for zero.
int SaveSlotEntries::FindDeviceID(const std::string& key) const {
  for (const SaveEntry& entry : entries)
    if (entry.key == key) return static_cast<int>(entry.device);
  return -1;
}

SaveSlotEntries SaveSlotEntries::Defaults() {
  SaveSlotEntries defaults;
  defaults.entries = {{SaveDevices::Preferences, BaseGameController::SAVE_LastVersion},
                      {SaveDevices::Preferences, "Secrets"}};
  return defaults;
}

void SlotData::WriteMoreXML(pugi::xml_node& element) const {
  element.append_child("info").text().set(note.c_str());
}

void SlotData::ReadMoreXML(const pugi::xml_node& next, platform::serial::ReadContext&) {
  // A missing or differently named element gives an empty note, so a file without one still loads.
  note = next && std::string_view(next.name()) == "info" ? next.text().get() : "";
}

void ToXml(const SlotData& data, pugi::xml_node& element) { data.WriteXml(element); }

bool FromXml(const pugi::xml_node& element, SlotData& data, platform::serial::ReadContext& ctx) {
  return data.ReadXml(element, ctx);
}

// A failure to create the folder is only logged. The path is returned all the same, and the
// caller's own file operation then fails.
fs::path SaveSlots::StorageLocation() {
  const fs::path folder = platform::storage::DataFolder() / "SaveSlots";
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) DevLog::LogWarning(nullptr, "[SaveSlots] Cannot create {0}: {1}", folder.string(), ec.message());
  return folder;
}

void SaveSlots::OpenStorageLocation() { platform::Application::OpenURL(StorageLocation().string()); }

void SaveSlots::OnInitialize() {
  DevLog::LogError(this,
                   "[SaveSlots] For production you should enable encryption! refusing to work until "
                   "you fix it. If you see this in release and you do not want to use SaveSlots, "
                   "disable saveslots init calls on release.");
}

GameController* SaveSlots::Hub() const {
  // Nothing needs to initialise the tool for it to find the hub.
  return gameController ? gameController : BaseGameController::gameController;
}

// Relies on savegames being sorted with one row per slot: the first row whose number differs from
// its index marks the lowest gap. Slots 0, 1, 3 give 2; slots 0, 1, 2 give 3.
int SaveSlots::NextOpenSlot() const {
  for (std::size_t i = 0; i < savegames.size(); ++i)
    if (savegames[i].slotID != static_cast<int>(i)) return static_cast<int>(i);
  return static_cast<int>(savegames.size());
}

// The unlocked world indexes the high scores directly: world 2 with scores 10, 25, 7 gives "World
// 2 Floor 7". A missing controller or a world outside the list leaves the floor at 0.
std::string SaveSlots::WorldText() {
  GameController* hub = Hub();
  WorldController* worlds = hub ? hub->worldController.Get() : nullptr;
  const int world = worlds ? worlds->UnlockedWorld() : 0;
  int floor = 0;
  if (worlds) {
    const std::vector<int>& best = worlds->Highscores();
    if (world >= 0 && world < static_cast<int>(best.size())) floor = best[static_cast<std::size_t>(world)];
  }
  return platform::Format("World {0} Floor {1}", world, floor);
}

std::string SaveSlots::GenerateNoteInfo() {
  GameController* hub = Hub();
  PermanentUpgradeController* upgrades = hub ? hub->permanentUpgradeController.Get() : nullptr;
  // Without an upgrade controller each level reads as 0, so the note keeps its three lines.
  const auto level = [upgrades](PermanentUpgradeType type) {
    return upgrades ? upgrades->GetCurrentLevel(type) : 0;
  };
  return platform::Format("v{0}\n", BaseGameController::CurrentVersion()) +
         platform::Format("H:{0} D:{1} F:{2} C:{3}\n", level(PermanentUpgradeType::Health),
                          level(PermanentUpgradeType::Damage), level(PermanentUpgradeType::FireRate),
                          level(PermanentUpgradeType::Coins)) +
         WorldText();
}

// Only the number is checked here, not whether the file exists; callers test that themselves.
// Before the name list is filled, no slot has a path.
std::optional<fs::path> SaveSlots::SlotPath(int slot) const {
  if (!saveFileNames || slot < 0 || slot >= static_cast<int>(saveFileNames->size())) return std::nullopt;
  return StorageLocation() / (*saveFileNames)[static_cast<std::size_t>(slot)];
}

std::optional<SlotData> SaveSlots::ReadSlotFile(const fs::path& file) const {
  // The content is compressed, so it must be read in binary mode; text mode would alter bytes on
  // some platforms.
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  const Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  DecodeResult<SlotData> read =
      SerializationExtensions::TryDeserializeFromByteArray<SlotData>(bytes, UseCompression(), Encryption());
  if (!read.value) {
    DevLog::LogWarning(this, "[SaveSlots] Cannot read {0}: {1}", file.filename().string(), read.error);
    return std::nullopt;
  }
  // The name is not part of the file's content, so it is taken from the path. ReplaceNoteInfo
  // needs it to write back to the same file.
  read.value->filename = file.filename().string();
  return std::move(read.value);
}

// Keeps the order NextOpenSlot depends on. Writing slot 1 again in 0, 1, 2 drops the old row,
// appends the new one as 0, 2, 1 and sorts back to 0, 1, 2.
void SaveSlots::AddListEntry(int slot, const SlotData& data) {
  // A slot written again keeps one row.
  std::erase_if(savegames, [slot](const SaveSlotInspector& s) { return s.slotID == slot; });
  savegames.emplace_back(slot, data);
  std::stable_sort(savegames.begin(), savegames.end(),
                   [](const SaveSlotInspector& a, const SaveSlotInspector& b) { return a.slotID < b.slotID; });
}

bool SaveSlots::SaveSlotData(int slot, bool overwrite) {
  GameController* hub = Hub();
  // Comes before any store is read, so whatever this call puts into the stores is part of the
  // snapshot.
  if (hub) hub->SaveData();
  if (saveSlotEntries.entries.empty()) saveSlotEntries = SaveSlotEntries::Defaults();

  SlotData data;
  for (const SaveEntry& entry : saveSlotEntries.entries) {
    const auto device = static_cast<std::size_t>(entry.device);
    // A negative device becomes a huge unsigned value and fails the same range test as one past
    // the end. Such an entry is left out, but the snapshot is still written.
    ISaveController* store = device < saveControllers.size() ? saveControllers[device].get() : nullptr;
    if (!store) {
      DevLog::LogWarning(this, "[SaveSlots] No store at position {0} for \"{1}\"; the snapshot leaves it out",
                         static_cast<int>(entry.device), entry.key);
      continue;
    }
    data.Add(entry.key, store->GetString(entry.key, ""));
  }
  data.note = GenerateNoteInfo();
  data.filename = platform::Format(saveSlotFormat, platform::DateTime::Now().ToString("yyMMddHHmmss"), WorldText());
  // A slot that already has a name keeps it, so its file is replaced. For any other number the new
  // name decides: with three names listed, asking for slot 7 adds a fourth name and the snapshot
  // becomes slot 3.
  if (saveFileNames && slot >= 0 && slot < static_cast<int>(saveFileNames->size()))
    data.filename = (*saveFileNames)[static_cast<std::size_t>(slot)];
  return HandleSaveSlotData(data.filename, data, overwrite);
}

// The slot comes from the name's position in saveFileNames, not from the caller. A new name is
// added before the write and stays there if the write fails. With no row for it, NextOpenSlot can
// offer that number again, and the next attempt then reuses the name.
bool SaveSlots::HandleSaveSlotData(const std::string& filename, const SlotData& data, bool overwrite) {
  if (!saveFileNames) saveFileNames.emplace();
  auto found = std::find(saveFileNames->begin(), saveFileNames->end(), filename);
  if (found == saveFileNames->end()) {
    saveFileNames->push_back(filename);
    // push_back may move the vector's storage, so the iterator has to be taken again.
    found = saveFileNames->end() - 1;
  }
  const int slot = static_cast<int>(found - saveFileNames->begin());
  const fs::path file = StorageLocation() / filename;
  std::error_code ec;
  if (fs::exists(file, ec) && !overwrite) return false;
  try {
    SerializationExtensions::SerializeToFile(data, file, UseCompression(), Encryption());
  } catch (const std::exception& e) {
    DevLog::LogError(this, "[SaveSlots] Cannot write {0}: {1}", filename, std::string(e.what()));
    return false;
  }
  if (!fs::exists(file, ec)) return false;  // the serializer logged why
  SlotData listed = data;
  listed.filename = filename;
  AddListEntry(slot, listed);
  return true;
}

// The stores are untouched until the file has been found and decoded, and the restart follows only
// a successful restore. On any failure the running game carries on.
bool SaveSlots::LoadSlotData(int slot, bool /*reloadScene*/) {
  const std::optional<fs::path> file = SlotPath(slot);
  std::error_code ec;
  if (!file || !fs::exists(*file, ec)) return false;
  const std::optional<SlotData> data = ReadSlotFile(*file);
  if (!data || !RestoreStores(*data)) return false;
  RestartGame();
  return true;
}

// Does the same as LoadSlotData for bytes already in memory, without needing a slot. Failures only
// reach the log, as there is no result to return.
void SaveSlots::LoadState(std::span<const std::uint8_t> bytes) {
  DecodeResult<SlotData> read =
      SerializationExtensions::TryDeserializeFromByteArray<SlotData>(bytes, UseCompression(), Encryption());
  if (!read.value) {
    DevLog::LogWarning(this, "[SaveSlots] The snapshot cannot be read: {0}", read.error);
    return;
  }
  if (RestoreStores(*read.value)) RestartGame();
}

// Requires a CustomSaveHandler at position 1 and gives up before the first write when there is
// none. True means the stores were written to and saved, not that each entry was applied: skipped
// ones are only logged.
bool SaveSlots::RestoreStores(const SlotData& data) {
  auto* saveGame = dynamic_cast<CustomSaveHandler*>(
      saveControllers.size() > 1 ? saveControllers[1].get() : nullptr);
  if (!saveGame) {
    DevLog::LogError(this, "[SaveSlots] No save-game store at position 1; nothing is restored");
    return false;
  }
  // Its copy in memory is older than what is restored: it must not be written again.
  saveGame->ResetChangeFlag();
  if (saveSlotEntries.entries.empty()) saveSlotEntries = SaveSlotEntries::Defaults();

  std::vector<ISaveController*> used;
  for (const auto& [key, text] : data) {
    // A snapshot holds keys without devices, so the current entry table decides where each text
    // goes. With the defaults, "Secrets" gives 0, the preferences store.
    const int device = saveSlotEntries.FindDeviceID(key);
    if (device < 0) {
      DevLog::Log(this, "[SaveSlots] \"{0}\" is not in the entry table; skipped", key);
      continue;
    }
    ISaveController* store =
        static_cast<std::size_t>(device) < saveControllers.size() ? saveControllers[static_cast<std::size_t>(device)].get()
                                                                  : nullptr;
    if (!store) {
      DevLog::LogWarning(this, "[SaveSlots] No store at position {0} for \"{1}\"; skipped", device, key);
      continue;
    }
    store->SetString(key, text);
    // Each store is remembered once, so several entries for it lead to a single Save after all the
    // texts are in place.
    if (std::find(used.begin(), used.end(), store) == used.end()) used.push_back(store);
  }
  for (ISaveController* store : used) store->Save();
  return true;
}

void SaveSlots::RestartGame() {
  GameController* hub = Hub();
  // Nothing the running game still holds may reach the stores again.
  if (hub) hub->BlockSave();
  DevLog::Log(this, "[SaveSlots] Snapshot restored; the game starts again");
  // A callback takes over the whole restart: restartPending_ stays false and Update has nothing to
  // do.
  if (restartGame) {
    restartGame();
    return;
  }
  // From the next frame: the button that asked may still be raising its
  // click, and a scene loaded outside a frame is replaced at once.
  restartPending_ = true;
}

void SaveSlots::Update() {
  if (!restartPending_) return;
  // Cleared first, so one request leads to at most one scene load. Without a running engine the
  // request is dropped.
  restartPending_ = false;
  platform::Engine* engine = platform::Engine::Current();
  if (!engine) return;
  // The old scene is gone by the time the new one is built: from then on the
  // stores only hold what was restored, and the new game saves as usual.
  auto token = std::make_shared<platform::Notification<const std::string&>::Token>();
  *token = engine->sceneLoaded.Add([engine, token](const std::string&) {
    if (Core* core = Core::Loaded()) core->SetEnableSaveGame(true);
    engine->sceneLoaded.Remove(*token);
  });
  // Must follow the registration above, or the handler could miss this load.
  engine->LoadScene(engine->activeSceneName());
}

// Removes only the file. Its name and row stay until RefreshSlotsList runs, so the other slot
// numbers do not shift before then.
void SaveSlots::DeleteSlot(int slot) {
  const std::optional<fs::path> file = SlotPath(slot);
  std::error_code ec;
  if (!file || !fs::exists(*file, ec)) return;
  if (!fs::remove(*file, ec) || ec)
    DevLog::LogWarning(this, "[SaveSlots] Cannot delete {0}: {1}", file->filename().string(), ec.message());
}

void SaveSlots::ReplaceNoteInfo(int slot, const std::string& text) {
  const std::optional<fs::path> file = SlotPath(slot);
  std::error_code ec;
  if (!file || !fs::exists(*file, ec)) return;
  std::optional<SlotData> data = ReadSlotFile(*file);
  // An unchanged note is not written again. A changed one means rewriting the whole file, because
  // the note sits inside the compressed data.
  if (!data || data->note == text) return;
  data->note = text;
  HandleSaveSlotData(data->filename, *data, true);
}

// Renumbers everything from what is on disk, so slot numbers held from before may point to other
// files afterwards.
void SaveSlots::RefreshSlotsList() {
  savegames.clear();
  std::vector<fs::path> files;
  std::error_code ec;
  // If the folder cannot be opened, the iterator starts at its end and the list comes out empty.
  for (const fs::directory_entry& entry : fs::directory_iterator(StorageLocation(), ec))
    if (entry.is_regular_file(ec) && entry.path().extension() == ".dat") files.push_back(entry.path());
  // Names start with their time stamp: listed oldest first, the same on every machine.
  std::sort(files.begin(), files.end());
  std::vector<std::string> names;
  for (const fs::path& file : files) {
    const std::optional<SlotData> data = ReadSlotFile(file);
    if (!data) continue;
    // The number is taken before the name is added, which keeps rows and names in step. An
    // unreadable file uses up no number: of three files with the second one broken, the others
    // become slots 0 and 1.
    AddListEntry(static_cast<int>(names.size()), *data);
    names.push_back(file.filename().string());
  }
  // With every file gone the names go too, so the next snapshot gets a new one.
  saveFileNames = std::move(names);
}

void SaveSlots::UpdateSaveControllerList() {
  GameController* hub = Hub();
  // The order must match the values of SaveDevices, and RestoreStores expects the save-game store
  // at position 1. Without a hub, null entries still hold both places.
  saveControllers.clear();
  saveControllers.emplace_back(hub ? hub->preferences : nullptr);
  saveControllers.emplace_back(hub ? hub->saveGame : nullptr);
}

}  // namespace qv
