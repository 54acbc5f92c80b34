#pragma once
// A save folder as a player leaves it who has played the first run: tests
// of the menus start from it, since a fresh install plays the tutorial run.
#include <filesystem>
#include <functional>

namespace qv {
class CustomSaveHandler;
}

namespace testsupport {

// Writes the first-run tutorial as completed into the save-game store in
// `saveFolder` (with the real content's store settings). The data folder
// and the device preferences are left as they were.
void SaveFirstRunCompleted(const std::filesystem::path& saveFolder);

// Opens the save-game store in `saveFolder` (with the real content's store
// settings) between launches, hands it to `edit`, then saves and flushes it.
void EditSaveStore(const std::filesystem::path& saveFolder,
                   const std::function<void(qv::CustomSaveHandler&)>& edit);

}  // namespace testsupport
