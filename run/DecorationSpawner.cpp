/*
 * Rebuilds the looks of a floor object: copies from an earlier call are destroyed first, then one
 * random base is placed, then a chance roll decides whether decorations follow. The base and the
 * decorations share one list, which lets the next call clear both.
 */
#include "run/DecorationSpawner.h"

#include <algorithm>

#include "platform/random/Random.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Scene.h"

namespace qv {

void DecorationSpawner::SpawnRandomDecorations(const MinMaxFloat& limit) {
  platform::Scene* scene = gameObject()->scene();
  if (!scene) return;
  for (auto& copy : _currentDecorations) {
    if (copy) scene->Destroy(copy.get());
  }
  _currentDecorations.clear();
  const auto place = [&](const platform::GameObject& original) {
    platform::GameObject* copy = scene->Instantiate(original, transform());
    copy->SetName(original.name());
    _currentDecorations.emplace_back(copy);
    return copy;
  };
  if (!basePrefabs.empty()) {
    const auto& base = basePrefabs[static_cast<std::size_t>(
        platform::Random::Range(0, static_cast<int>(basePrefabs.size())))];
    if (base) place(*base);
  }
  if (decorationPrefabs.empty()) return;
  // Draws a chance within the limits, then rolls against it: a chance of 0.5 passes with a roll of
  // 0.3 and fails with 0.7.
  const float chance = platform::Random::Range(std::clamp(limit.min, 0.0f, 1.0f),
                                               std::clamp(limit.max, 0.0f, 1.0f));
  if (!(chance > platform::Random::Range(0.0f, 1.0f))) return;
  // The integer range leaves out its upper end, so 0 and 2 give 0, 1 or 2.
  const int count = platform::Random::Range(minDecorations, maxDecorations + 1);
  for (int i = 0; i < count; ++i) {
    const auto& pick = decorationPrefabs[static_cast<std::size_t>(
        platform::Random::Range(0, static_cast<int>(decorationPrefabs.size())))];
    // An empty slot still uses up its turn.
    if (!pick) continue;
    platform::GameObject* copy = place(*pick);
    if (disableShadowCasting) {
      if (auto* renderer = copy->GetComponent<platform::MeshRenderer>()) {
        renderer->shadowCastingMode = platform::ShadowCastingMode::Off;
        renderer->receiveShadows = false;
      }
    }
  }
}

}  // namespace qv
