#pragma once
// The analytics outbox a session left in its save folder, read back line by
// line as the game wrote it.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testsupport {

// Every line of the save folder's outbox, in order; none when there is no file.
std::vector<nlohmann::json> ReadOutbox(const std::filesystem::path& saves);
// The events of that name, in order.
std::vector<nlohmann::json> OutboxEvents(const std::vector<nlohmann::json>& lines, const std::string& name);
// The values a user property was given, in order.
std::vector<nlohmann::json> OutboxProperty(const std::vector<nlohmann::json>& lines, const std::string& name);
// An event's parameter; null when it has none of that name.
nlohmann::json EventParameter(const nlohmann::json& event, const std::string& key);

}  // namespace testsupport
