#include "platform/physics/LayerMatrix.h"

#include <charconv>
#include <set>

#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

namespace {
int ParseLayer(const std::string& text) {
  int value = -1;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && stop == end ? value : -1;
}
}  // namespace

bool PhysicsLayerMatrix::Validate(serial::ReadContext& ctx) const {
  const std::size_t before = ctx.ErrorCount();
  std::set<std::string> names;
  {
    auto scope = ctx.EnterKey("layers");
    for (const auto& [number, name] : layers) {
      auto key = ctx.EnterKey(number);
      const int layer = ParseLayer(number);
      if (layer < kFirstGameLayer || layer > kLastGameLayer)
        ctx.Error("the game's layers are numbered " + std::to_string(kFirstGameLayer) + " to " +
                  std::to_string(kLastGameLayer));
      if (name.empty())
        ctx.Error("a layer needs a name");
      else if (!names.insert(name).second)
        ctx.Error("the name \"" + name + "\" is given to two layers");
    }
  }
  auto scope = ctx.EnterKey("ignore");
  std::set<std::pair<int, int>> seen;
  for (std::size_t i = 0; i < ignore.size(); ++i) {
    auto index = ctx.EnterIndex(i);
    const int a = LayerOf(ignore[i][0]), b = LayerOf(ignore[i][1]);
    for (int k = 0; k < 2; ++k)
      if (LayerOf(ignore[i][k]) < 0) ctx.Error("no layer is named \"" + ignore[i][k] + "\"");
    if (a >= 0 && b >= 0 && !seen.insert({std::min(a, b), std::max(a, b)}).second)
      ctx.Warning("this pair is listed twice");
  }
  return ctx.ErrorCount() == before;
}

int PhysicsLayerMatrix::LayerOf(const std::string& name) const {
  for (const auto& [number, n] : layers)
    if (n == name) {
      const int layer = ParseLayer(number);
      return layer >= kFirstGameLayer && layer <= kLastGameLayer ? layer : -1;
    }
  return -1;
}

void PhysicsLayerMatrix::Apply(Engine& engine) const {
  auto* world = engine.GetSystem<PhysicsWorld>();
  if (!world) return;
  for (int a = 0; a < 32; ++a)
    for (int b = a; b < 32; ++b) world->IgnoreLayerCollision(a, b, false);
  for (const auto& pair : ignore) {
    const int a = LayerOf(pair[0]), b = LayerOf(pair[1]);
    if (a >= 0 && b >= 0) world->IgnoreLayerCollision(a, b, true);
  }
}

bool PhysicsLayerMatrix::LoadInto(Engine& engine, const std::filesystem::path& file) {
  serial::ReadContext ctx(file.string());
  PhysicsLayerMatrix matrix;
  if (!serial::ReadJsonFile(file, matrix, ctx) || !matrix.Validate(ctx)) {
    log::Write(LogLevel::Error,
               "[Physics] the layer matrix " + file.string() + " was not applied; every layer collides");
    return false;
  }
  matrix.Apply(engine);
  return true;
}

}  // namespace platform
