/*
 * Looks up, checks and merges the per-world payload. The read goes through the JSON twice: a typed
 * pass proves its form, then a raw pass merges the entries into a copy of the local records, which
 * replaces them only after the sanity check.
 */
#include "services/remote/WorldRemoteConfig.h"

#include "core/SanityCheckHelper.h"

namespace qv {

WorldRemoteConfig* WorldRemoteConfigCollection::GetCollectionConfigValue(const std::string& id) {
  if (id.empty()) return nullptr;
  for (WorldRemoteConfig& world : worldRemoteData)
    if (world.data.worldID == id) return &world;
  return nullptr;
}

bool WorldRemoteConfigCollection::SanityCheck() const {
  for (const WorldRemoteConfig& world : worldRemoteData) {
    const WorldRemoteConfigData& d = world.data;
    // A last floor of 30 passes and 29 fails; one bad world rejects the whole collection.
    if (SanityCheckHelper::IsZeroOrNegativeValue(d.finalFloor) || d.finalFloor < 30) return false;
    const float multipliers[] = {d.healthMultiplier, d.damageMultiplier, d.coinMultiplier};
    if (SanityCheckHelper::AreNegativeValues(multipliers)) return false;
  }
  return true;
}

bool WorldRemoteConfigSettings::ReadWrappedRemoteSettings(IRemoteController* remoteController,
                                                          WorldRemoteConfigCollection& localConfig) {
  const std::string key = "world_config";
  if (!remoteController) {
    DevLog::LogWarning(nullptr,
                       "Remote controller is not present. Default settings for " + key + " will be used");
    return false;
  }
  if (!NewData()) return false;
  // Checks the payload's form and types (and logs what is wrong with it).
  std::optional<WorldsRemoteConfigDataWrapper> wrapper;
  // The typed result is used only as a check: a field left out would show there as its default 0,
  // which cannot be told from a sent 0.
  if (!remoteController->ReadFromJSON(key, false, wrapper)) return false;

  namespace serial = platform::serial;
  // The content reader again (nesting limit, linear in keys); it read once already above.
  serial::Json payload;
  serial::ReadContext parse("remote " + key);
  parse.SetLogging(false);
  if (!serial::ParseJsonText(remoteController->RemoteText(key), payload, parse)) return false;
  // Work on a copy, so that a failed check leaves localConfig as it was.
  WorldRemoteConfigCollection merged = localConfig;
  const auto entries = payload.is_object() ? payload.find("worldRemoteData") : payload.end();
  if (entries != payload.end() && entries->is_array()) {
    for (const serial::Json& entry : *entries) {
      const auto id = entry.find("worldID");
      if (id == entry.end() || !id->is_string()) continue;
      WorldRemoteConfig* local = merged.GetCollectionConfigValue(id->get<std::string>());
      if (!local) continue;
      serial::ReadContext ctx("remote " + key);
      ctx.SetLogging(false);
      // Only fields present in the entry are written. With local health 1.5 and coin 2, an entry
      // with only coin 3 gives health 1.5 and coin 3. If a worldID occurs twice, the later entry
      // wins field by field.
      serial::ReadJson(entry, local->data, ctx);
    }
  }
  if (!merged.SanityCheck()) {
    DevLog::Log(nullptr, "[RemoteSettings] Read {0} did not pass sanity check", key);
    return false;
  }
  localConfig = std::move(merged);
  return true;
}

}  // namespace qv
