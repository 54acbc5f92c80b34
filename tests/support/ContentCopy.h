#pragma once
// A copy of a content folder made of links to its files, with some files
// replaced or left out, so a test can damage one file and leave the game's
// own content alone.
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// Relative path ("settings/GameSettings.json") and its new text; no text
// leaves the file out.
using ContentReplacement = std::pair<std::string, std::optional<std::string>>;

// Made afresh under the test temp folder as "gaterun-content-<name>".
std::filesystem::path ContentWith(const std::string& name, const std::filesystem::path& real,
                                  const std::vector<ContentReplacement>& replacements);

}  // namespace testsupport
