#include "core/CustomSaveHandler.h"

#include <charconv>
#include <stdexcept>

#include "core/Core.h"
#include "core/DeviceStorage.h"
#include "platform/storage/Preferences.h"

namespace qv {

void CustomSaveHandler::Configure(const SaveStoreSettings& settings) {
  SaveStats = settings.SaveStats;
  SaveKey = settings.SaveKey;
  compressed = settings.compressed;
  encrypted = settings.encrypted;
  saveOnQuit = settings.saveOnQuit;
  AppKey = settings.AppKey;
}

platform::Preferences& CustomSaveHandler::Device() const {
  return devicePreferences_ ? *devicePreferences_ : platform::Preferences::Device();
}

const AesCipher* CustomSaveHandler::Cipher() const {
  return encrypted && DeviceStorage::encryption ? &*DeviceStorage::encryption : nullptr;
}

CustomSaveHandler::Dictionary& CustomSaveHandler::Data() {
  if (!data) data.emplace();  // used before Initialize: start empty rather than crash
  return *data;
}

void CustomSaveHandler::Initialize(AbstractGameController* /*gameController*/) {
  if (AppKey.empty()) {
    const std::string message =
        "Device specific storage is unsupported. Generate the app key once with tools/appkey, put "
        "it in the "
        "save store's content settings (AppKey), commit it and never change it: saves can only be "
        "read with it.";
    DevLog::LogError(this, message);
    throw std::runtime_error(message);
  }
  // An error, not a warning: the player's save is about to be set aside.
  if (!DeviceStorage::LoadData(AppKey, SaveKey)) DevLog::LogError(this, "Could not load data");
  Load();
}

namespace {

// A save's stamp: its time in packed form and the run counter it held.
struct Stamp {
  std::optional<platform::DateTime> time;
  std::optional<int> runs;
};

Stamp ParseStamp(const std::string& text) {
  Stamp stamp;
  std::int64_t packed = 0;
  const char* end = text.data() + text.size();
  auto r = std::from_chars(text.data(), end, packed);
  if (r.ec != std::errc() || r.ptr == end || *r.ptr != ' ') return stamp;
  if (packed != 0) stamp.time = platform::DateTime::FromBinary(packed);
  int runs = 0;
  const auto q = std::from_chars(r.ptr + 1, end, runs);
  if (q.ec == std::errc() && q.ptr == end) stamp.runs = runs;
  return stamp;
}

std::string DescribeStamp(const Stamp& stamp) {
  std::string text = stamp.time ? "saved " + stamp.time->ToString("yyyy-MM-dd HH:mm:ss") + " UTC"
                                : std::string("save time unknown");
  return text + ", run counter " + (stamp.runs ? std::to_string(*stamp.runs) : std::string("unknown"));
}

}  // namespace

std::string CustomSaveHandler::MakeStamp() {
  const platform::DateTime now = Core::Loaded() ? Core::CurrentTime() : platform::DateTime::UtcNow();
  const std::string* runs = Data().Find("RunCounter");
  return std::to_string(now.ToUniversalTime().ToBinary()) + " " + (runs ? *runs : std::string("-"));
}

std::string CustomSaveHandler::KeepAside(const std::string& text) {
  platform::Preferences& device = Device();
  std::string backup = SaveStats + ".unreadable";
  for (int n = 2; device.HasKey(backup) && device.GetString(backup) != text; ++n) {
    backup = SaveStats + ".unreadable." + std::to_string(n);
  }
  device.SetString(backup, text);
  // The stamp of the text kept aside stays with it.
  if (device.KindOf(StampKey()) == platform::Preferences::Kind::Text)
    device.SetString(backup + ".stamp", device.GetString(StampKey()));
  return backup;
}

void CustomSaveHandler::LogPrevious(std::size_t entries) {
  platform::Preferences& device = Device();
  const Stamp previous = ParseStamp(device.GetString(PreviousStampKey()));
  const Stamp damaged = ParseStamp(device.GetString(StampKey()));
  std::string back;
  if (previous.time && damaged.time && *damaged.time >= *previous.time) {
    const auto seconds = static_cast<long long>(platform::TotalSeconds(*damaged.time - *previous.time));
    back = "it goes back " + std::to_string(seconds / 3600) + "h " +
           std::to_string(seconds / 60 % 60) + "m " + std::to_string(seconds % 60) + "s";
  } else {
    back = "how far it goes back in time is unknown";
  }
  if (previous.runs && damaged.runs)
    back += " and " + std::to_string(*damaged.runs - *previous.runs) + " runs";
  DevLog::LogError(this,
                   "[SaveGame] Loaded the previous save \"{0}\" ({1} entries; {2}) in place of the "
                   "unreadable one ({3}): {4}.",
                   PreviousKey(), std::to_string(entries), DescribeStamp(previous),
                   DescribeStamp(damaged), back);
}

void CustomSaveHandler::Load() {
  data.reset();
  platform::Preferences& device = Device();
  using Kind = platform::Preferences::Kind;
  const Kind kind = device.KindOf(SaveStats);
  std::string why;     // why the entry did not serve; empty when it read whole
  std::string aside;   // what to keep of it
  DecodeResult<Dictionary> decoded;
  switch (kind) {
    case Kind::None:
      // A first start, unless a previous save exists: then the entry went missing.
      if (device.KindOf(PreviousKey()) == Kind::Text) why = "the entry is missing";
      break;
    case Kind::Int:
      why = "the entry holds a number, not text";
      aside = std::to_string(device.GetInt(SaveStats));
      break;
    case Kind::Float:
      why = "the entry holds a number, not text";
      aside = platform::serial::FormatXmlFloat(device.GetFloat(SaveStats));
      break;
    case Kind::Text:
      aside = device.GetString(SaveStats);
      if (aside.empty()) {
        why = "the entry is empty";
        break;
      }
      decoded = SerializationExtensions::TryDeserializeFromBase64<Dictionary>(aside, compressed, Cipher());
      if (!decoded.value) why = decoded.error;
      break;
  }
  if (why.empty() && decoded.value && decoded.partial) {
    LoadIntactEntries(aside, std::move(decoded));
    return;
  }
  if (why.empty()) {
    data = std::move(decoded.value);
    if (!data) data.emplace();
    return;
  }

  // Never let the next Save overwrite the only copy of a store that did not read whole.
  std::string kept;
  if (!aside.empty()) kept = KeepAside(aside);
  const bool flushed = kept.empty() || device.Save();

  std::optional<Dictionary> previous = ReadPrevious();
  const std::string goesOn = previous ? "the previous save" : "an empty save";
  DevLog::LogError(
      this, "[SaveGame] The stored entry \"{0}\" could not be read ({1}); {2}. The game goes on with {3}.",
      SaveStats, why,
      kept.empty() ? std::string("there was no text to keep")
                   : (flushed ? "its text was kept in the preferences entry \"" + kept + "\" in "
                              : "keeping its text failed; it is pending in \"" + kept + "\" for ") +
                         device.File().string(),
      goesOn);
  if (previous) {
    LogPrevious(previous->Count());
    data = std::move(previous);
  }
  if (!data) data.emplace();
}

std::optional<CustomSaveHandler::Dictionary> CustomSaveHandler::ReadPrevious() {
  platform::Preferences& device = Device();
  if (device.KindOf(PreviousKey()) != platform::Preferences::Kind::Text) return std::nullopt;
  DecodeResult<Dictionary> older = SerializationExtensions::TryDeserializeFromBase64<Dictionary>(
      device.GetString(PreviousKey()), compressed, Cipher());
  if (!older.value || older.partial) return std::nullopt;
  return std::move(older.value);
}

void CustomSaveHandler::LoadIntactEntries(const std::string& text, DecodeResult<Dictionary> decoded) {
  // The whole text is kept first: it is the only copy of the items set aside.
  platform::Preferences& device = Device();
  const std::string kept = KeepAside(text);
  const bool flushed = device.Save();
  Dictionary entries = std::move(*decoded.value);
  // An item whose own text is damaged comes back from the previous save when
  // that save holds its key.
  const std::optional<Dictionary> previous = ReadPrevious();
  std::string restored, lost;
  for (const platform::serial::SetAsideEntry& item : decoded.setAside) {
    const std::string* older = previous && !item.key.empty() && !entries.ContainsKey(item.key)
                                   ? previous->Find(item.key)
                                   : nullptr;
    if (older) {
      entries.Add(item.key, *older);
      restored += (restored.empty() ? "\"" : ", \"") + item.key + "\"";
    } else {
      lost += (lost.empty() ? "" : ", ") + item.entry + " (" + item.error + ")";
    }
  }
  DevLog::LogError(
      this,
      "[SaveGame] The stored entry \"{0}\" read all but {1} of its items ({2}); its whole text was "
      "kept in the preferences entry \"{3}\"{4}. {5}{6}The game goes on with the {7} entries that "
      "read.",
      SaveStats, std::to_string(decoded.setAside.size()), decoded.error, kept,
      std::string(flushed ? "" : " (not yet flushed to the device)"),
      restored.empty() ? std::string() : "Taken from the previous save: " + restored + ". ",
      lost.empty() ? std::string() : "Not found in any save: " + lost + ". ",
      std::to_string(entries.Count()));
  data = std::move(entries);
  // The mended store is written at the next save; the damaged text never
  // becomes the previous save.
  change = true;
}

void CustomSaveHandler::Save() {
  if (!change) return;
  // Blocked saving holds for direct saves and the one on destruction too;
  // the change stays marked for when saving is allowed again.
  if (const Core* core = Core::Loaded(); core && !core->EnableSaveGame()) return;
  const std::string text = SerializationExtensions::SerializeToBase64(Data(), compressed, Cipher());
  // An encoder failure (logged) leaves the entry as it was and keeps the
  // change flag, so the next save pass tries again.
  if (text.empty()) return;
  change = false;
  platform::Preferences& device = Device();
  using Kind = platform::Preferences::Kind;
  if (device.KindOf(SaveStats) == Kind::Text) {
    const std::string current = device.GetString(SaveStats);
    // Only a text that still decodes whole may replace the previous save.
    if (!current.empty() && current != text) {
      const DecodeResult<Dictionary> check =
          SerializationExtensions::TryDeserializeFromBase64<Dictionary>(current, compressed, Cipher());
      if (check.value && !check.partial) {
        device.SetString(PreviousKey(), current);
        if (device.KindOf(StampKey()) == Kind::Text)
          device.SetString(PreviousStampKey(), device.GetString(StampKey()));
        else
          device.DeleteKey(PreviousStampKey());
      }
    }
  }
  device.SetString(SaveStats, text);
  device.SetString(StampKey(), MakeStamp());
}

void CustomSaveHandler::DeleteAll() {
  Initialize(nullptr);
  Data().Clear();
  change = true;
  Save();
  // A deleted save must not come back as the previous one.
  Device().DeleteKey(PreviousKey());
  Device().DeleteKey(PreviousStampKey());
}

void CustomSaveHandler::DeleteCompletely() {
  for (const std::string& key : {SaveStats, StampKey(), PreviousKey(), PreviousStampKey()})
    Device().DeleteKey(key);
}

void CustomSaveHandler::DeleteKey(const std::string& key) {
  if (!Data().Remove(key)) return;
  change = true;
  Save();
}

float CustomSaveHandler::GetFloat(const std::string& key, float defaultValue) {
  const std::string* text = Data().Find(key);
  float value = 0;
  if (!text || !platform::serial::ParseXmlFloat(*text, value)) return defaultValue;
  return value;
}

int CustomSaveHandler::GetInt(const std::string& key, int defaultValue) {
  const std::string* text = Data().Find(key);
  if (!text) return defaultValue;
  std::string_view digits = platform::serial::TrimXmlSpace(*text);
  if (digits.starts_with('+')) digits.remove_prefix(1);
  int value = 0;
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || result.ec != std::errc() || result.ptr != digits.data() + digits.size())
    return defaultValue;
  return value;
}

std::string CustomSaveHandler::GetString(const std::string& key, const std::string& defaultValue) {
  const std::string* text = Data().Find(key);
  return text ? *text : defaultValue;
}

bool CustomSaveHandler::HasKey(const std::string& key) { return Data().ContainsKey(key); }

bool CustomSaveHandler::ContainsKey(const std::string& key) {
  return data && data->ContainsKey(key);
}

void CustomSaveHandler::SetFloat(const std::string& key, float value) {
  change = true;
  Data()[key] = platform::serial::FormatXmlFloat(value);
}

void CustomSaveHandler::SetInt(const std::string& key, int value) {
  change = true;
  Data()[key] = std::to_string(value);
}

void CustomSaveHandler::SetString(const std::string& key, const std::string& value) {
  // Text the store's XML cannot carry would make every later save fail.
  if (!platform::serial::IsXmlSafeText(key) || !platform::serial::IsXmlSafeText(value)) {
    DevLog::LogError(this,
                     "[SaveGame] \"{0}\" not stored: its text holds a control character the save "
                     "cannot carry",
                     platform::serial::IsXmlSafeText(key) ? key : std::string("(unprintable key)"));
    return;
  }
  change = true;
  Data()[key] = value;
}

void CustomSaveHandler::OnDestroy() {
  if (saveOnQuit) Save();
}

}  // namespace qv
