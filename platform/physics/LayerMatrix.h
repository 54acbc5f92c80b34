#pragma once
// The physics layer matrix as content (settings/PhysicsLayers.json): the
// names of the layers the game uses and the pairs of layers that never touch.
// Every other pair collides, as in a fresh world.
//   {"layers": {"8": "PlayerBullet", "10": "Wall"},
//    "ignore": [["PlayerBullet", "PlayerBullet"], ["PlayerBullet", "Player"]]}
#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/serial/Json.h"

namespace platform {

class Engine;

struct PhysicsLayerMatrix {
  // The game's own layers; the ones below are the engine's.
  static constexpr int kFirstGameLayer = 8;
  static constexpr int kLastGameLayer = 27;

  std::map<std::string, std::string> layers;          // number (as text) -> name
  std::vector<std::array<std::string, 2>> ignore;     // pairs of layer names

  template <class V>
  void Fields(V& v) {
    v("layers", layers);
    v("ignore", ignore);
  }

  // Checks numbers, names and pairs; every problem goes to ctx with its key.
  bool Validate(serial::ReadContext& ctx) const;
  // The layer a name stands for, or -1.
  int LayerOf(const std::string& name) const;
  // Sets the engine's matrix: the ignored pairs off, every other pair on.
  void Apply(Engine& engine) const;

  // Reads, validates and applies the file; a missing or broken file leaves
  // every layer colliding with every other and logs why.
  static bool LoadInto(Engine& engine, const std::filesystem::path& file);
};

}  // namespace platform
