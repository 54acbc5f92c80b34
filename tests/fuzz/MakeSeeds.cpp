// Writes each harness's seed corpus with the project's own writers:
//   fuzz_seeds OUT_DIR CONTENT_DIR
// OUT_DIR/<Harness>/ gets level files, store texts in every layer, JSON and
// template files from the content, format strings and preferences files.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "run/FileHelper.h"
#include "core/SerializableDictionary.h"
#include "core/SerializationExtensions.h"
#include "platform/serial/Xml.h"
#include "platform/storage/Preferences.h"
#include "services/remote/RemoteCache.h"

namespace fs = std::filesystem;
using Dictionary = qv::SerializableDictionary<std::string, std::string>;

namespace {

int gCount = 0;

void Write(const fs::path& dir, const std::string& bytes) {
  fs::create_directories(dir);
  std::ofstream(dir / ("seed-" + std::to_string(++gCount)), std::ios::binary) << bytes;
}
std::string Text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

qv::LevelData SampleLevel(int entities) {
  qv::LevelData level;
  level.levelType = qv::LevelType::Boss;
  level.playerSpawnPoint = {0.25f, 0, -3.5f};
  for (int i = 0; i < entities; ++i) {
    level.levelEntityData.push_back(std::make_shared<qv::LevelEntityData>(
        qv::LevelEntityType::G_Wall1, platform::Vector3{1.0f * i, 0, 2}, platform::Quaternion{}));
  }
  auto spawner = std::make_shared<qv::LevelEntitySpawnerData>(
      qv::LevelEntityType::U_EntitySpawner, platform::Vector3{-4, 0, 8},
      platform::Quaternion{0, 0.7071068f, 0, 0.7071068f});
  spawner->spawnData = {{qv::LevelEntityType::E_Bat, 2.5f}, {qv::LevelEntityType::E_Basic, 1}};
  level.levelEntityData.push_back(spawner);
  return level;
}

Dictionary SampleStore(int entries) {
  Dictionary store;
  for (int i = 0; i < entries; ++i)
    store.Add("key" + std::to_string(i), i % 2 ? std::to_string(i * 7) : "a < b && \"c\"");
  return store;
}

void CopyJson(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  for (fs::recursive_directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file() || it->path().extension() != ".json") continue;
    if (fs::file_size(it->path()) > 64 * 1024) continue;
    std::ifstream in(it->path(), std::ios::binary);
    Write(to, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: fuzz_seeds OUT_DIR CONTENT_DIR\n");
    return 2;
  }
  const fs::path out = argv[1];
  const fs::path content = argv[2];

  for (int n : {0, 1, 4}) Write(out / "LevelReader", Text(qv::FileHelper::WriteLevelData(SampleLevel(n))));

  const qv::AesCipher cipher = *qv::AesCipher::Create(qv::Bytes(32, 7), qv::Bytes(16, 9));
  for (int n : {0, 1, 5}) {
    const Dictionary store = SampleStore(n);
    Write(out / "XmlStore", platform::serial::ToXmlText(store));
    // The first byte picks the layers: 0 full, 1 gzip only, 2 plain.
    Write(out / "StoreLoad", std::string(1, '\0') +
                                 qv::SerializationExtensions::SerializeToBase64(store, true, &cipher));
    Write(out / "StoreLoad", std::string(1, '\1') +
                                 qv::SerializationExtensions::SerializeToBase64(store, true, nullptr));
    Write(out / "StoreLoad", std::string(1, '\2') +
                                 qv::SerializationExtensions::SerializeToBase64(store, false, nullptr));
  }

  CopyJson(content / "settings", out / "JsonField");
  CopyJson(content / "audio", out / "JsonField");
  Write(out / "JsonField",
        R"({"flag": true, "count": 3, "mask": 7, "speed": 1.5, "name": "n", "kind": "Large",)"
        R"( "where": [1, 2, 3], "tint": [1, 0.5, 0, 1], "slots": [1, 2], "leaves": [{"level": 2}],)"
        R"( "weights": {"a": 0.5}, "byLevel": {"1": "x"}, "byKind": {"Small": 1},)"
        R"( "extra": {"ticks": 9}, "shared": null, "grid": [["a"], []]})");

  CopyJson(content / "resources", out / "Template");
  Write(out / "Template",
        R"({"name": "Enemy", "layer": 12, "position": [1, 0, 2], "rotation": [0, 90, 0],)"
        R"( "components": [{"type": "Gauge", "fields": {"max": 25, "anchor": {"path": "Model/Top"},)"
        R"( "model": {"path": "Model"}, "points": [[0, 1, 2]]}},)"
        R"( {"type": "Launcher", "enabled": false, "fields": {"owner": {"path": ""}, "projectile": {"asset": "Spark"}}}],)"
        R"( "children": [{"name": "Model", "children": [{"name": "Top"}]}, {"template": "Spark"}, {"template": "Ping"}]})");

  const std::string numbers(8, '\x01');
  for (const char* format : {"{0}", "{0:F2} and {1,-8:E3}", "{2:G9}|{3:X8}|{7:D5}", "{1:0.00;(0.00);zero}",
                             "{0:N0} {1:P1} {4} {5} {6}", "{{literal}} {1:R} {2:C}", "{0,12:#,##0.###}"})
    Write(out / "Format", numbers + format);

  // Eight bytes of seconds played (0, an hour, a century), then a clock line.
  for (double seconds : {0.0, 3600.0, 3.2e9}) {
    std::string played(sizeof seconds, '\0');
    std::memcpy(played.data(), &seconds, sizeof seconds);
    for (const char* line : {"2026-03-02T09:00:01.9999999Z", "2031-11-30T23:59:59.0000000Z",
                             "2199-12-31T23:59:59.9999999Z", "9999-12-31T23:59:59.9999999Z", ""})
      Write(out / "HeadlessClock", played + line);
  }

  // Remote answers: the content's own document and a few shapes of value.
  CopyJson(content / "remote", out / "RemoteDocument");
  Write(out / "RemoteDocument",
        R"({"segment_config": "whales", "rewarded_video_config": {"reviveAdTimer": 8},)"
        R"( "list": [1, 2.5, "\u00e9", null, true], "k": "x", "k": "again"})");
  // Caches as the service writes them: empty, after a fetch, throttled, over older values.
  {
    qv::RemoteCache cache;
    Write(out / "RemoteCache", cache.Write());
    cache.fetched = qv::RemoteValues{{"segment_config", "whales"}, {"rewarded_video_config", R"({"reviveAdTimer":8})"}};
    cache.activated = cache.fetched;
    cache.info.fetchTime = platform::DateTime(2026, 12, 27, 12, 0, 0, platform::DateTimeKind::Utc);
    Write(out / "RemoteCache", cache.Write());
    cache.info.lastFetchStatus = qv::LastFetchStatus::Failure;
    cache.info.lastFetchFailureReason = qv::FetchFailureReason::Throttled;
    cache.info.throttledEndTime = platform::DateTime(2026, 12, 28, 12, 0, 0, platform::DateTimeKind::Utc);
    Write(out / "RemoteCache", cache.Write());
    cache.activated = qv::RemoteValues{{"segment_config", "older"}};
    Write(out / "RemoteCache", cache.Write());
  }

  const fs::path scratch = out / "prefs-scratch.sqlite";
  for (int n : {0, 3, 200}) {
    fs::remove(scratch);
    {
      platform::Preferences prefs(scratch);
      for (int i = 0; i < n; ++i) {
        prefs.SetInt("i" + std::to_string(i), i);
        prefs.SetFloat("f" + std::to_string(i), 0.5f * i);
        prefs.SetString("s" + std::to_string(i), std::string(static_cast<std::size_t>(i % 50), 'x'));
      }
      prefs.Save();
    }
    std::ifstream in(scratch, std::ios::binary);
    Write(out / "Preferences", std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  }
  fs::remove(scratch);
  std::printf("fuzz_seeds: %d seeds in %s\n", gCount, out.c_str());
  return 0;
}
