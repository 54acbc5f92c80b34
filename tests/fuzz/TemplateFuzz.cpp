// The template loader: any JSON text is built as a template (components of
// the engine's own types, references by path, included templates) into a
// store scene; problems become diagnostics, never crashes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <unistd.h>

#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Resources.h"
#include "platform/assets/TemplateLoader.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "platform/serial/Json.h"

namespace {

// Small components with every kind of authored field, references included.
class Gauge : public platform::Component {
  PLATFORM_COMPONENT(Gauge)
 public:
  int max = 10;
  float regen = 0;
  std::string label;
  std::vector<platform::Vector3> points;
  platform::Ref<platform::Transform> anchor;
  platform::Ref<platform::GameObject> model;
  template <class V>
  void Fields(V& v) {
    v("max", max);
    v("regen", regen);
    v("label", label);
    v("points", points);
    v("anchor", anchor);
    v("model", model);
  }
};

class Launcher : public platform::Component {
  PLATFORM_COMPONENT(Launcher)
 public:
  platform::Ref<Gauge> owner;
  platform::Ref<platform::GameObject> projectile;  // an asset
  template <class V>
  void Fields(V& v) {
    v("owner", owner);
    v("projectile", projectile);
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::log::SetCaptureSink([](platform::LogLevel, std::string_view, const platform::Object*) {});
  platform::ComponentRegistry::Templates().Add<Gauge>("Gauge");
  platform::ComponentRegistry::Templates().Add<Launcher>("Launcher");
  // A few templates to include, one of them part of a cycle.
  const auto root = std::filesystem::temp_directory_path() /
                    ("gaterun-fuzz-templates-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root);
  std::ofstream(root / "Spark.json") << R"({"name": "Spark", "children": [{"name": "Glow"}]})";
  std::ofstream(root / "Ping.json") << R"({"name": "Ping", "children": [{"template": "Pong"}]})";
  std::ofstream(root / "Pong.json") << R"({"name": "Pong", "children": [{"template": "Ping"}]})";
  platform::Resources::SetRoot(root);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::serial::ReadContext ctx("fuzz.json");
  ctx.SetLogging(false);
  platform::serial::Json json;
  if (!platform::serial::ParseJsonText(std::string_view(reinterpret_cast<const char*>(data), size),
                                       json, ctx))
    return 0;
  static platform::Scene store("fuzz-store", nullptr);
  platform::TemplateLoader::Build(json, store, ctx);
  store.DestroyAll();
  return 0;
}
