// Instantiate keeps every authored field: for each registered type, a
// template sets every described field to a value other than its default, and
// the copy must write back exactly what was authored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/TemplateLoader.h"
#include "platform/scene/Scene.h"
#include "support/SceneFixture.h"

namespace {

using platform::serial::Json;

// Every number, flag and text moved off its value; lists and objects walked.
// References and absent values (null) stay as they are.
void Shift(Json& j) {
  if (j.is_boolean()) {
    j = !j.get<bool>();
  } else if (j.is_number_integer()) {
    j = j.get<std::int64_t>() + 1;
  } else if (j.is_number_float()) {
    // Fields are floats: shift in float, written the way the writer writes them.
    j = platform::serial::ShortestFloat(static_cast<float>(j.get<double>()) + 0.25f);
  } else if (j.is_string()) {
    j = j.get<std::string>() + "x";
  } else if (j.is_array() || j.is_object()) {
    for (auto& e : j) Shift(e);
  }
}

// Diagnostics name the key path as "...fields.a.b: reason"; answers "a.b".
std::vector<std::string> RejectedKeys(const platform::serial::ReadContext& ctx) {
  std::vector<std::string> out;
  for (const auto& d : ctx.Diagnostics()) {
    if (d.severity != platform::serial::Severity::Error) continue;
    const std::string text = d.Text();
    const auto at = text.find(".fields.");
    if (at == std::string::npos) continue;
    const auto end = text.find(':', at);
    out.push_back(text.substr(at + 8, end - at - 8));
  }
  return out;
}

// A leaf at a dotted key path ("a.b[2].c" is not needed: lists shift as a whole).
Json* At(Json& j, const std::string& path) {
  Json* at = &j;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t dot = path.find('.', start);
    std::string key = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    if (auto bracket = key.find('['); bracket != std::string::npos) key = key.substr(0, bracket);
    if (!at->is_object() || !at->contains(key)) return nullptr;
    at = &(*at)[key];
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return at;
}

platform::Component* Named(platform::GameObject& go, const std::string& type) {
  for (platform::Component* c : go.GetComponents<platform::Component>())
    if (c->TypeName() == type) return c;
  return nullptr;
}

TEST(ComponentCopy, EveryRegisteredTypeKeepsEveryAuthoredFieldWhenCopied) {
  testsupport::LogCapture quiet;
  testsupport::RegisterGameComponents();
  const auto& registry = platform::ComponentRegistry::Templates();
  platform::Scene store("copy-test");
  int described = 0;
  for (const std::string& name : registry.Names()) {
    const auto* entry = registry.Find(name);
    if (!entry->write) continue;
    ++described;
    SCOPED_TRACE(name);
    const Json defaults = entry->write(*entry->create());
    Json authored = defaults;
    Shift(authored);
    // A shifted value the type refuses (a range, a name) goes back to its
    // default; everything else must come through the copy as authored.
    platform::GameObject* root = nullptr;
    for (int attempt = 0; attempt < 8; ++attempt) {
      store.DestroyAll();
      platform::serial::ReadContext ctx(name + ".json");
      ctx.SetLogging(false);
      const Json tree = {{"name", name},
                         {"components", {{{"type", name}, {"fields", authored}}}}};
      root = platform::TemplateLoader::Build(tree, store, ctx);
      const auto rejected = RejectedKeys(ctx);
      if (rejected.empty()) break;
      for (const std::string& key : rejected) {
        Json* leaf = At(authored, key);
        const Json* original = At(const_cast<Json&>(defaults), key);
        if (leaf && original) *leaf = *original;
      }
      root = nullptr;
    }
    if (!root) {
      ADD_FAILURE() << "the shifted fields never read: " << authored.dump();
      continue;
    }
    platform::Component* original = Named(*root, name);
    if (!original) {
      ADD_FAILURE() << "the component names itself otherwise (no PLATFORM_COMPONENT?)";
      continue;
    }
    // What the template holds (a reader may clamp a value into its range)
    // moved off the defaults, and the copy holds exactly that.
    const Json held = entry->write(*original);
    if (authored != defaults) {
      EXPECT_NE(held, defaults) << "nothing authored was kept";
    }
    platform::GameObject* copy = store.Instantiate(*root);
    platform::Component* copied = Named(*copy, name);
    if (!copied) {
      ADD_FAILURE() << "the copy is of another type";
      continue;
    }
    EXPECT_EQ(entry->write(*copied), held) << "the copy lost an authored field";
    store.DestroyAll();
  }
  EXPECT_GT(described, 80);
}

}  // namespace
