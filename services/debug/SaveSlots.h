#pragma once
// Save snapshots, a developer tool: chosen entries of the two stores copied
// into numbered files under "SaveSlots/" in the save folder, listed with a
// note, restored (after which the game starts again from the restored
// stores), renamed or deleted. The files are gzip-compressed XML and not
// encrypted, so they can be read off the device; the save-game store's own
// entry inside them keeps that store's encryption.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/GameBehaviour.h"
#include "core/ISaveController.h"
#include "core/SerializableDictionary.h"
#include "platform/crypto/AesCipher.h"
#include "platform/scene/Ref.h"
#include "platform/serial/Fields.h"

namespace qv {

// A position in the tool's store list.
enum class SaveDevices : std::int32_t { Preferences = 0, SaveGame = 1 };

struct SaveEntry {
  SaveDevices device = SaveDevices::Preferences;
  std::string key;

  template <class V>
  void Fields(V& v) {
    v("device", device);
    v("key", key);
  }
};

// Which store entries a snapshot copies.
struct SaveSlotEntries {
  std::vector<SaveEntry> entries;

  template <class V>
  void Fields(V& v) {
    v("entries", entries);
  }

  // The device of the first entry with that key; -1 when none has it.
  int FindDeviceID(const std::string& key) const;
  // The version the stores were last saved with, and the preferences entry
  // that holds the whole save-game store.
  static SaveSlotEntries Defaults();
};

// One snapshot: the copied entries (key to stored text) and its note, which
// the file keeps in an <info> element after the items.
class SlotData : public SerializableDictionary<std::string, std::string> {
 public:
  static constexpr std::string_view kXmlName = "SlotData";
  std::string filename;  // not stored in the file
  std::string note;

 protected:
  void WriteMoreXML(pugi::xml_node& element) const override;
  void ReadMoreXML(const pugi::xml_node& next, platform::serial::ReadContext& ctx) override;
};

void ToXml(const SlotData& data, pugi::xml_node& element);
bool FromXml(const pugi::xml_node& element, SlotData& data, platform::serial::ReadContext& ctx);

// One listed snapshot.
struct SaveSlotInspector {
  int slotID = 0;
  std::string saveInfo;
  std::string filename;

  SaveSlotInspector() = default;
  SaveSlotInspector(int slot, const SlotData& data)
      : slotID(slot), saveInfo(data.note), filename(data.filename) {}
};

class SaveSlots : public GameBehaviour {
  PLATFORM_COMPONENT(SaveSlots)

 public:
  static constexpr const char* saveSlotFormat = "{0}_{1}.dat";

  // By slot number; absent until first needed.
  std::optional<std::vector<std::string>> saveFileNames;
  // Sorted by slot.
  std::vector<SaveSlotInspector> savegames;
  // By SaveDevices value.
  std::vector<platform::Ref<ISaveController>> saveControllers;
  // Authored; the defaults fill it when it is empty.
  SaveSlotEntries saveSlotEntries;

  // How the game starts again once a snapshot is restored; by default the
  // active scene is built anew, so its stores read the restored entries
  // without losing the window a quit would close.
  std::function<void()> restartGame;

  template <class V>
  void Fields(V& v) {
    v("saveSlotEntries", saveSlotEntries);
  }

  SaveSlots() { savegames.reserve(10); }

  const platform::crypto::AesCipher* Encryption() const { return nullptr; }
  bool UseCompression() const { return true; }
  // The snapshot folder, created when missing.
  static std::filesystem::path StorageLocation();
  std::string SearchFormat() const { return "*.dat"; }
  int SlotCount() const { return static_cast<int>(savegames.size()); }
  int NextOpenSlot() const;

  bool SaveSlot() { return SaveSlotData(NextOpenSlot(), true); }
  bool SaveSlot(int slot) { return SaveSlotData(slot, true); }
  bool SaveSlotData(int slot, bool overwrite);

  bool LoadSlot(int slot) { return LoadSlotData(slot, true); }
  // Every restore blocks saving and restarts the game, so the running game
  // never writes its stale copy over the restored stores; `reloadScene`
  // is kept for callers that name it.
  bool LoadSlotData(int slot, bool reloadScene);
  void LoadFileFromAsset(std::span<const std::uint8_t> file) { LoadState(file); }
  void LoadState(std::span<const std::uint8_t> bytes);

  void DeleteSlot(int slot);
  void ReplaceNoteInfo(int slot, const std::string& text);
  void RefreshSlotsList();
  void UpdateSaveControllerList();
  // Opens the folder in a desktop file explorer; nothing in the game calls it.
  static void OpenStorageLocation();

  // The three-line note: version, permanent-upgrade levels, world text.
  std::string GenerateNoteInfo();
  // "World {0} Floor {1}" from the unlocked world and its best floor.
  std::string WorldText();

  void Update() override;

 protected:
  void OnInitialize() override;

 private:
  GameController* Hub() const;
  // The path of a slot's file; none when the slot has no file name.
  std::optional<std::filesystem::path> SlotPath(int slot) const;
  std::optional<SlotData> ReadSlotFile(const std::filesystem::path& file) const;
  bool HandleSaveSlotData(const std::string& filename, const SlotData& data, bool overwrite);
  void AddListEntry(int slot, const SlotData& data);
  bool RestoreStores(const SlotData& data);
  void RestartGame();

  bool restartPending_ = false;
};

}  // namespace qv

GATERUN_ENUM_NAMES(qv::SaveDevices, {Preferences, "Preferences"}, {SaveGame, "SaveGame"});
