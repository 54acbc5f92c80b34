/*
 * Finds, names and checks lootbox kinds and merges remotely configured ones into the local list.
 * The merge hands the remote config its limits, reads it and builds the new list apart from the
 * old, so a failed or ignored read leaves the local kinds as they were. The uniqueID decides
 * whether a remote kind replaces a local one or is added.
 */
#include "items/LootboxSettings.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "toolkit/DevLog.h"

namespace qv {

// Joins the capitals of the type's name with up to four characters of each capitalised word of
// displayName. With a type name of HardCurrency, "Golden Box of Luck" gives HC_GoldBoxLuck.
// Nothing here checks that the id is unique.
void LootboxConfig::GenerateID() {
  std::string head;
  for (char c : platform::serial::EnumToName(type))
    if (c >= 'A' && c <= 'Z') head += c;
  std::string parts;
  std::istringstream words(displayName);
  std::string word;
  while (words >> word)
    if (word[0] >= 'A' && word[0] <= 'Z') parts += word.substr(0, 4);
  uniqueID = head + "_" + parts;
}

// Stops at the first kind that fails, so one bad entry turns down the whole list; an empty list
// passes.
bool LootboxRemoteConfig::SanityCheck() const {
  for (const LootboxConfig& box : lootBoxes) {
    const std::string id = box.uniqueID.empty() ? std::string("(no id)") : box.uniqueID;
    if (box.uniqueID.empty()) {
      DevLog::LogError(nullptr, "[Remote Config] lootbox_config: a lootbox has no uniqueID.");
      return false;
    }
    if (platform::serial::EnumToName(box.type).empty()) {
      DevLog::LogError(nullptr, "[Remote Config] lootbox_config: lootbox " + id + " has an unknown type " +
                                    std::to_string(static_cast<int>(box.type)) + ".");
      return false;
    }
    // A kind sold for a currency needs a price above 0 in it; the other currency's price may be 0
    // and is only checked for being negative, further down.
    if (box.type == LootboxType::HardCurrency && box.diamondCost <= 0) {
      DevLog::LogError(nullptr, "hard currency of lootbox " + box.uniqueID + " is 0 or negative.");
      return false;
    }
    if (box.type == LootboxType::SoftCurrency && box.coinCost <= 0) {
      DevLog::LogError(nullptr, "soft currency of lootbox " + box.uniqueID + " is 0 or negative.");
      return false;
    }
    if (box.diamondCost < 0 || box.coinCost < 0) {
      DevLog::LogError(nullptr, "[Remote Config] lootbox_config: lootbox " + id + " has a negative price.");
      return false;
    }
    // With 3 packs, 0 to 2 pass. A negative artPackCount switches off the upper limit, just as an
    // empty knownTables switches off the table check.
    if (box.artPack < 0 || (artPackCount >= 0 && box.artPack >= artPackCount)) {
      DevLog::LogError(nullptr, "[Remote Config] lootbox_config: lootbox " + id + " names the unknown art pack " +
                                    std::to_string(box.artPack) + ".");
      return false;
    }
    if (!knownTables.empty() &&
        std::find(knownTables.begin(), knownTables.end(), box.dropTableType) == knownTables.end()) {
      DevLog::LogError(nullptr, "[Remote Config] lootbox_config: lootbox " + id + " names the unknown table " +
                                    std::to_string(static_cast<int>(box.dropTableType)) + ".");
      return false;
    }
    // Tiered tables are let through because GenerateLootbox takes their item count from the item
    // settings.
    if (!IsTiered(box.dropTableType) && box.itemsToDrop < 1) {
      DevLog::LogError(nullptr, "[Remote Config] lootbox_config: lootbox " + id + " holds no items.");
      return false;
    }
  }
  return true;
}

LootboxConfig* LootboxSettings::GetLootbox(const std::string& id) {
  for (LootboxConfig& box : lootBoxes)
    if (box.uniqueID == id) return &box;
  return nullptr;
}

const LootboxConfig* LootboxSettings::GetLootbox(const std::string& id) const {
  for (const LootboxConfig& box : lootBoxes)
    if (box.uniqueID == id) return &box;
  return nullptr;
}

// An unknown id also yields SoftCurrency, so the result alone can't tell the two cases apart.
LootboxType LootboxSettings::GetTypeFromID(const std::string& id) const {
  if (const LootboxConfig* box = GetLootbox(id)) return box->type;
  DevLog::LogWarning(nullptr, "[Lootbox] The lootbox kind \"" + id + "\" is not configured.");
  return LootboxType::SoftCurrency;
}

std::string LootboxSettings::GetIDFromType(LootboxType type) const {
  for (const LootboxConfig& box : lootBoxes)
    if (box.type == type) return box.uniqueID;
  return {};
}

void LootboxSettings::HandleLootboxRemoteSettings(LootboxRemoteConfigSettings* config, IRemoteController* remote,
                                                  int artPackCount, std::vector<ItemDroptableType> knownTables) {
  if (!config) return;
  if (!config->ReadRemoteSettings(remote, [&](LootboxRemoteConfig& fresh) {
        fresh.artPackCount = artPackCount;
        fresh.knownTables = knownTables;
      })) {
    DevLog::Log(nullptr, std::string("[Remote Config] Using default settings for ") +
                             LootboxRemoteConfig::kFieldName + ".");
    return;
  }
  if (config->IgnoreRemoteData()) return;
  // Matches are sought among the local kinds only. Local A, B with remote B, C gives A, remote B,
  // C: a local kind the remote list leaves out stays, and local positions don't shift.
  const size_t localCount = lootBoxes.size();
  std::vector<LootboxConfig> merged = lootBoxes;
  for (const LootboxConfig& box : config->data.lootBoxes) {
    bool replaced = false;
    for (size_t i = 0; i < localCount; ++i) {
      if (lootBoxes[i].uniqueID == box.uniqueID) {
        merged[i] = box;
        replaced = true;
        break;
      }
    }
    if (!replaced) merged.push_back(box);
  }
  // This replaces the list's storage, so pointers GetLootbox handed out earlier no longer hold.
  lootBoxes = std::move(merged);
}

}  // namespace qv
