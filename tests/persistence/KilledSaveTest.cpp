// A process killed in the middle of saving leaves the previous save readable.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <memory>
#include <string>

#include "PersistenceFixtures.h"
#include "core/CustomSaveHandler.h"
#include "core/DeviceStorage.h"
#include "platform/crypto/Base64.h"
#include "platform/log/Log.h"
#include "platform/storage/Preferences.h"

namespace {

std::unique_ptr<qv::CustomSaveHandler> OpenStore(platform::Preferences& prefs,
                                                 const std::string& appKey) {
  qv::SaveStoreSettings settings;
  settings.SaveKey = "KillMask";
  settings.AppKey = appKey;
  auto store = std::make_unique<qv::CustomSaveHandler>(settings);
  store->SetDevicePreferences(&prefs);
  store->Initialize(nullptr);
  return store;
}

// Each save holds a counter and a payload derived from it, so a torn save
// would show as a mismatch.
std::string Payload(int n) {
  return std::string(20000 + n % 997, static_cast<char>('a' + n % 26)) + std::to_string(n);
}

[[noreturn]] void SaveForever(const std::filesystem::path& file, const std::string& appKey,
                              int readyFd) {
  platform::log::SetCaptureSink([](auto, auto, auto) {});
  platform::Preferences prefs(file);
  auto store = OpenStore(prefs, appKey);
  for (int n = store->GetInt("n", 0) + 1;; ++n) {
    store->SetInt("n", n);
    store->SetString("payload", Payload(n));
    store->Save();
    prefs.SetInt("outer", n);
    prefs.Save();
    if (n % 5 == 0 && readyFd >= 0) {
      const char byte = 1;
      if (::write(readyFd, &byte, 1) != 1) _exit(2);
      ::close(readyFd);
      readyFd = -1;
    }
  }
}

TEST(KilledSave, PreviousSaveStaysReadable) {
  persist::TempDir dir;
  const auto file = dir.path() / "prefs.sqlite";
  const std::string appKey =
      platform::crypto::Base64Encode(qv::DeviceStorage::GenerateKey("KillMask"));
  int lastSeen = 0;
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      SaveForever(file, appKey, fds[1]);
    }
    ::close(fds[1]);
    char byte = 0;
    ASSERT_EQ(::read(fds[0], &byte, 1), 1) << "the child never saved";
    ::close(fds[0]);
    ::usleep(static_cast<useconds_t>(3000 + round * 7000));  // land somewhere inside a later save
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    platform::Preferences prefs(file);
    auto store = OpenStore(prefs, appKey);
    const int n = store->GetInt("n", -1);
    EXPECT_GE(n, 5);
    EXPECT_GT(n, lastSeen) << "each round continues from the last complete save";
    EXPECT_EQ(store->GetString("payload", ""), Payload(n));
    EXPECT_FALSE(prefs.HasKey("Secrets.unreadable"));
    EXPECT_GE(prefs.GetInt("outer", 0), n - 1);
    lastSeen = n;
  }
}

}  // namespace
