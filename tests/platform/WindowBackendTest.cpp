// The window, renderer and sound card come from a module loaded at run time:
// a headless game must not load SDL, the sound libraries or GL at all, and the
// module must load and resolve against the engine layer it was built with.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/render/WindowBackend.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(WindowBackend, AHeadlessGameLoadsNoWindowSoundOrGlLibrary) {
  const fs::path exe = fs::path(GATERUN_BINARY_DIR) / "gaterun";
  if (!fs::exists(exe)) GTEST_SKIP() << "gaterun is not built";
  const fs::path dir = fs::temp_directory_path() / ("gaterun-headless-libs-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path log = dir / "ld.log";
  // The loader names every library it maps, those opened at run time included.
  // A preload the test runner adds (the sanitizer run keeps the GL driver
  // loaded for its window tests) is the runner's, not the game's.
  const std::string cmd = "env -u LD_PRELOAD LD_DEBUG=libs '" + exe.string() + "' --headless --autoplay --frames 120 --seed 1" +
                          " --save-dir '" + (dir / "saves").string() + "' > /dev/null 2> '" +
                          log.string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadAll(log);
  const std::string loaded = ReadAll(log);
  // The check itself works: the physics library the game does need is seen.
  ASSERT_NE(loaded.find("libBulletDynamics"), std::string::npos) << loaded.substr(0, 2000);
  for (const char* library : {"libSDL2", "libepoxy", "libGL.", "libGLX", "libEGL", "libasound",
                              "libpulse", "libX11", platform::kWindowBackendFile})
    EXPECT_EQ(loaded.find(library), std::string::npos) << library << " was loaded headless";
  fs::remove_all(dir);
}

TEST(WindowBackend, TheModuleLoadsAndHandsOverEveryPart) {
  std::string error;
  const platform::WindowBackend* backend = platform::LoadWindowBackend(&error);
  // Loaded with every symbol bound at once: an engine-layer call the module
  // makes that this executable lacks fails here, not in the middle of a frame.
  ASSERT_NE(backend, nullptr) << error;
  EXPECT_EQ(backend->abiVersion, platform::kWindowBackendAbi);
  EXPECT_NE(backend->probeDisplay, nullptr);
  EXPECT_NE(backend->openWindow, nullptr);
  EXPECT_NE(backend->openAudio, nullptr);
  EXPECT_NE(backend->makeRenderer, nullptr);
  // Loaded once: the second ask answers the same parts.
  EXPECT_EQ(platform::LoadWindowBackend(), backend);
}

}  // namespace
