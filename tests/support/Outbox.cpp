#include "support/Outbox.h"

#include <fstream>

#include "services/analytics/AnalyticsOutbox.h"

namespace testsupport {

std::vector<nlohmann::json> ReadOutbox(const std::filesystem::path& saves) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(saves / qv::AnalyticsOutbox::kFileName);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

namespace {
std::vector<nlohmann::json> OfKind(const std::vector<nlohmann::json>& lines, const char* kind,
                                   const std::string& name) {
  std::vector<nlohmann::json> found;
  for (const nlohmann::json& line : lines)
    if (line.value("kind", "") == kind && line.value("name", "") == name) found.push_back(line);
  return found;
}
}  // namespace

std::vector<nlohmann::json> OutboxEvents(const std::vector<nlohmann::json>& lines, const std::string& name) {
  return OfKind(lines, "event", name);
}

std::vector<nlohmann::json> OutboxProperty(const std::vector<nlohmann::json>& lines, const std::string& name) {
  std::vector<nlohmann::json> values;
  for (const nlohmann::json& line : OfKind(lines, "property", name)) values.push_back(line["value"]);
  return values;
}

nlohmann::json EventParameter(const nlohmann::json& event, const std::string& key) {
  if (event.contains("parameters"))
    for (const nlohmann::json& pair : event["parameters"])
      if (pair.is_array() && pair.size() == 2 && pair[0] == key) return pair[1];
  return nullptr;
}

}  // namespace testsupport
