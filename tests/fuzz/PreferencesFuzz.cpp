// The preferences file: any bytes on disk open as a store (a damaged file is
// moved aside and what reads carried over), the store saves, and the saved
// file opens cleanly again.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <unistd.h>

#include "platform/log/Log.h"
#include "platform/storage/Preferences.h"

namespace {
// In memory where the machine has it: every run writes and syncs a database.
std::filesystem::path Folder() {
  static const auto folder =
      (std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                 : std::filesystem::temp_directory_path()) /
      ("gaterun-fuzz-prefs-" + std::to_string(::getpid()));
  return folder;
}
int gErrors = 0;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::log::SetCaptureSink([](platform::LogLevel level, std::string_view, const platform::Object*) {
    if (level == platform::LogLevel::Error) ++gErrors;
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::filesystem::remove_all(Folder());
  std::filesystem::create_directories(Folder());
  const auto file = Folder() / "preferences.sqlite";
  {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  {
    platform::Preferences prefs(file);
    prefs.SetString("written", "after the open");
    if (!prefs.Save()) __builtin_trap();
  }
  gErrors = 0;
  platform::Preferences again(file);
  if (gErrors != 0 || again.GetString("written") != "after the open") __builtin_trap();
  return 0;
}
