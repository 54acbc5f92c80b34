// The JSON field reader: any text is read into described types with every
// kind of field (numbers, enums, lists, maps, optionals, nested records);
// problems become diagnostics, never exceptions or crashes.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/SoundRecipe.h"
#include "platform/log/Log.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/serial/Json.h"

namespace fuzzjson {

enum class Kind { Small, Large };

struct Leaf {
  std::uint8_t level = 0;
  std::int64_t ticks = 0;
  double ratio = 0;
  template <class V>
  void Fields(V& v) {
    v("level", level);
    v("ticks", ticks);
    v("ratio", ratio);
  }
};

struct Everything {
  bool flag = false;
  int count = 0;
  unsigned mask = 0;
  float speed = 0;
  std::string name;
  Kind kind = Kind::Small;
  platform::Vector3 where;
  platform::Color tint;
  std::vector<int> slots;
  std::vector<Leaf> leaves;
  std::map<std::string, float> weights;
  std::map<int, std::string> byLevel;
  std::map<Kind, int> byKind;
  std::optional<Leaf> extra;
  std::shared_ptr<Leaf> shared;
  std::vector<std::vector<std::string>> grid;
  template <class V>
  void Fields(V& v) {
    v("flag", flag);
    v("count", count);
    v("mask", mask);
    v("speed", speed);
    v("name", name);
    v("kind", kind);
    v("where", where);
    v("tint", tint);
    v("slots", slots);
    v("leaves", leaves);
    v("weights", weights);
    v("byLevel", byLevel);
    v("byKind", byKind);
    v("extra", extra);
    v("shared", shared);
    v("grid", grid);
  }
};

}  // namespace fuzzjson

GATERUN_ENUM_NAMES(fuzzjson::Kind, {Small, "Small"}, {Large, "Large"});

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::log::SetCaptureSink([](platform::LogLevel, std::string_view, const platform::Object*) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  {
    platform::serial::ReadContext ctx("fuzz.json");
    ctx.SetLogging(false);
    fuzzjson::Everything value;
    if (platform::serial::ReadJsonText(text, value, ctx)) {
      // What reads writes again.
      platform::serial::ToJsonText(value);
    }
  }
  {
    platform::serial::ReadContext ctx("audio/sounds.json");
    ctx.SetLogging(false);
    platform::AudioCatalogue catalogue;
    platform::serial::ReadJsonText(text, catalogue, ctx);
  }
  return 0;
}
