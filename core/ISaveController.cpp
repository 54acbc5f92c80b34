#include "core/ISaveController.h"

#include <charconv>
#include <limits>

namespace qv {

std::string ISaveController::KeepUnreadable(const std::string& key, const std::string& text) {
  std::string backup = key + ".unreadable";
  for (int n = 2; HasKey(backup) && GetString(backup, "") != text; ++n) {
    backup = key + ".unreadable." + std::to_string(n);
  }
  SetString(backup, text);
  return backup;
}

std::string ISaveController::KeepSetAside(const std::string& key,
                                          const platform::serial::SetAsideEntry& entry) {
  pugi::xml_document doc;
  pugi::xml_node aside = doc.append_child("SetAside");
  aside.append_attribute("record").set_value(key.c_str());
  aside.append_attribute("entry").set_value(entry.entry.c_str());
  aside.append_attribute("field").set_value(entry.field.c_str());
  aside.append_attribute("error").set_value(entry.error.c_str());
  // The entry's text as stored: parsed again so it stays one element inside.
  pugi::xml_document original;
  if (original.load_buffer(entry.text.data(), entry.text.size(),
                           pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_fragment,
                           pugi::encoding_utf8)) {
    for (pugi::xml_node node = original.first_child(); node; node = node.next_sibling())
      aside.append_copy(node);
  } else {
    aside.append_child(pugi::node_pcdata).set_value(entry.text.c_str());
  }
  const std::string text = platform::serial::XmlNodeText(aside);
  std::string backup = key + ".setaside";
  for (int n = 2; HasKey(backup) && GetString(backup, "") != text; ++n) {
    backup = key + ".setaside." + std::to_string(n);
  }
  SetString(backup, text);
  return backup;
}

int ISaveController::IncrementCounter(const std::string& counter, int defaultValue) {
  int v = GetInt(counter, defaultValue);
  if (v < std::numeric_limits<int>::max()) ++v;  // a counter at the limit stays there
  SetInt(counter, v);
  return v;
}

void ISaveController::WriteTimestamp(const std::string& key, const platform::DateTime& time) {
  SetString(key, std::to_string(time.ToBinary()));
}

platform::DateTime ISaveController::ReadTimestamp(const std::string& key,
                                                   const platform::DateTime& defaultValue) {
  const std::string text = GetString(key, "0");
  std::int64_t packed = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), packed);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size() || packed == 0)
    return defaultValue;
  return platform::DateTime::FromBinary(packed).value_or(defaultValue);
}

bool ISaveController::GetBool(const std::string& key, bool defaultValue) {
  const int v = GetInt(key, -1);
  if (v == 0) return false;
  if (v == 1) return true;
  return defaultValue;
}

void ISaveController::SetBool(const std::string& key, bool value) { SetInt(key, value ? 1 : 0); }

}  // namespace qv
